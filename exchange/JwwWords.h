// The words of one line of the exchange file: up to 32 views, either into
// the line itself (the reader's fast way, where no byte of a word is
// dropped) or into a buffer of the list's own (the byte-by-byte rules of
// the line syntax, Split). They stay valid while the line does, until the
// next split.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "NumText.h"

class TJwwWords {
 public:
  static constexpr int MaxWords = 32;

  // Splits line by the rules of the line syntax, byte by byte; a line of
  // more than 32 words keeps the first 32.
  void Split(std::string_view line);

  // The word count n, counting an empty last word after trailing blanks.
  int Count() const { return count_; }
  // Word k, empty for k at or beyond the count.
  std::string_view operator[](int k) const { return k < count_ ? words_[k] : std::string_view(); }
  // Word k as a real number (TextToFloat).
  double Number(int k) const;

  // The words as another splitter finds them, in a buffer with (Padded) or
  // without sixteen readable bytes up to each word's end.
  static constexpr bool Padded = true;
  bool IsPadded() const { return padded_; }
  void Clear(bool padded) {
    count_ = 0;
    padded_ = padded;
  }
  // False once the list is full.
  bool Add(std::string_view word) {
    words_[static_cast<size_t>(count_++)] = word;
    return count_ < MaxWords;
  }

 private:
  std::string bytes_;  // the bytes of all words, one after the other
  std::array<std::string_view, MaxWords> words_{};
  int count_ = 0;
  bool padded_ = false;
};
