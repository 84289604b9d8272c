// The exchange file's line syntax: how one line splits into words. Words are
// views into a buffer that is reused from line to line.
#pragma once

#include <array>
#include <string>
#include <string_view>

class TJwwWords {
 public:
  static constexpr int MaxWords = 32;

  // Splits line; a line of more than 32 words keeps the first 32.
  void Split(std::string_view line);

  // The word count n, counting an empty last word after trailing blanks.
  int Count() const { return count_; }
  // Word k, empty for k at or beyond the count.
  std::string_view operator[](int k) const { return k < count_ ? words_[k] : std::string_view(); }

 private:
  std::string bytes_;  // the bytes of all words, one after the other
  std::array<std::string_view, MaxWords> words_{};
  int count_ = 0;
};
