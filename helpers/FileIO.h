// Byte-level file access shared by the exchange, state and log files:
// reading line by line in large blocks, and writing whole files of CR LF
// lines that never stay behind half written.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

enum class TLoneCr {
  Dropped,   // a CR not followed by LF is removed from the line
  EndsLine,  // a CR not followed by LF ends the line, as LF and CR LF do
};

// Reads a file in large blocks and hands out its lines without their line
// ends. A line view stays valid until the next call of Next.
class TLineReader {
 public:
  // Bytes after the end of every line handed out that may be read (their
  // values are unspecified), so that a line can be scanned in whole blocks.
  static constexpr size_t Slack = 64;

  TLineReader(const std::filesystem::path& path, TLoneCr loneCr, size_t blockSize = 1 << 20);

  bool IsOpen() const { return open_; }
  // The next line, or false at the end of the file or on a read error.
  bool Next(std::string_view& line);
  // True when opening or reading failed.
  bool Failed() const { return failed_; }

 private:
  bool Refill();
  size_t Capacity() const { return buffer_.size() - Slack; }
  std::string_view DropCarriageReturns(size_t begin, size_t end);

  std::ifstream file_;
  TLoneCr loneCr_;
  std::string buffer_;
  size_t begin_ = 0;  // first unread byte
  size_t end_ = 0;    // one past the last byte read from the file
  bool open_ = false;
  bool eof_ = false;
  bool failed_ = false;
};

// True when a file (not a directory) exists at path.
bool IsFile(const std::filesystem::path& path);

// Writes each line followed by CR LF, replacing any file at path. When
// creating, writing or closing fails, no file is left at path (not even the
// one that was there before) and the result is false.
bool WriteLinesCrLf(const std::filesystem::path& path, const std::vector<std::string>& lines);
