// The exchange file's line syntax: how one line splits into words. Words are
// views into the line or into a buffer that is reused from line to line:
// they stay valid while the line does, until the next split. At least
// WordSlack readable bytes follow every nonempty word, so that numbers can
// be read a word at a time (TextToFloatPadded).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "NumText.h"

class TJwwWords {
 public:
  static constexpr int MaxWords = 32;
  static constexpr size_t WordSlack = 16;

  // Splits line; a line of more than 32 words keeps the first 32.
  void Split(std::string_view line) {
    numeric_ = 0;
    if (!SplitPlain(line, false)) SplitWithRules(line);
  }
  // The same for a line followed by Slack readable bytes: a plain line is
  // then scanned where it is and its words are views into it.
  static constexpr size_t Slack = 64;
  // True when the words are views into the line itself.
  bool SplitInPlace(std::string_view line) {
    numeric_ = 0;
    if (SplitPlain(line, true)) return true;
    SplitWithRules(line);
    return false;
  }

  // The words of a line split before (SplitInPlace gave true), from where
  // they start in base and how long they are, with the numbers converted
  // then: Number(k) gives numbers[k] when bit k of numeric is set.
  struct TSpan {  // lines under 64 KiB only: most lines are short
    uint16_t at;
    uint16_t size;
  };
  void Assign(const char* base, const TSpan* spans, int count, bool hasEquals, const double* numbers,
              uint32_t numeric) {
    for (int k = 0; k < count; ++k) {
      words_[static_cast<size_t>(k)] = std::string_view(base + spans[k].at, spans[k].size);
      numbers_[static_cast<size_t>(k)] = numbers[k];
    }
    count_ = count;
    hasEquals_ = hasEquals;
    numeric_ = numeric;
  }

  // The byte-by-byte rules, good for any line; Split takes a faster way for
  // lines of plain ASCII words and gives the same words.
  void SplitWithRules(std::string_view line);

  // True when the line held an equals sign (only such a line can name a path).
  bool HasEquals() const { return hasEquals_; }

  // The word count n, counting an empty last word after trailing blanks.
  int Count() const { return count_; }
  // Word k, empty for k at or beyond the count.
  std::string_view operator[](int k) const { return k < count_ ? words_[k] : std::string_view(); }
  // Word k as a real number (TextToFloatPadded).
  double Number(int k) const {
    return (numeric_ >> k & 1) != 0 ? numbers_[static_cast<size_t>(k)] : TextToFloatPadded((*this)[k]);
  }

 private:
  bool SplitPlain(std::string_view line, bool inPlace);
  bool Full(bool hasEquals) {  // the word list is full: the rest is dropped
    count_ = MaxWords;
    hasEquals_ = hasEquals;
    return true;
  }

  std::string bytes_;  // the bytes of all words, one after the other
  std::string plain_;  // a padded copy of a plain line
  std::array<std::string_view, MaxWords> words_{};
  std::array<double, MaxWords> numbers_{};
  uint32_t numeric_ = 0;  // bit k: numbers_[k] holds word k's value
  int count_ = 0;
  bool hasEquals_ = false;
};
