#include "FileIO.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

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

bool (*readCancel)() = nullptr;

bool CancelAsked() { return readCancel != nullptr && readCancel(); }

}  // namespace

void SetReadCancel(bool (*cancel)()) { readCancel = cancel; }

bool ReadCancelAsked() { return CancelAsked(); }

TBlockReader::TBlockReader(const std::filesystem::path& path) {
  open_ = OpenRegularFile(path, file_);
  failed_ = !open_;
  unread_ = file_.Size;
}

TBlockReader::~TBlockReader() { CloseReadFile(file_); }

int64_t TBlockReader::Read(char* into, size_t size) {
  if (failed_) return -1;
  if (unread_ == 0) return 0;
  if (CancelAsked()) {
    failed_ = cancelled_ = true;
    return -1;
  }
  const int64_t got = ReadFileBlock(file_, into, unread_ < size ? static_cast<size_t>(unread_) : size);
  if (got < 0) failed_ = true;
  if (got == 0) unread_ = 0;  // cut short since the open
  if (got > 0) unread_ -= static_cast<uint64_t>(got);
  return got;
}

TLineReader::~TLineReader() = default;

TLineReader::TLineReader(const std::filesystem::path& path, TLoneCr loneCr, size_t blockSize)
    : file_(path), loneCr_(loneCr) {
  // A small file needs no large block.
  const uint64_t size = file_.Unread();
  try {
    buffer_.resize(size < blockSize ? static_cast<size_t>(size) + 1 : blockSize);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

// Moves the unread tail to the front, grows the buffer when a single line
// fills it, and appends the next block. False when nothing more came.
bool TLineReader::Refill() {
  if (eof_ || Failed()) return false;
  if (file_.Unread() == 0) {
    eof_ = true;
    return false;
  }
  const size_t tail = end_ - begin_;
  if (begin_ > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, tail);
  begin_ = 0;
  end_ = tail;
  if (end_ == Capacity()) {
    try {
      buffer_.resize(Capacity() * 2);
    } catch (const std::bad_alloc&) {
      failed_ = true;  // a line longer than memory: what was read stays
      return false;
    }
  }
  const int64_t got = file_.Read(buffer_.data() + end_, Capacity() - end_);
  if (got < 0) return false;
  end_ += static_cast<size_t>(got);
  if (file_.Unread() == 0) eof_ = true;
  return got > 0;
}

std::string_view DropCarriageReturns(char* first, char* last) {
  if (last != first && last[-1] == '\r') --last;  // the CR of CR LF
  char* cr = static_cast<char*>(std::memchr(first, '\r', static_cast<size_t>(last - first)));
  if (cr == nullptr) return {first, static_cast<size_t>(last - first)};
  char* out = cr;
  for (const char* p = cr; p != last; ++p)
    if (*p != '\r') *out++ = *p;
  return {first, static_cast<size_t>(out - first)};
}

std::string_view TLineReader::DropCarriageReturns(size_t begin, size_t end) {
  return ::DropCarriageReturns(buffer_.data() + begin, buffer_.data() + end);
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
      if (Failed() || end_ == begin_) return false;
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
  return std::filesystem::is_regular_file(path, error);
}

TWriteResult WriteLinesCrLf(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string data;
  try {
    size_t size = 0;
    for (const auto& line : lines) size += line.size() + 2;
    data.reserve(size);
    for (const auto& line : lines) {
      data += line;
      data += "\r\n";
    }
  } catch (const std::bad_alloc&) {
    return {};  // no memory for the new content: the old file stays
  }
  return ReplaceFileWith(path, data);
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path, uint64_t slot) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string suffix = ".0000000000000000.tmp";
  for (size_t i = 16; i > 0; --i, slot >>= 4) suffix[i] = digits[slot & 15];
  std::filesystem::path temporary = path;
  return temporary += suffix;
}

std::vector<std::filesystem::path> TemporaryPathsOf(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> paths;
  for (uint64_t slot = 0; slot < TemporarySlots; ++slot) paths.push_back(TemporaryPathFor(path, slot));
  std::filesystem::path legacy = path;
  paths.push_back(legacy += ".tmp");
  return paths;
}

bool IsTemporaryPathFor(const std::filesystem::path& candidate, const std::filesystem::path& path) {
  using TName = std::filesystem::path::string_type;
  if (candidate.parent_path() != path.parent_path()) return false;
  const TName name = candidate.filename().native(), base = path.filename().native();
  const TName tmp = std::filesystem::path(".tmp").native();
  if (name.size() < base.size() || name.compare(0, base.size(), base) != 0) return false;
  const TName rest = name.substr(base.size());
  if (rest == tmp) return true;
  if (rest.size() != 21 || rest[0] != '.' || rest.substr(17) != tmp) return false;
  for (size_t i = 1; i <= 16; ++i)
    if (!((rest[i] >= '0' && rest[i] <= '9') || (rest[i] >= 'a' && rest[i] <= 'f'))) return false;
  return true;
}

TReadEnd ReadNewestLines(const std::filesystem::path& path, TLoneCr loneCr, size_t keep, bool skipEmpty,
                         std::deque<std::string>& lines) {
  lines.clear();
  if (!IsFile(path)) return TReadEnd::Failed;
  TLineReader reader(path, loneCr, 1 << 16);
  std::string_view line;
  try {
    while (reader.Next(line)) {
      if (skipEmpty && line.empty()) continue;
      if (lines.size() == keep) lines.pop_front();
      lines.emplace_back(line);
    }
  } catch (const std::bad_alloc&) {
    return TReadEnd::Failed;
  }
  if (reader.Cancelled()) return TReadEnd::Cancelled;
  return reader.Failed() ? TReadEnd::Failed : TReadEnd::Whole;
}
