// Taking the lines of a block of the exchange file apart into words, where
// they lie: each line's end, its words and the bytes that need the full
// rules of the line syntax are found together from byte masks of 64 bytes
// at a time. Knows the line syntax only; what the words mean is the record
// rules' (JwwRules.h), and nothing here touches the exchange state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "JwwWords.h"
#include "NumText.h"

// Bit k of each mask stands for byte k of a window of 64 bytes.
struct TJwwMasks {
  uint64_t blanks;  // blank or tab
  // Where a run of plain words stops: LF, CR and every other control byte,
  // the bytes from 0x80 up, double quote and equals sign.
  uint64_t stops;
};

inline constexpr size_t JwwWindowBytes = 64;

// The masks of the 64 bytes at p.
TJwwMasks JwwMasksOf(const char* p);

enum class TJwwLine {
  Split,       // the words are in the list
  EndMark,     // a Ctrl-Z line: the file ends
  Incomplete,  // the line's end is not in the buffer yet
};

// The bytes read so far, with Lead readable bytes before them and Slack
// after them, and the masks of the window last looked at.
class TJwwBlock {
 public:
  // A number is read with the sixteen bytes up to its end (ParseShortDecimals).
  static constexpr size_t Lead = 16;
  static constexpr size_t Slack = JwwWindowBytes;

  TJwwBlock(char* base, size_t size, bool last) : base_(base), size_(size), last_(last) {}

  // Takes the line at `at` apart by the rules of the line syntax; `at`
  // moves past its line end when it is complete.
  TJwwLine Take(size_t& at, TJwwWords& words);
  // A bare line of four short decimals (ParseShortDecimal's shape) between
  // blanks and tabs, ending at LF, CR LF or the file's end: the parts of
  // its numbers, `at` past its line end. False, `at` untouched, for any
  // other line.
  bool TakeFourNumbers(size_t& at, std::array<TShortDecimal, 4>& numbers);
  // A line of one plain word from `at` to LF, CR LF or the file's end (no
  // blank, no byte that needs the full rules): the word, `at` past its line
  // end. False, `at` untouched, for any other line.
  bool TakeOneWord(size_t& at, std::string_view& word);

 private:
  // The masks of the window that holds pos, shifted so that bit 0 is pos.
  struct TFromPos {
    uint64_t blanks;
    uint64_t stops;
    size_t start;  // the window's first byte
    size_t span;   // bits from pos to the window's end
  };
  TFromPos WindowFrom(size_t pos) {
    const size_t start = pos & ~(JwwWindowBytes - 1);
    const size_t shift = pos - start;
    const TJwwMasks& masks = Window(start);
    return TFromPos{masks.blanks >> shift, masks.stops >> shift, start, JwwWindowBytes - shift};
  }
  const TJwwMasks& Window(size_t start) {
    if (start != windowAt_) {
      window_ = JwwMasksOf(base_ + start);
      if (start + JwwWindowBytes > size_) window_.stops |= ~uint64_t{0} << (size_ - start);  // no bytes there yet
      windowAt_ = start;
    }
    return window_;
  }
  // Past the line end at stop: LF, CR LF, or the file's end when these are
  // the file's last bytes. 0 for any other byte there, or for a line end
  // not read yet.
  size_t LineEndAfter(size_t stop) const {
    if (stop == size_) return last_ ? stop : 0;
    if (base_[stop] == '\n') return stop + 1;
    if (base_[stop] == '\r' && stop + 1 < size_ && base_[stop + 1] == '\n') return stop + 2;
    return 0;
  }
  // Whether the line end at stop is not read yet (the block ends there and
  // the file goes on).
  bool Unread(size_t stop) const { return stop == size_ && !last_; }
  // The LF ending the line at from, or size_ when there is none yet.
  size_t LineFeed(size_t from) const {
    const void* lf = std::memchr(base_ + from, '\n', size_ - from);
    return lf == nullptr ? size_ : static_cast<size_t>(static_cast<const char*>(lf) - base_);
  }
  // Past the LF at lf, or the file's end.
  size_t PastLineFeed(size_t lf) const { return lf == size_ ? lf : lf + 1; }

  TJwwLine TakeText(size_t& at, size_t quote, TJwwWords& words);
  TJwwLine TakeWideWords(size_t& at, size_t from, TJwwWords& words);
  TJwwLine TakeByRules(size_t& at, TJwwWords& words);
  TJwwLine SkipRest(size_t& at, size_t from);

  char* base_;
  size_t size_;
  bool last_;  // the file ends with these bytes
  size_t windowAt_ = SIZE_MAX;
  TJwwMasks window_{};
};
