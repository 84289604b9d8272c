#include "FileIO.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// The position of the first LF in [from, end), or end; firstCr becomes the
// position of the first CR before it (left alone when there is none). One
// pass, sixteen bytes at a time where SSE2 is there.
size_t FindLf(const char* base, size_t from, size_t end, size_t& firstCr) {
  size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= end; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const auto lfMask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf)));
    const auto crMask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, cr)));
    const uint32_t before = lfMask != 0 ? (lfMask & (0u - lfMask)) - 1 : 0xFFFFu;  // bits below the first LF
    if ((crMask & before) != 0 && firstCr == std::string_view::npos)
      firstCr = i + static_cast<size_t>(std::countr_zero(crMask & before));
    if (lfMask != 0) return i + static_cast<size_t>(std::countr_zero(lfMask));
  }
#endif
  for (; i < end; ++i) {
    if (base[i] == '\n') return i;
    if (base[i] == '\r' && firstCr == std::string_view::npos) firstCr = i;
  }
  return end;
}

}  // namespace

TLineReader::TLineReader(const std::filesystem::path& path, TLoneCr loneCr, size_t blockSize)
    : file_(path, std::ios::in | std::ios::binary), loneCr_(loneCr) {
  open_ = file_.is_open();
  failed_ = !open_;
  // A small file needs no large block: one read past its end finds the end.
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  buffer_.resize((!error && size < blockSize ? static_cast<size_t>(size) + 1 : blockSize) + Slack);
}

// Moves the unread tail to the front, grows the buffer when a single line
// fills it, and appends the next block. False when nothing more came.
bool TLineReader::Refill() {
  if (eof_ || failed_) return false;
  const size_t tail = end_ - begin_;
  if (begin_ > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, tail);
  begin_ = 0;
  end_ = tail;
  if (end_ == Capacity()) buffer_.resize(Capacity() * 2 + Slack);
  file_.read(buffer_.data() + end_, static_cast<std::streamsize>(Capacity() - end_));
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
      size_t firstCr = std::string_view::npos;
      const size_t at = FindLf(base, scanned, end_, firstCr);
      if (at < end_) {
        if (firstCr < begin_ || firstCr >= at) {
          line = std::string_view(base + begin_, at - begin_);  // no CR at all
        } else if (firstCr == at - 1) {
          line = std::string_view(base + begin_, at - 1 - begin_);  // CR LF
        } else {
          line = DropCarriageReturns(begin_, at);
        }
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
    // The Dropped mode looks at the whole line again, so that it sees every CR.
    scanned = loneCr_ == TLoneCr::Dropped ? begin_ : begin_ + unread;
    if (loneCr_ == TLoneCr::EndsLine && scanned > begin_) --scanned;  // re-check a trailing CR
  }
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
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
