// Byte-level file access shared by the exchange, state and log files:
// reading line by line in large blocks, and writing whole files of CR LF
// lines that never stay behind half written.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Platform.h"

enum class TLoneCr {
  Dropped,   // a CR not followed by LF is removed from the line
  EndsLine,  // a CR not followed by LF ends the line, as LF and CR LF do
};

// Reads a regular file in large blocks, up to the size it had when it was
// opened, and hands out its lines without their line ends. A line view
// stays valid until the next call of Next. Running out of memory for a
// long line, or a close asked for between blocks (SetReadCancel), ends
// the reading as a read error.
class TLineReader {
 public:
  // Bytes after the end of every line handed out that may be read (their
  // values are unspecified), so that a line can be scanned in whole blocks.
  static constexpr size_t Slack = 64;

  TLineReader(const std::filesystem::path& path, TLoneCr loneCr, size_t blockSize = 1 << 20);
  ~TLineReader();
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;

  bool IsOpen() const { return open_; }
  // The next line, or false at the end of the file or on a read error.
  bool Next(std::string_view& line);
  // True when opening or reading failed.
  bool Failed() const { return failed_; }
  // True when the read was stopped by a close asked for (Failed is too).
  bool Cancelled() const { return cancelled_; }

 private:
  bool Refill();
  size_t Capacity() const { return buffer_.size() - Slack; }
  std::string_view DropCarriageReturns(size_t begin, size_t end);

  TReadHandle file_;
  uint64_t unread_ = 0;  // bytes of the file not yet read into the buffer
  TLoneCr loneCr_;
  std::string buffer_;
  size_t begin_ = 0;  // first unread byte
  size_t end_ = 0;    // one past the last byte read from the file
  bool open_ = false;
  bool eof_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
};

// Bytes of whole lines from a file: each chunk ends after a LF, or at the
// end of the file, and Slack readable bytes follow it in the buffer.
struct TChunk {
  std::string buffer;
  size_t size = 0;
};

// Reads a regular file in chunks of whole lines, up to the size it had when
// it was opened, so that the lines of a chunk can be taken apart away from
// the reading. A line longer than a chunk makes its chunk larger. The same
// errors and cancel end the reading as for TLineReader.
class TChunkReader {
 public:
  static constexpr size_t Slack = TLineReader::Slack;

  TChunkReader(const std::filesystem::path& path, size_t chunkBytes);
  ~TChunkReader();
  TChunkReader(const TChunkReader&) = delete;
  TChunkReader& operator=(const TChunkReader&) = delete;

  bool IsOpen() const { return open_; }
  // The file's size when it was opened.
  uint64_t FileSize() const { return file_.Size; }
  // The next chunk, reusing its buffer; false at the end or on an error.
  bool Next(TChunk& chunk);
  bool Failed() const { return failed_; }
  bool Cancelled() const { return cancelled_; }

 private:
  TReadHandle file_;
  uint64_t unread_ = 0;
  size_t chunkBytes_;
  std::string carry_;  // the start of a line whose end is not read yet
  bool open_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
};

// The line of chunk at byte `at`, without its line end and with its CRs
// removed in place (as TLoneCr::Dropped reads); `at` moves past it.
std::string_view TakeLine(TChunk& chunk, size_t& at);

// Looked at between the blocks of every read: once it returns true, the
// read stops as a failed one, so that a close asked for during a long read
// is not kept waiting. Null (the default) never stops a read.
void SetReadCancel(bool (*cancel)());
// True once the function set by SetReadCancel has asked for the stop.
bool ReadCancelAsked();

// How reading a whole file of lines ended.
enum class TReadEnd {
  Whole,      // read to its end
  Failed,     // missing, unreadable, or a line too long to copy in memory
  Cancelled,  // a close was asked for while reading
};

// The newest lines of a file, at most keep of them (empty ones left out
// when skipEmpty), so that a huge file costs no more memory than a small
// one. What was read so far stays in lines whatever the end.
TReadEnd ReadNewestLines(const std::filesystem::path& path, TLoneCr loneCr, size_t keep, bool skipEmpty,
                         std::deque<std::string>& lines);

// True when a regular file exists at path (a link to one counts).
bool IsFile(const std::filesystem::path& path);

// Writes each line followed by CR LF, replacing path as a whole (see
// ReplaceFileWith): path is always the old or the new whole file. False
// when the new content could not be written; path is then left as it was.
bool WriteLinesCrLf(const std::filesystem::path& path, const std::vector<std::string>& lines);
