// Reading the host's exchange file: each line's first word and word count
// select the first record rule that fits, tried in the order of the table.
// A whole file is read in blocks, and each line taken apart in one pass
// where it lies: its end, its words and the bytes that need the full rules
// found together from byte masks.
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "FileIO.h"
#include "JwwEntities.h"
#include "JwwGaibu.h"
#include "JwwKeys.h"
#include "MyFunc.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

using TWords = TJwwWords;

int32_t I(std::string_view text) { return TextToInt(text); }

// w0 from byte k (counting from 1), empty when w0 is shorter.
std::string_view From(const TWords& w, size_t k) {
  const std::string_view w0 = w[0];
  return k - 1 < w0.size() ? w0.substr(k - 1) : std::string_view();
}

// The digit at index of w0, 0 when there is none or it is no digit.
int HexDigit(std::string_view w0, size_t index) {
  const int value = index < w0.size() ? HexDigitValue(w0[index]) : -1;
  return value < 0 ? 0 : value;
}

bool ContainsAtCharBoundary(std::string_view text, std::string_view key) {
  if (text.find(key) == std::string_view::npos) return false;
  for (size_t i = 0; i < text.size(); i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1)
    if (text.substr(i, key.size()) == key) return true;
  return false;
}

// 1-based position of the first occurrence of key in text, 0 when none.
size_t Position(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  return at == std::string_view::npos ? 0 : at + 1;
}

// ---- Effects of the rules --------------------------------------------------

void ReadFilePath(const TWords& w) { Jww.FilePath = std::string(From(w, 6)); }
void ReadAxisAngle(const TWords& w) { Jww.AxisAngle = w.Number(1); }
void ReadLgScales(const TWords& w) {
  for (int i = 0; i < 16; ++i) Jww.LgScales[i] = w.Number(i + 1);
}
void ReadPaperSize(const TWords& w) {
  Jww.PaperWidth = w.Number(1);
  Jww.PaperHeight = w.Number(2);
}
void ReadTextWidths(const TWords& w) {
  for (int k = 1; k <= 10; ++k) Jww.TextSizes[k].Width = w.Number(k);
}
void ReadTextHeights(const TWords& w) {
  for (int k = 1; k <= 10; ++k) Jww.TextSizes[k].Height = w.Number(k);
}
void ReadTextSpacings(const TWords& w) {
  for (int k = 1; k <= 10; ++k) Jww.TextSizes[k].Spacing = w.Number(k);
}
void ReadTextColors(const TWords& w) {
  for (int k = 1; k <= 10; ++k) Jww.TextSizes[k].Color = I(w[k]);
}
void ReadBz(const TWords&) { Jww.BzFlag = true; }
void ReadHn(const TWords& w) {
  for (int i = 0; i < 4; ++i) Jww.HnValues[i] = w.Number(i + 1);
}
void ReadLgName(const TWords& w) { Jww.LgNames[Jww.CurLg] = std::string(From(w, 4)); }
void ReadLyName(const TWords& w) { Jww.LyNames[Jww.CurLg * 16 + Jww.CurLy] = std::string(From(w, 4)); }

// Keeps the first value of a kind and the last one read.
void ReadAttribute(int32_t value, int32_t& first, int32_t& current, bool& pending) {
  if (pending) {
    first = value;
    pending = false;
  }
  current = value;
}

void ReadLayerGroup(const TWords& w) {
  const int g = HexDigit(w[0], 2);
  ReadAttribute(g, Jww.FirstLg, Jww.CurLg, Jww.LgPending);
  if (w.Count() >= 2) Jww.LgValues[g] = I(w[1]);
}
void ReadLayer(const TWords& w) {
  const int y = HexDigit(w[0], 2);
  ReadAttribute(y, Jww.FirstLy, Jww.CurLy, Jww.LyPending);
  if (w.Count() >= 2) Jww.LyValues[Jww.CurLg * 16 + y] = I(w[1]);
}
void ReadLineColor(const TWords& w) {
  const int32_t c = I(From(w, 3));
  ReadAttribute(c, Jww.FirstLc, Jww.CurLc, Jww.LcPending);
  if (c == 10 && w.Count() >= 2) Jww.Lc10Value = I(w[1]);
}
void ReadLineType(const TWords& w) { ReadAttribute(I(From(w, 3)), Jww.FirstLt, Jww.CurLt, Jww.LtPending); }
void ReadLineWidth(const TWords& w) { ReadAttribute(I(From(w, 3)), Jww.FirstLw, Jww.CurLw, Jww.LwPending); }

void ReadFont(const TWords& w) {
  const std::string_view font = From(w, 4);
  if (Jww.FirstFont.empty()) Jww.FirstFont = std::string(font);
  Jww.CurFont = std::string(font);
}

void ReadTextSize(const TWords& w) {
  const int32_t s = I(From(w, 3));
  const bool explicitSize = s == 0 && w.Count() >= 5;
  const TJwwTextSize size =
      explicitSize ? TJwwTextSize{w.Number(1), w.Number(2), w.Number(3), I(w[4])} : TJwwTextSize{};
  if (Jww.CnPending) {
    Jww.FirstCn = s;
    if (explicitSize) Jww.FirstCnSize = size;
    Jww.CnPending = false;
  }
  Jww.CurCn = s;
  if (explicitSize) Jww.CurCnSize = size;
}

void ReadCc(const TWords& w) {
  const std::string_view w0 = w[0];
  Jww.CurCc = w0.size() >= 3 && w0[2] >= '0' && w0[2] <= '8' ? w0[2] - '0' : 0;
}

void ReadZFlag(const TWords& w) { Jww.ZFlags |= 1 << (w[0][1] - '1'); }
void ReadPointColor(const TWords& w) { Jww.CurPn = I(From(w, 3)); }
void ReadPl(const TWords&) {
  ++Jww.PlCount;
  Jww.PlMode = true;
  Jww.MsgMode = false;
}
void ReadMsg(const TWords&) {
  Jww.MsgMode = true;
  Jww.PlMode = false;
}
void ReadGroupEnd(const TWords&) {
  Jww.PlMode = false;
  Jww.MsgMode = false;
}

void ReadReferencePoint(const TWords& w) {
  const std::string_view w0 = w[0];
  std::string_view t = From(w, 3);
  int32_t kind = 0;
  static constexpr std::string_view suffixes[] = {JwwRecordKey::Minus, JwwRecordKey::Ln, JwwRecordKey::Ci,
                                                  JwwRecordKey::Ch};
  for (int32_t k = 0; k < 4; ++k) {
    const size_t p = Position(w0, suffixes[k]);
    if (p == 0) continue;
    t = p > 3 ? w0.substr(2, p - 3) : std::string_view();
    kind = k + 1;
  }
  const int32_t number = I(t);
  if (number < 1 || number > 99) return;
  Jww.HpPoints[number] = TJwwHp{true, w.Number(1), w.Number(2), kind};
  ++Jww.HpCount;
}

void ReadHpNo(const TWords& w) {
  const std::string_view w0 = w[0];
  size_t e = w0.size();
  for (std::string_view suffix : {JwwRecordKey::Ln, JwwRecordKey::Ci, JwwRecordKey::Ch}) {
    const size_t p = Position(w0, suffix);
    if (p > 4) e = p - 4;
  }
  Jww.HpNo = I(From(w, 4).substr(0, e));
}

template <TJwwEntityKind Kind>
void ReadEntity(const TWords& w) {
  JwwStoreEntity(Kind, w);
}
void ReadTextOrDim(const TWords& w) {
  JwwStoreEntity(Jww.MsgMode && w[0] == JwwRecordKey::Cs ? EntKindDim : EntKindText, w);
}
void ReadBareLine(const TWords& w) { JwwStoreBareLine(w); }

// ---- The record rules, in the order in which they are tried ---------------

enum class TKeyTest { Contains, Is, StartsWith, Any };

struct TRecordRule {
  TKeyTest test;
  std::string_view key;
  int minWords;    // n >= minWords
  int exactWords;  // n == exactWords, when not 0
  void (*apply)(const TWords&);
};

constexpr TRecordRule RecordRules[] = {
    // "file=" ends the splitting at its equals sign, so a line it fits has
    // one word: the count rules every other line out at once.
    {TKeyTest::Contains, JwwRecordKey::FilePath, 0, 1, ReadFilePath},
    {TKeyTest::Is, JwwRecordKey::Hk, 2, 0, ReadAxisAngle},
    {TKeyTest::Is, JwwRecordKey::Hs, 17, 0, ReadLgScales},
    {TKeyTest::Is, JwwRecordKey::Hzs, 3, 0, ReadPaperSize},
    {TKeyTest::Is, JwwRecordKey::Hcw, 11, 0, ReadTextWidths},
    {TKeyTest::Is, JwwRecordKey::Hch, 11, 0, ReadTextHeights},
    {TKeyTest::Is, JwwRecordKey::Hcd, 11, 0, ReadTextSpacings},
    {TKeyTest::Is, JwwRecordKey::Hcc, 11, 0, ReadTextColors},
    {TKeyTest::Is, JwwRecordKey::Bz, 0, 0, ReadBz},
    {TKeyTest::Is, JwwRecordKey::Hn, 5, 0, ReadHn},
    {TKeyTest::StartsWith, JwwRecordKey::Lgn, 0, 0, ReadLgName},
    {TKeyTest::StartsWith, JwwRecordKey::Lyn, 0, 0, ReadLyName},
    {TKeyTest::StartsWith, JwwRecordKey::Lg, 0, 0, ReadLayerGroup},
    {TKeyTest::StartsWith, JwwRecordKey::Ly, 0, 0, ReadLayer},
    {TKeyTest::StartsWith, JwwRecordKey::Lc, 0, 0, ReadLineColor},
    {TKeyTest::StartsWith, JwwRecordKey::Lt, 0, 0, ReadLineType},
    {TKeyTest::StartsWith, JwwRecordKey::Lw, 0, 0, ReadLineWidth},
    {TKeyTest::StartsWith, JwwRecordKey::CnFont, 0, 0, ReadFont},
    {TKeyTest::StartsWith, JwwRecordKey::Cn, 0, 0, ReadTextSize},
    {TKeyTest::StartsWith, JwwRecordKey::Cc, 0, 0, ReadCc},
    {TKeyTest::Is, JwwRecordKey::Z1, 0, 0, ReadZFlag},
    {TKeyTest::Is, JwwRecordKey::Z2, 0, 0, ReadZFlag},
    {TKeyTest::Is, JwwRecordKey::Z3, 0, 0, ReadZFlag},
    {TKeyTest::Is, JwwRecordKey::Z4, 0, 0, ReadZFlag},
    {TKeyTest::Is, JwwRecordKey::Z5, 0, 0, ReadZFlag},
    {TKeyTest::StartsWith, JwwRecordKey::Pn, 0, 0, ReadPointColor},
    {TKeyTest::Is, JwwRecordKey::Pl, 0, 0, ReadPl},
    {TKeyTest::Is, JwwRecordKey::Msg, 0, 0, ReadMsg},
    {TKeyTest::Is, JwwRecordKey::GroupEnd, 0, 0, ReadGroupEnd},
    {TKeyTest::StartsWith, JwwRecordKey::Hp, 3, 0, ReadReferencePoint},
    {TKeyTest::StartsWith, JwwRecordKey::Hhp, 0, 0, ReadHpNo},
    {TKeyTest::Is, JwwRecordKey::Ci, 0, 4, ReadEntity<EntKindCircle>},
    {TKeyTest::Is, JwwRecordKey::Ci, 8, 0, ReadEntity<EntKindArc>},
    {TKeyTest::Is, JwwRecordKey::Ch, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Cv, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Cs, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Cr, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Co, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Cp, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Ct, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Ck, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Cz, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::C2, 6, 0, ReadTextOrDim},
    {TKeyTest::Is, JwwRecordKey::Pt, 0, 3, ReadEntity<EntKindPoint>},
    {TKeyTest::Is, JwwRecordKey::Pt, 6, 0, ReadEntity<EntKindMarker>},
    {TKeyTest::Is, JwwRecordKey::Block, 4, 0, ReadEntity<EntKindBlock>},
    {TKeyTest::Is, JwwRecordKey::Sl, 0, 5, ReadEntity<EntKindSl4>},
    {TKeyTest::Is, JwwRecordKey::Sl, 0, 7, ReadEntity<EntKindSl6>},
    {TKeyTest::Is, JwwRecordKey::Sl, 9, 0, ReadEntity<EntKindSl8>},
    {TKeyTest::Is, JwwRecordKey::Sc, 9, 0, ReadEntity<EntKindSc>},
    {TKeyTest::Is, JwwRecordKey::Se, 9, 0, ReadEntity<EntKindSe>},
    {TKeyTest::Is, JwwRecordKey::So, 9, 0, ReadEntity<EntKindSo>},
    {TKeyTest::Is, JwwRecordKey::Sg, 9, 0, ReadEntity<EntKindSg>},
    {TKeyTest::Any, "", 0, 4, ReadBareLine},
};

// Keys are a few bytes long: comparing them inline beats a call of memcmp.
bool SameBytes(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool Fits(const TRecordRule& rule, const TWords& w) {
  const int n = w.Count();
  if (n < rule.minWords || (rule.exactWords != 0 && n != rule.exactWords)) return false;
  const std::string_view w0 = w[0];
  const std::string_view key = rule.key;
  switch (rule.test) {
    case TKeyTest::Contains:
      // Few first words hold an equals sign: one byte's look rules most out.
      return w0.size() >= key.size() && std::memchr(w0.data(), '=', w0.size()) != nullptr &&
             ContainsAtCharBoundary(w0, key);
    case TKeyTest::Is: return w0.size() == key.size() && SameBytes(w0.data(), key.data(), key.size());
    case TKeyTest::StartsWith: return w0.size() >= key.size() && SameBytes(w0.data(), key.data(), key.size());
    case TKeyTest::Any: return true;
  }
  return false;
}

// The rules that can fit a first word, by its first two bytes, each list in
// table order. A keyed rule fits only a word that starts with its key, so a
// line looks at the rules that share its first two bytes and at the rules
// without a key, and never at the others.
class TRuleIndex {
 public:
  using TList = std::vector<const TRecordRule*>;

  TRuleIndex() {
    lists_.push_back(RulesFor(-1, -1));  // list 0: the rules without a key
    for (const TRecordRule& rule : RecordRules) {
      if (!Keyed(rule)) continue;
      const auto first = static_cast<unsigned char>(rule.key[0]);
      if (slotOf_[first] == 0) {
        slotOf_[first] = static_cast<uint8_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().fill(Intern(RulesFor(first, -1)));
      }
      if (rule.key.size() >= 2) {
        const auto second = static_cast<unsigned char>(rule.key[1]);
        slots_[slotOf_[first]][second] = Intern(RulesFor(first, second));
      }
    }
  }

  const TList& For(std::string_view w0) const {
    if (w0.empty()) return lists_[0];
    const uint8_t slot = slotOf_[static_cast<unsigned char>(w0[0])];
    if (slot == 0) return lists_[0];
    return lists_[slots_[slot][w0.size() >= 2 ? static_cast<unsigned char>(w0[1]) : NoSecondByte]];
  }

 private:
  static constexpr int NoSecondByte = 256;

  static bool Keyed(const TRecordRule& rule) { return rule.test == TKeyTest::Is || rule.test == TKeyTest::StartsWith; }

  // The rules a word can fit that starts with first and second (-1: a byte
  // that starts no key).
  static TList RulesFor(int first, int second) {
    TList list;
    for (const TRecordRule& rule : RecordRules) {
      const bool fits = !Keyed(rule) || (static_cast<unsigned char>(rule.key[0]) == first &&
                                         (rule.key.size() < 2 || static_cast<unsigned char>(rule.key[1]) == second));
      if (fits) list.push_back(&rule);
    }
    return list;
  }

  uint16_t Intern(TList list) {
    for (size_t k = 0; k < lists_.size(); ++k)
      if (lists_[k] == list) return static_cast<uint16_t>(k);
    lists_.push_back(std::move(list));
    return static_cast<uint16_t>(lists_.size() - 1);
  }

  std::vector<TList> lists_;
  std::array<uint8_t, 256> slotOf_{};                    // 0: no key starts with the byte
  std::vector<std::array<uint16_t, 257>> slots_ = {{}};  // slot 0 unused
};

// Built before the program runs: its lists come from the constant table.
const TRuleIndex ruleIndex;

TWords& LineWords() {
  static TWords words;
  return words;
}

// The first rule the words fit, in the table's order; null when none does
// (an empty line fits none).
const TRecordRule* FirstRuleFor(const TWords& words) {
  if (words.Count() == 1 && words[0].empty()) return nullptr;
  for (const TRecordRule* rule : ruleIndex.For(words[0]))
    if (Fits(*rule, words)) return rule;
  return nullptr;
}

// The rule that fits follows from the first word and the word count alone,
// and a drawing's lines start with a handful of words: the rules found for
// the last short first words are kept, by the word's bytes and the count.
class TRuleMemo {
 public:
  const TRecordRule* For(const TWords& words) {
    const uint64_t key = KeyOf(words);
    if (key == 0) return FirstRuleFor(words);
    TEntry& entry = entries_[(key * 0x9E3779B97F4A7C15u) >> (64 - EntryBits)];
    if (entry.key != key) entry = TEntry{key, FirstRuleFor(words)};
    return entry.rule;
  }

 private:
  static constexpr int EntryBits = 6;
  struct TEntry {
    uint64_t key = 0;
    const TRecordRule* rule = nullptr;
  };

  // The first word's bytes (one to seven), its length and the word count
  // below 32 side by side; 0, kept by no entry, for any other line. The
  // eight bytes up to the word's end are readable in a padded list.
  static uint64_t KeyOf(const TWords& words) {
    const std::string_view w0 = words[0];
    const auto n = static_cast<uint64_t>(words.Count());
    if (!words.IsPadded() || w0.empty() || w0.size() > 7 || n >= 32) return 0;
    uint64_t bytes = 0;
    std::memcpy(&bytes, w0.data() + w0.size() - 8, sizeof bytes);
    if constexpr (std::endian::native != std::endian::little) return 0;
    return bytes >> (8 * (8 - w0.size())) | uint64_t{w0.size()} << 56 | n << 59;
  }

  std::array<TEntry, size_t{1} << EntryBits> entries_{};
};

TRuleMemo ruleMemo;

const TRecordRule* RuleFor(const TWords& words) { return ruleMemo.For(words); }

void Apply(const TWords& words) {
  if (const TRecordRule* rule = RuleFor(words)) rule->apply(words);
}

// A line of one plain word (no blank, no byte from 0x80 up, no double quote
// or equals sign). The attribute changes that fill drawings take their rule
// at once: no rule before them in the table fits a word of their first two
// bytes without an equals sign ("lgn" and "lyn" start names instead).
void ApplyOneWord(std::string_view word, TWords& words) {
  words.Clear(TWords::Padded);
  words.Add(word);
  if (word.size() >= 3 && word[0] == 'l') {
    switch (word[1]) {
      case 'c': ReadLineColor(words); return;
      case 't': ReadLineType(words); return;
      case 'w': ReadLineWidth(words); return;
      case 'g':
        if (word[2] != 'n') return ReadLayerGroup(words);
        break;
      case 'y':
        if (word[2] != 'n') return ReadLayer(words);
        break;
      default: break;
    }
  }
  Apply(words);
}

// ---- Taking a block's lines apart ---------------------------------------------

// Bit k of each mask stands for byte k of a window of 64 bytes.
struct TMasks {
  uint64_t blanks;  // blank or tab
  // Where a run of plain words stops: LF, CR and every other control byte,
  // the bytes from 0x80 up, double quote and equals sign.
  uint64_t stops;
};

constexpr size_t WindowBytes = 64;

#if defined(__SSE2__) || defined(_M_X64)
TMasks MasksOf(const char* p) {
  TMasks masks{0, 0};
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
    // Signed compare: bytes from 0x80 up are negative, so "below 0x21" takes
    // them in as well.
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
TMasks MasksOf(const char* p) {
  TMasks masks{0, 0};
  for (size_t k = 0; k < WindowBytes; ++k) {
    const auto c = static_cast<unsigned char>(p[k]);
    const bool blank = c == ' ' || c == '\t';
    if (blank) masks.blanks |= uint64_t{1} << k;
    if ((!blank && (c < 0x21 || c >= 0x80)) || c == '"' || c == '=') masks.stops |= uint64_t{1} << k;
  }
  return masks;
}
#endif

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when no byte of a quoted text is one the rules drop (a control byte,
// 0xFE or 0xFF): the text is then its bytes as they stand. (The rules keep
// such a byte after a lead byte; the full rules sort that case out.)
bool AllTextBytes(const char* p, size_t size) {
  size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  for (; i + 16 <= size; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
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

enum class TLine {
  Split,       // the words are in the list
  EndMark,     // a Ctrl-Z line: the file ends
  Incomplete,  // the line's end is not in the buffer yet
};

// The bytes read so far, with Lead readable bytes before them and Slack
// after them, and the masks of the window last looked at.
class TBlock {
 public:
  // A number is read with the sixteen bytes up to its end (ParseShortDecimals).
  static constexpr size_t Lead = 16;
  static constexpr size_t Slack = WindowBytes;

  TBlock(char* base, size_t size, bool last) : base_(base), size_(size), last_(last) {}

  // Takes the line at `at` apart; `at` moves past its line end when it is
  // complete.
  TLine Take(size_t& at, TWords& words);
  // A bare line of four short decimals (ParseShortDecimal's shape) between
  // blanks and tabs, ending at LF, CR LF or the file's end: the parts of
  // its numbers, `at` past its line end. The rules give such a line no
  // other reading, so it skips the word list and the rule lookup; any other
  // line gives false, `at` untouched, and takes the general way.
  bool TakeFourNumbers(size_t& at, std::array<TShortDecimal, 4>& numbers);
  // A line of one plain word from `at` to LF, CR LF or the file's end (no
  // blank, no byte that needs the full rules): the word, `at` past its line
  // end. False, `at` untouched, for any other line.
  bool TakeOneWord(size_t& at, std::string_view& word);

 private:
  const TMasks& Window(size_t start) {
    if (start != windowAt_) {
      window_ = MasksOf(base_ + start);
      if (start + WindowBytes > size_) window_.stops |= ~uint64_t{0} << (size_ - start);  // no bytes there yet
      windowAt_ = start;
    }
    return window_;
  }
  // Past the line end at stop (LF, CR LF, or the file's end), 0 for any
  // other byte there or a line end not read yet.
  size_t LineEndAfter(size_t stop) const {
    if (stop == size_) return last_ ? stop : 0;
    if (base_[stop] == '\n') return stop + 1;
    if (base_[stop] == '\r' && stop + 1 < size_ && base_[stop + 1] == '\n') return stop + 2;
    return 0;
  }
  TLine TakeText(size_t& at, size_t quote, TWords& words);
  TLine TakeWideWords(size_t& at, size_t from, TWords& words);
  TLine EndWideWords(size_t& at, size_t end, size_t next, size_t wordAt, bool inWord, TWords& words);
  TLine TakeByRules(size_t& at, TWords& words);
  TLine SkipRest(size_t& at, size_t from);
  // The LF ending the line at from, or size_ when there is none yet.
  size_t LineFeed(size_t from) const {
    const void* lf = std::memchr(base_ + from, '\n', size_ - from);
    return lf == nullptr ? size_ : static_cast<size_t>(static_cast<const char*>(lf) - base_);
  }

  char* base_;
  size_t size_;
  bool last_;  // the file ends with these bytes
  size_t windowAt_ = SIZE_MAX;
  TMasks window_{};
};

TLine TBlock::Take(size_t& at, TWords& words) {
  words.Clear(TWords::Padded);
  auto add = [&](size_t from, size_t to) { return words.Add(std::string_view(base_ + from, to - from)); };
  bool open = false;  // a word runs on from the window before
  size_t openAt = 0;
  for (size_t pos = at;;) {
    const size_t start = pos & ~(WindowBytes - 1);
    const TMasks& masks = Window(start);
    const size_t shift = pos - start;
    const size_t span = WindowBytes - shift;  // bits from pos to the window's end
    const uint64_t stops = masks.stops >> shift;
    const size_t limit = stops != 0 ? static_cast<size_t>(std::countr_zero(stops)) : span;
    const uint64_t before = limit == 64 ? ~uint64_t{0} : (uint64_t{1} << limit) - 1;
    const uint64_t word = ~(masks.blanks >> shift) & before;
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
      pos += span;
      continue;
    }
    const size_t stop = pos + limit;
    const size_t count = static_cast<size_t>(words.Count());
    size_t next = 0;
    if (stop == size_) {
      if (!last_) return TLine::Incomplete;
      next = stop;  // the last line needs no line end
    } else if (base_[stop] == '\n') {
      next = stop + 1;
    } else if (base_[stop] == '\r' && stop + 1 < size_ && base_[stop + 1] == '\n') {
      next = stop + 2;
    } else if (base_[stop] == '"' && (stop == at || IsBlank(base_[stop - 1])) && count < TWords::MaxWords) {
      return TakeText(at, stop, words);
    } else if (static_cast<unsigned char>(base_[stop]) >= 0x80 && (stop == at || IsBlank(base_[stop - 1]))) {
      return TakeWideWords(at, stop, words);
    } else {
      return TakeByRules(at, words);
    }
    // After blanks (or on an empty line) the last word is empty.
    if (count < TWords::MaxWords && (stop == at || IsBlank(base_[stop - 1]))) add(stop, stop);
    at = next;
    return TLine::Split;
  }
}

bool TBlock::TakeFourNumbers(size_t& at, std::array<TShortDecimal, 4>& numbers) {
  const char first = base_[at];
  if (!((first >= '0' && first <= '9') || first == '-' || first == '.')) return false;
  const size_t start = at & ~(WindowBytes - 1);
  const size_t shift = at - start;
  const TMasks masks = Window(start);
  uint64_t blanks = masks.blanks >> shift, stops = masks.stops >> shift;
  if (stops == 0 && shift != 0) {  // the line goes on in the next window
    const TMasks& next = Window(start + WindowBytes);
    blanks |= next.blanks << (WindowBytes - shift);
    stops |= next.stops << (WindowBytes - shift);
  }
  if (stops == 0) return false;
  const auto limit = static_cast<size_t>(std::countr_zero(stops));
  const uint64_t word = ~blanks & ((uint64_t{1} << limit) - 1);
  uint64_t starts = word & ~(word << 1);
  uint64_t ends = ~word & (word << 1);  // the byte after each word, the stop's included
  // Four words, the last one up to the stop: trailing blanks would make a
  // fifth, empty word.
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

bool TBlock::TakeOneWord(size_t& at, std::string_view& word) {
  const size_t start = at & ~(WindowBytes - 1);
  const size_t shift = at - start;
  const TMasks& masks = Window(start);
  const uint64_t stops = masks.stops >> shift;
  if (stops == 0) return false;  // a line longer than the window's rest: the general way
  const auto limit = static_cast<size_t>(std::countr_zero(stops));
  if (limit == 0 || ((masks.blanks >> shift) & ((uint64_t{1} << limit) - 1)) != 0) return false;
  const size_t next = LineEndAfter(at + limit);
  if (next == 0) return false;
  word = std::string_view(base_ + at, limit);
  at = next;
  return true;
}

// A double quote at a word's start: the rest of the line is one word.
TLine TBlock::TakeText(size_t& at, size_t quote, TWords& words) {
  const size_t lf = LineFeed(quote + 1);
  if (lf == size_ && !last_) return TLine::Incomplete;
  size_t end = lf;
  if (end > quote + 1 && base_[end - 1] == '\r') --end;  // the CR of CR LF
  const char* const text = base_ + quote + 1;
  size_t size = end - quote - 1;
  if (!AllTextBytes(text, size)) return TakeByRules(at, words);
  if (EndsInLoneLead(text, size)) --size;  // the rules drop it
  words.Add(std::string_view(text, size));
  at = lf == size_ ? lf : lf + 1;
  return TLine::Split;
}

// A word that starts with a byte from 0x80 up, such as a Japanese name: the
// rest of the line byte by byte, as long as the rules keep every byte of it
// (double-byte characters whole, other bytes from 0x21 to 0xFD but a double
// quote or an equals sign, blanks between words) up to LF or CR LF; any
// other byte sends the line to the full rules.
TLine TBlock::TakeWideWords(size_t& at, size_t from, TWords& words) {
  size_t wordAt = from;
  bool inWord = false;
  for (size_t i = from;;) {
    if (i == size_) {
      if (!last_) return TLine::Incomplete;
      return EndWideWords(at, i, i, wordAt, inWord, words);
    }
    const auto c = static_cast<unsigned char>(base_[i]);
    if (c == '\n') return EndWideWords(at, i, i + 1, wordAt, inWord, words);
    if (c == '\r') {
      if (i + 1 < size_ && base_[i + 1] == '\n') return EndWideWords(at, i, i + 2, wordAt, inWord, words);
      return TakeByRules(at, words);
    }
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

// The last word, or an empty one after blanks, as the rules count it.
TLine TBlock::EndWideWords(size_t& at, size_t end, size_t next, size_t wordAt, bool inWord, TWords& words) {
  words.Add(inWord ? std::string_view(base_ + wordAt, end - wordAt) : std::string_view(base_ + end, 0));
  at = next;
  return TLine::Split;
}

// Any other line by the byte-by-byte rules, once its CRs are gone.
TLine TBlock::TakeByRules(size_t& at, TWords& words) {
  const size_t lf = LineFeed(at);
  if (lf == size_ && !last_) return TLine::Incomplete;
  const std::string_view line = DropCarriageReturns(base_ + at, base_ + lf);
  at = lf == size_ ? lf : lf + 1;
  if (!line.empty() && line[0] == '\x1A') return TLine::EndMark;
  words.Split(line);
  return TLine::Split;
}

// The word list is full: the rest of the line is dropped.
TLine TBlock::SkipRest(size_t& at, size_t from) {
  const size_t lf = LineFeed(from);
  if (lf == size_ && !last_) return TLine::Incomplete;
  at = lf == size_ ? lf : lf + 1;
  return TLine::Split;
}

// Blocks of this size stay in the processor's second-level cache while
// their lines are taken apart.
constexpr size_t BlockBytes = size_t{256} << 10;

}  // namespace

void JwwParseLine(std::string_view line) {
  TWords& words = LineWords();
  words.Split(line);
  Apply(words);
}

// The buffer holds the unread part of a line and the next block after it;
// a line longer than the buffer doubles it.
bool JwwReadFile(const std::filesystem::path& path) {
  if (!IsFile(path)) return false;
  TBlockReader file(path);
  if (!file.IsOpen()) return false;
  std::string buffer;
  size_t capacity = file.Unread() < BlockBytes ? static_cast<size_t>(file.Unread()) + 1 : BlockBytes;
  size_t begin = 0, end = 0;  // the bytes read and not yet applied
  TWords& words = LineWords();
  for (;;) {
    std::memmove(buffer.data() + TBlock::Lead, buffer.data() + TBlock::Lead + begin, end - begin);
    end -= begin;
    begin = 0;
    if (end == capacity) capacity *= 2;
    try {
      if (buffer.size() < TBlock::Lead + capacity + TBlock::Slack)
        buffer.resize(TBlock::Lead + capacity + TBlock::Slack);
    } catch (const std::bad_alloc&) {
      return false;  // a line longer than memory: what was read stays
    }
    const int64_t got = file.Read(buffer.data() + TBlock::Lead + end, capacity - end);
    if (got < 0) return false;
    end += static_cast<size_t>(got);
    const bool last = file.Unread() == 0;
    TBlock block(buffer.data() + TBlock::Lead, end, last);
    while (begin < end) {
      std::array<TShortDecimal, 4> numbers;
      if (block.TakeFourNumbers(begin, numbers)) {
        JwwStoreBareLine(numbers);
        continue;
      }
      if (std::string_view word; block.TakeOneWord(begin, word)) {
        ApplyOneWord(word, words);
        continue;
      }
      const TLine line = block.Take(begin, words);
      if (line == TLine::Incomplete) break;
      if (line == TLine::EndMark) return true;
      Apply(words);
    }
    if (last) return true;
  }
}
