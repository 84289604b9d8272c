#include "JwwWords.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "MyFunc.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// Outside a double-byte character a word keeps the bytes up to 0xFD: 0xFE
// and 0xFF are no text in the host's files and are dropped.
constexpr unsigned char LastWordByte = 0xFD;

#if defined(__SSE2__) || defined(_M_X64)
// Sixteen bytes at a time: bit k of each mask stands for byte k of the block.
struct TBlockMasks {
  uint32_t blanks;
  uint32_t special;
};

TBlockMasks ClassifyBlock(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
  // Signed compare: bytes from 0x80 up are negative, so "below 0x21" takes
  // them in too, which is what is wanted: they all need the full rules.
  const __m128i low = _mm_cmplt_epi8(x, _mm_set1_epi8(0x21));
  const __m128i quoteOrEquals =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('=')));
  const __m128i special = _mm_or_si128(_mm_andnot_si128(blanks, low), quoteOrEquals);
  return {static_cast<uint32_t>(_mm_movemask_epi8(blanks)), static_cast<uint32_t>(_mm_movemask_epi8(special))};
}

struct TGroupMasks {
  uint64_t blanks = 0;
  uint64_t special = 0;
};

// Up to four blocks from p, bit k standing for byte k.
TGroupMasks ClassifyGroup(const char* p, size_t blocks) {
  TGroupMasks group;
  for (size_t k = 0; k < blocks; ++k) {
    const TBlockMasks m = ClassifyBlock(p + 16 * k);
    group.blanks |= uint64_t{m.blanks} << (16 * k);
    group.special |= uint64_t{m.special} << (16 * k);
  }
  return group;
}
#endif

// Texts are the one kind of line with bytes the plain way cannot take: a
// double quote after a blank (or at the start) makes the rest of the line
// one word, which is the rest as it stands when the rules keep every byte.
bool StartsQuotedText(const char* base, size_t at) {
  return base[at] == '"' && (at == 0 || base[at - 1] == ' ' || base[at - 1] == '\t');
}

// True when the rules would keep every byte of text after a quote: no
// control byte and none they drop, and no lead byte without its second.
// Whether the rules see an equals sign in a line whose only special bytes
// are a quote at quoteAt (size: none) and what follows it.
bool EqualsAfter(const char* base, size_t quoteAt, size_t size) {
  return quoteAt < size && std::string_view(base + quoteAt, size - quoteAt).find('=') != std::string_view::npos;
}

bool KeptWhole(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      if (++i == text.size()) return false;
    } else if (c < 0x20 || c > 0xFD) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Most lines hold nothing but ASCII word bytes and blanks: their words are
// views into the line, or into a copy of it when the bytes after it cannot
// be read. Returns false when the line needs the full rules (a byte from
// 0x80 up, a double quote, an equals sign or a control byte), which then
// rewrite every word they use.
bool TJwwWords::SplitPlain(std::string_view line, bool inPlace) {
  const size_t size = line.size();
#if defined(__SSE2__) || defined(_M_X64)
  // Whole groups are loaded, up to 63 bytes past the end; the bytes there
  // are masked out.
  static_assert(Slack >= 64 && Slack >= WordSlack);
  const char* base = line.data();
  if (!inPlace) {
    if (plain_.size() < size + Slack) plain_.resize(size + Slack);
    std::memcpy(plain_.data(), line.data(), size);
    base = plain_.data();
  }
  int count = 0;
  auto addWord = [&](size_t from, size_t to) {
    words_[static_cast<size_t>(count++)] = std::string_view(base + from, to - from);
    return count == MaxWords;
  };
  bool open = false;  // a word runs on from the group before
  size_t openAt = 0;
  size_t quoteAt = size;                                  // a text that ends the line starts after it
  for (size_t group = 0; group < quoteAt; group += 64) {  // quoteAt: the last group is the quote's
    const size_t n = size - group < 64 ? size - group : 64;
    const TGroupMasks m = ClassifyGroup(base + group, (n + 15) / 16);
    uint64_t valid = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    if (const uint64_t special = m.special & valid; special != 0) {
      quoteAt = group + static_cast<size_t>(std::countr_zero(special));
      if (!StartsQuotedText(base, quoteAt)) return false;
      valid &= (uint64_t{1} << (quoteAt - group)) - 1;
    }
    const uint64_t word = ~m.blanks & valid;
    const uint64_t wordBefore = (word << 1) | (open ? 1 : 0);
    uint64_t starts = word & ~wordBefore;
    uint64_t ends = ~word & wordBefore;  // the byte after each word, the line's end included
    if (open && ends != 0) {
      open = false;
      if (addWord(openAt, group + static_cast<size_t>(std::countr_zero(ends))))
        return Full(EqualsAfter(base, quoteAt, size));
      ends &= ends - 1;
    }
    while (starts != 0) {
      const size_t from = group + static_cast<size_t>(std::countr_zero(starts));
      starts &= starts - 1;
      if (ends == 0) {  // ends in a later group
        open = true;
        openAt = from;
        break;
      }
      if (addWord(from, group + static_cast<size_t>(std::countr_zero(ends))))
        return Full(EqualsAfter(base, quoteAt, size));
      ends &= ends - 1;
    }
  }
  if (quoteAt < size) {
    const std::string_view text(base + quoteAt + 1, size - quoteAt - 1);
    if (!KeptWhole(text)) return false;
    addWord(quoteAt + 1, size);
    count_ = count;
    hasEquals_ = text.find('=') != std::string_view::npos;
    return true;
  }
  if (open && addWord(openAt, size)) return Full(false);
  // After blanks (or on an empty line) the last word is empty.
  if (size == 0 || line.back() == ' ' || line.back() == '\t') addWord(size, size);
  count_ = count;
  hasEquals_ = false;
  return true;
#else
  // Without SSE2 every line takes the rules, which give the same words.
  (void)line;
  (void)inPlace;
  return false;
#endif
}

void TJwwWords::SplitWithRules(std::string_view line) {
  hasEquals_ = line.find('=') != std::string_view::npos;
  // Every word byte comes from the line, so the buffer never needs more room
  // than the line (and the slack); reserving up front keeps the views valid.
  if (bytes_.size() < line.size() + WordSlack) bytes_.resize(line.size() + WordSlack);
  char* const base = bytes_.data();
  size_t length = 0;     // bytes stored so far
  size_t wordStart = 0;  // where the current word starts in bytes_
  int slot = 0;
  bool splitting = true;

  auto closeWord = [&] { words_[slot] = std::string_view(base + wordStart, length - wordStart); };

  const size_t size = line.size();
  for (size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(c)) {
      if (i + 1 == size) break;  // a lead byte without its second byte is dropped
      base[length++] = line[i];
      base[length++] = line[++i];
    } else if (splitting) {
      if (c == '"') {
        splitting = false;
      } else if (c == '=') {
        base[length++] = line[i];
        splitting = false;
      } else if (c == ' ' || c == '\t') {
        if (length > wordStart) {
          closeWord();
          if (slot + 1 == MaxWords) {  // the word list is full: drop the rest
            count_ = MaxWords;
            return;
          }
          ++slot;
          wordStart = length;
        }
      } else if (c >= 0x21 && c <= LastWordByte) {
        base[length++] = line[i];
      }
    } else if (c >= 0x20 && c <= LastWordByte) {
      base[length++] = line[i];
    }
  }
  closeWord();
  count_ = slot + 1;
}
