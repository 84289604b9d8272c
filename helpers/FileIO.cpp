#include "FileIO.h"

#include <cstring>

TLineReader::TLineReader(const std::filesystem::path& path, TLoneCr loneCr, size_t blockSize)
    : file_(path, std::ios::in | std::ios::binary), loneCr_(loneCr) {
  open_ = file_.is_open();
  failed_ = !open_;
  // A small file needs no large block: one read past its end finds the end.
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  buffer_.resize(!error && size < blockSize ? static_cast<size_t>(size) + 1 : blockSize);
}

// Moves the unread tail to the front, grows the buffer when a single line
// fills it, and appends the next block. False when nothing more came.
bool TLineReader::Refill() {
  if (eof_ || failed_) return false;
  const size_t tail = end_ - begin_;
  if (begin_ > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, tail);
  begin_ = 0;
  end_ = tail;
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  file_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
  const auto got = static_cast<size_t>(file_.gcount());
  end_ += got;
  if (file_.bad() || (file_.fail() && !file_.eof())) {
    failed_ = true;
    return false;
  }
  if (file_.eof()) eof_ = true;
  return got > 0;
}

std::string_view TLineReader::DropCarriageReturns(size_t begin, size_t end) {
  char* const first = buffer_.data() + begin;
  char* last = buffer_.data() + end;
  if (last != first && last[-1] == '\r') --last;  // the CR of CR LF
  char* cr = static_cast<char*>(std::memchr(first, '\r', static_cast<size_t>(last - first)));
  if (cr == nullptr) return {first, static_cast<size_t>(last - first)};
  char* out = cr;
  for (const char* p = cr; p != last; ++p)
    if (*p != '\r') *out++ = *p;
  return {first, static_cast<size_t>(out - first)};
}

bool TLineReader::Next(std::string_view& line) {
  for (size_t scanned = begin_;;) {
    const char* const base = buffer_.data();
    if (loneCr_ == TLoneCr::Dropped) {
      const void* lf = std::memchr(base + scanned, '\n', end_ - scanned);
      if (lf != nullptr) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(lf) - base);
        line = DropCarriageReturns(begin_, at);
        begin_ = at + 1;
        return true;
      }
    } else {
      size_t at = scanned;
      while (at < end_ && base[at] != '\n' && base[at] != '\r') ++at;
      // A CR as the last byte read may be the first half of CR LF.
      const bool needMore = at == end_ || (base[at] == '\r' && at + 1 == end_ && !eof_);
      if (!needMore) {
        line = std::string_view(base + begin_, at - begin_);
        const bool crLf = base[at] == '\r' && at + 1 < end_ && base[at + 1] == '\n';
        begin_ = at + (crLf ? 2 : 1);
        return true;
      }
    }
    const size_t unread = end_ - begin_;
    if (!Refill()) {
      if (failed_ || end_ == begin_) return false;
      // The last line of the file has no line end.
      if (loneCr_ == TLoneCr::Dropped) {
        line = DropCarriageReturns(begin_, end_);
      } else {
        size_t last = end_;
        if (buffer_[last - 1] == '\r') --last;
        line = std::string_view(buffer_.data() + begin_, last - begin_);
      }
      begin_ = end_;
      return true;
    }
    scanned = begin_ + unread;
    if (loneCr_ == TLoneCr::EndsLine && scanned > begin_) --scanned;  // re-check a trailing CR
  }
}

bool WriteLinesCrLf(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string data;
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  data.reserve(size);
  for (const auto& line : lines) {
    data += line;
    data += "\r\n";
  }
  bool written = false;
  {
    std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (file.is_open()) {
      file.write(data.data(), static_cast<std::streamsize>(data.size()));
      file.flush();
      written = file.good();
      file.close();
      written = written && !file.fail();
    }
  }
  if (!written) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) std::filesystem::remove(path, error);
  }
  return written;
}
