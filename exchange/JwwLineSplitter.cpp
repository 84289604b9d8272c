// The masks follow the bit-parallel classification of simdjson (Geoff
// Langdale and Daniel Lemire, "Parsing Gigabytes of JSON per Second", 2019):
// sixteen bytes compared at once, each comparison's top bits gathered by
// movemask into one bit a byte, four of them side by side for 64 bytes.
// The words are then read off the masks with the bit tricks of Henry S.
// Warren's "Hacker's Delight" (ch. 2):
// - x & (x - 1) clears the lowest set bit (Wegner's), so a loop of
//   countr_zero and x &= x - 1 visits the set bits in order;
// - word & ~(word << 1) keeps the first bit of every run of ones (a word's
//   first byte), ~word & (word << 1) the bit after every run (the byte after
//   a word);
// - (1 << n) - 1 keeps the n bits below bit n.
#include "JwwLineSplitter.h"

#include <bit>
#include <cstring>

#include "FileIO.h"
#include "MyFunc.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

using TWords = TJwwWords;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when no byte of a quoted text is one the rules drop (a control byte,
// 0xFE or 0xFF): the text is then its bytes as they stand. (The rules keep
// such a byte after a lead byte; the full rules sort that case out.)
bool AllTextBytes(const char* p, size_t size) {
  size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  for (; i + 16 <= size; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // SSE2 compares bytes as signed numbers only. The usual way round it for
    // unsigned bytes: x <= c exactly when min(x, c) == x, and x >= c exactly
    // when max(x, c) == x (the unsigned min and max exist).
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x);
    const __m128i high = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(0xFE))), x);
    if (_mm_movemask_epi8(_mm_or_si128(control, high)) != 0) return false;
  }
#endif
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c > 0xFD) return false;
  }
  return true;
}

// Whether the last byte of a text starting at a character's start is a lead
// byte without its second: the run of lead-valued bytes at the end pairs up
// from its start, since a byte of any other value ends a character.
bool EndsInLoneLead(const char* p, size_t size) {
  size_t run = 0;
  while (run < size && IsLeadByte(static_cast<unsigned char>(p[size - 1 - run]))) ++run;
  return run % 2 == 1;
}

// The bits below bit n (n up to 64).
uint64_t BitsBelow(size_t n) { return n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }

}  // namespace

#if defined(__SSE2__) || defined(_M_X64)
TJwwMasks JwwMasksOf(const char* p) {
  TJwwMasks masks{0, 0};
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
    // The signed compare (the only one SSE2 has) does two tests in one:
    // bytes from 0x80 up are negative, so "below 0x21" takes them in too.
    const __m128i low = _mm_cmplt_epi8(x, _mm_set1_epi8(0x21));
    const __m128i quoteOrEquals =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('=')));
    const __m128i stops = _mm_or_si128(_mm_andnot_si128(blanks, low), quoteOrEquals);
    masks.blanks |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(blanks))} << (16 * k);
    masks.stops |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(stops))} << (16 * k);
  }
  return masks;
}
#else
TJwwMasks JwwMasksOf(const char* p) {
  TJwwMasks masks{0, 0};
  for (size_t k = 0; k < JwwWindowBytes; ++k) {
    const auto c = static_cast<unsigned char>(p[k]);
    const bool blank = c == ' ' || c == '\t';
    if (blank) masks.blanks |= uint64_t{1} << k;
    if ((!blank && (c < 0x21 || c >= 0x80)) || c == '"' || c == '=') masks.stops |= uint64_t{1} << k;
  }
  return masks;
}
#endif

TJwwLine TJwwBlock::Take(size_t& at, TWords& words) {
  words.Clear(TWords::Padded);
  auto add = [&](size_t from, size_t to) { return words.Add(std::string_view(base_ + from, to - from)); };
  bool open = false;  // a word runs on from the window before
  size_t openAt = 0;
  for (size_t pos = at;;) {
    const TFromPos window = WindowFrom(pos);
    const uint64_t stops = window.stops;
    const size_t limit = stops != 0 ? static_cast<size_t>(std::countr_zero(stops)) : window.span;
    const uint64_t before = BitsBelow(limit);
    const uint64_t word = ~window.blanks & before;
    const uint64_t wordBefore = (word << 1) | (open ? 1 : 0);
    uint64_t starts = word & ~wordBefore;
    // The byte after each word; one at the stop counts, one past the window not.
    uint64_t ends = ~word & wordBefore & (stops != 0 ? before | (uint64_t{1} << limit) : before);
    if (open && ends != 0) {
      open = false;
      const size_t to = pos + static_cast<size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      if (!add(openAt, to) && to < pos + limit) return SkipRest(at, to);
    }
    while (starts != 0) {
      const size_t from = pos + static_cast<size_t>(std::countr_zero(starts));
      starts &= starts - 1;
      if (ends == 0) {  // ends in a later window
        open = true;
        openAt = from;
        break;
      }
      const size_t to = pos + static_cast<size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      if (!add(from, to) && to < pos + limit) return SkipRest(at, to);
    }
    if (stops == 0) {
      pos += window.span;
      continue;
    }
    const size_t stop = pos + limit;
    if (Unread(stop)) return TJwwLine::Incomplete;
    const size_t next = LineEndAfter(stop);
    const auto afterBlank = [&] { return stop == at || IsBlank(base_[stop - 1]); };
    const bool full = words.Count() == TWords::MaxWords;
    if (next == 0) {  // no line end: a byte the plain words stop at
      if (base_[stop] == '"' && afterBlank() && !full) return TakeText(at, stop, words);
      if (static_cast<unsigned char>(base_[stop]) >= 0x80 && afterBlank()) return TakeWideWords(at, stop, words);
      return TakeByRules(at, words);
    }
    // After blanks (or on an empty line) the last word is empty.
    if (afterBlank() && !full) add(stop, stop);
    at = next;
    return TJwwLine::Split;
  }
}

bool TJwwBlock::TakeFourNumbers(size_t& at, std::array<TShortDecimal, 4>& numbers) {
  const char first = base_[at];
  if (!((first >= '0' && first <= '9') || first == '-' || first == '.')) return false;
  const TFromPos window = WindowFrom(at);
  uint64_t blanks = window.blanks, stops = window.stops;
  if (stops == 0 && window.span != JwwWindowBytes) {  // the line goes on in the next window
    const TJwwMasks& next = Window(window.start + JwwWindowBytes);
    blanks |= next.blanks << window.span;
    stops |= next.stops << window.span;
  }
  if (stops == 0) return false;
  const auto limit = static_cast<size_t>(std::countr_zero(stops));
  const uint64_t word = ~blanks & BitsBelow(limit);
  uint64_t starts = word & ~(word << 1);
  uint64_t ends = ~word & (word << 1);  // the byte after each word, the stop's included
  // Four words, the last one up to the stop: trailing blanks would make a
  // fifth, empty word. Three times x & (x - 1) leaves the fourth start
  // lowest, and it must be the last.
  uint64_t fourth = starts;
  for (int k = 0; k < 3; ++k) fourth &= fourth - 1;
  if (fourth == 0 || (fourth & (fourth - 1)) != 0 || (ends & (uint64_t{1} << limit)) == 0) return false;
  const size_t next = LineEndAfter(at + limit);
  if (next == 0) return false;
  std::array<std::string_view, 4> texts;
  for (std::string_view& text : texts) {
    const auto from = static_cast<size_t>(std::countr_zero(starts));
    const auto to = static_cast<size_t>(std::countr_zero(ends));
    starts &= starts - 1;
    ends &= ends - 1;
    text = std::string_view(base_ + at + from, to - from);
  }
  if (!ParseShortDecimals(texts.data(), texts.size(), numbers.data())) return false;
  at = next;
  return true;
}

bool TJwwBlock::TakeOneWord(size_t& at, std::string_view& word) {
  const TFromPos window = WindowFrom(at);
  if (window.stops == 0) return false;  // a line longer than the window's rest: the general way
  const auto limit = static_cast<size_t>(std::countr_zero(window.stops));
  if (limit == 0 || (window.blanks & BitsBelow(limit)) != 0) return false;
  const size_t next = LineEndAfter(at + limit);
  if (next == 0) return false;
  word = std::string_view(base_ + at, limit);
  at = next;
  return true;
}

// A double quote at a word's start: the rest of the line is one word.
TJwwLine TJwwBlock::TakeText(size_t& at, size_t quote, TWords& words) {
  const size_t lf = LineFeed(quote + 1);
  if (Unread(lf)) return TJwwLine::Incomplete;
  size_t end = lf;
  if (end > quote + 1 && base_[end - 1] == '\r') --end;  // the CR of CR LF
  const char* const text = base_ + quote + 1;
  size_t size = end - quote - 1;
  if (!AllTextBytes(text, size)) return TakeByRules(at, words);
  if (EndsInLoneLead(text, size)) --size;  // the rules drop it
  words.Add(std::string_view(text, size));
  at = PastLineFeed(lf);
  return TJwwLine::Split;
}

// A word that starts with a byte from 0x80 up, such as a Japanese name: the
// rest of the line byte by byte, as long as the rules keep every byte of it
// (double-byte characters whole, other bytes from 0x21 to 0xFD but a double
// quote or an equals sign, blanks between words) up to LF or CR LF; any
// other byte sends the line to the full rules.
TJwwLine TJwwBlock::TakeWideWords(size_t& at, size_t from, TWords& words) {
  size_t wordAt = from;
  bool inWord = false;
  for (size_t i = from;;) {
    if (i == size_ || base_[i] == '\n' || base_[i] == '\r') {
      if (Unread(i)) return TJwwLine::Incomplete;
      const size_t next = LineEndAfter(i);
      if (next == 0) return TakeByRules(at, words);  // a CR alone
      // The last word, or an empty one after blanks, as the rules count it.
      words.Add(std::string_view(base_ + (inWord ? wordAt : i), inWord ? i - wordAt : 0));
      at = next;
      return TJwwLine::Split;
    }
    const auto c = static_cast<unsigned char>(base_[i]);
    if (IsBlank(base_[i])) {
      if (inWord && !words.Add(std::string_view(base_ + wordAt, i - wordAt))) return TakeByRules(at, words);
      inWord = false;
      ++i;
      continue;
    }
    const size_t size = IsLeadByte(c) ? 2 : 1;
    const bool kept = size == 2 ? i + 1 < size_ && static_cast<unsigned char>(base_[i + 1]) >= 0x40 &&
                                      static_cast<unsigned char>(base_[i + 1]) <= 0xFC
                                : c >= 0x21 && c <= 0xFD && c != '"' && c != '=';
    if (!kept) return TakeByRules(at, words);
    if (!inWord) wordAt = i;
    inWord = true;
    i += size;
  }
}

// Any other line by the byte-by-byte rules, once its CRs are gone.
TJwwLine TJwwBlock::TakeByRules(size_t& at, TWords& words) {
  const size_t lf = LineFeed(at);
  if (Unread(lf)) return TJwwLine::Incomplete;
  const std::string_view line = DropCarriageReturns(base_ + at, base_ + lf);
  at = PastLineFeed(lf);
  if (!line.empty() && line[0] == '\x1A') return TJwwLine::EndMark;
  words.Split(line);
  return TJwwLine::Split;
}

// The word list is full: the rest of the line is dropped.
TJwwLine TJwwBlock::SkipRest(size_t& at, size_t from) {
  const size_t lf = LineFeed(from);
  if (Unread(lf)) return TJwwLine::Incomplete;
  at = PastLineFeed(lf);
  return TJwwLine::Split;
}
