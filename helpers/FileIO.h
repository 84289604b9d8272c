// Byte-level file access shared by the exchange, state and log files:
// reading line by line in large blocks, and writing whole files of CR LF
// lines that never stay behind half written.
#pragma once

#include <cstdint>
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

// A regular file read block by block, up to the size it had when it was
// opened. A close asked for between blocks (SetReadCancel) ends the reading
// as a read error.
class TBlockReader {
 public:
  explicit TBlockReader(const std::filesystem::path& path);
  ~TBlockReader();
  TBlockReader(const TBlockReader&) = delete;
  TBlockReader& operator=(const TBlockReader&) = delete;

  bool IsOpen() const { return open_; }
  // Bytes of the file's size at the open not read yet.
  uint64_t Unread() const { return unread_; }
  // Reads up to size bytes into `into`: the count, 0 at the end, -1 on a
  // read error or a cancel. A file cut short since the open ends early.
  int64_t Read(char* into, size_t size);
  // True when opening or reading failed (a cancel included).
  bool Failed() const { return failed_; }
  // True when the read was stopped by a close asked for.
  bool Cancelled() const { return cancelled_; }

 private:
  TReadHandle file_;
  uint64_t unread_ = 0;
  bool open_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
};

// Reads a regular file in large blocks, up to the size it had when it was
// opened, and hands out its lines without their line ends. A line view
// stays valid until the next call of Next. Running out of memory for a
// long line, or a close asked for between blocks (SetReadCancel), ends
// the reading as a read error.
class TLineReader {
 public:
  TLineReader(const std::filesystem::path& path, TLoneCr loneCr, size_t blockSize = 1 << 20);
  ~TLineReader();
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;

  bool IsOpen() const { return file_.IsOpen(); }
  // The next line, or false at the end of the file or on a read error.
  bool Next(std::string_view& line);
  // True when opening or reading failed.
  bool Failed() const { return failed_ || file_.Failed(); }
  // True when the read was stopped by a close asked for (Failed is too).
  bool Cancelled() const { return file_.Cancelled(); }

 private:
  bool Refill();
  size_t Capacity() const { return buffer_.size(); }
  std::string_view DropCarriageReturns(size_t begin, size_t end);

  TBlockReader file_;
  TLoneCr loneCr_;
  std::string buffer_;
  size_t begin_ = 0;  // first unread byte
  size_t end_ = 0;    // one past the last byte read from the file
  bool eof_ = false;
  bool failed_ = false;  // out of memory for a long line
};

// The line in [first, last) without its line end and with every CR
// removed, moved down in place: the line as TLoneCr::Dropped reads it.
std::string_view DropCarriageReturns(char* first, char* last);

// Looked at between the blocks of every read: once it returns true, the
// read stops as a failed one, so that a close asked for during a long read
// is not kept waiting. Null (the default) never stops a read.
void SetReadCancel(bool (*cancel)());
// True once that function says so: a read that failed then was cut short,
// not refused by the file.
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
TWriteResult WriteLinesCrLf(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The temporary files that replace path are made beside it, under one of a
// few fixed names: path's name, a dot, the slot's number in 16 hexadecimal
// digits, and ".tmp". Each is made with exclusive create, so that no other
// file (nor a directory) is ever taken for one, and two writers of the same
// file take two slots. Fixed names let a run find the temporary files a
// killed run left by name, without listing a folder that may hold
// thousands of files.
inline constexpr uint64_t TemporarySlots = 4;
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path, uint64_t slot);
// True for a name TemporaryPathFor gives path (any 16 hexadecimal digits,
// as earlier versions drew them at random), and for path's name followed
// by ".tmp" alone, which earlier versions used.
bool IsTemporaryPathFor(const std::filesystem::path& candidate, const std::filesystem::path& path);
// Every name TemporaryPathFor gives path, and the one of earlier versions
// (path's name and ".tmp"): where a killed run may have left one.
std::vector<std::filesystem::path> TemporaryPathsOf(const std::filesystem::path& path);
