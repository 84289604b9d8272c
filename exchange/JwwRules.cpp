// The record rules and their effects. The table after the effects is the
// file's syntax: read from the top, the first rule that fits a line reads it.
#include "JwwRules.h"

#include <cstring>

#include "JwwEntities.h"
#include "JwwGaibu.h"
#include "JwwKeys.h"
#include "MyFunc.h"

namespace {

using TWords = TJwwWords;

int32_t I(std::string_view text) { return TextToInt(text); }

// w0 from byte k (counting from 1), empty when w0 is shorter.
std::string_view From(const TWords& w, size_t k) {
  // The test comes before substr because substr throws when it starts beyond the end. For "lc5",
  // From(w, 3) gives "5"; for a bare "lc" it gives an empty view.
  const std::string_view w0 = w[0];
  return k - 1 < w0.size() ? w0.substr(k - 1) : std::string_view();
}

// The digit at index of w0, 0 when there is none or it is no digit.
int HexDigit(std::string_view w0, size_t index) {
  // A short word takes the same -1 path as a byte that is no digit, so callers get a usable index
  // and need no error case of their own.
  const int value = index < w0.size() ? HexDigitValue(w0[index]) : -1;
  return value < 0 ? 0 : value;
}

// In double-byte text the second byte of a character can equal a byte of the key, so a plain find
// may report a match that starts inside a character. The find only rules words out quickly; the
// walk then steps over whole characters and accepts a match only where a character starts.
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
// Word 0 is the key, so value i sits in word i + 1. The rule's minimum of 17 words makes sure all
// sixteen are there.
void ReadLgScales(const TWords& w) {
  for (int i = 0; i < 16; ++i) Jww.LgScales[i] = w.Number(i + 1);
}
void ReadPaperSize(const TWords& w) {
  Jww.PaperWidth = w.Number(1);
  Jww.PaperHeight = w.Number(2);
}
void ReadTextWidths(const TWords& w) {
  // The size table is addressed from 1 to 10 like the words, so entry 0 is not touched. The three
  // sibling effects fill the other fields of the same entries, each from its own line.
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
// The name goes to the group that is current when the line is read, so the group's own line has to
// come first.
void ReadLgName(const TWords& w) { Jww.LgNames[Jww.CurLg] = std::string(From(w, 4)); }
// Layers of all groups share one flat array, sixteen to a group: group 2, layer 3 is entry 2 * 16
// + 3 = 35.
void ReadLyName(const TWords& w) { Jww.LyNames[Jww.CurLg * 16 + Jww.CurLy] = std::string(From(w, 4)); }

// Keeps the first value of a kind and the last one read.
void ReadAttribute(int32_t value, int32_t& first, int32_t& current, bool& pending) {
  // The first value is taken only while the kind is pending. The writer shares these current
  // values and pending flags to decide whether an attribute record must be written at all.
  if (pending) {
    first = value;
    pending = false;
  }
  current = value;
}

void ReadLayerGroup(const TWords& w) {
  const int g = HexDigit(w[0], 2);
  ReadAttribute(g, Jww.FirstLg, Jww.CurLg, Jww.LgPending);
  // The second word is optional; without it the value stored for this group stays as it was.
  if (w.Count() >= 2) Jww.LgValues[g] = I(w[1]);
}
void ReadLayer(const TWords& w) {
  const int y = HexDigit(w[0], 2);
  ReadAttribute(y, Jww.FirstLy, Jww.CurLy, Jww.LyPending);
  // The layer line names no group, so its value is filed under the current one: "ly3 1" after
  // "lg2" sets entry 35 to 1.
  if (w.Count() >= 2) Jww.LyValues[Jww.CurLg * 16 + y] = I(w[1]);
}
void ReadLineColor(const TWords& w) {
  const int32_t c = I(From(w, 3));
  ReadAttribute(c, Jww.FirstLc, Jww.CurLc, Jww.LcPending);
  // Only colour 10 uses a second word: "lc10 255" stores 255, while "lc5 255" ignores it.
  if (c == 10 && w.Count() >= 2) Jww.Lc10Value = I(w[1]);
}
void ReadLineType(const TWords& w) { ReadAttribute(I(From(w, 3)), Jww.FirstLt, Jww.CurLt, Jww.LtPending); }
void ReadLineWidth(const TWords& w) { ReadAttribute(I(From(w, 3)), Jww.FirstLw, Jww.CurLw, Jww.LwPending); }

void ReadFont(const TWords& w) {
  const std::string_view font = From(w, 4);
  // No pending flag here: emptiness marks the first font as open, so a line with an empty name
  // leaves it open for the next one.
  if (Jww.FirstFont.empty()) Jww.FirstFont = std::string(font);
  Jww.CurFont = std::string(font);
}

void ReadTextSize(const TWords& w) {
  const int32_t s = I(From(w, 3));
  // Only size 0 with at least four values after the key carries its own measures. In every other
  // case the stored explicit sizes are left alone, not reset.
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

// The second byte picks the bit: '3' gives 1 << 2 = 4. Bits are only added here, so several such
// lines combine.
void ReadZFlag(const TWords& w) { Jww.ZFlags |= 1 << (w[0][1] - '1'); }
void ReadPointColor(const TWords& w) { Jww.CurPn = I(From(w, 3)); }
void ReadPl(const TWords&) {
  ++Jww.PlCount;
  // The two modes exclude each other, so each effect that sets one clears the other; a group end
  // clears both.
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
  // There is no break, so the last suffix of the list that is found decides. With a suffix at byte
  // 5, p is 5 and the number is the two bytes 3 and 4; kind stays 0 without a suffix.
  for (int32_t k = 0; k < 4; ++k) {
    const size_t p = Position(w0, suffixes[k]);
    if (p == 0) continue;
    t = p > 3 ? w0.substr(2, p - 3) : std::string_view();
    kind = k + 1;
  }
  const int32_t number = I(t);
  // The number is used as an index, so anything outside 1 to 99, including a missing number,
  // leaves the points and the count unchanged.
  if (number < 1 || number > 99) return;
  Jww.HpPoints[number] = TJwwHp{true, w.Number(1), w.Number(2), kind};
  // This counts accepted lines, not distinct points: a repeated number replaces its point and
  // still adds one.
  ++Jww.HpCount;
}

void ReadHpNo(const TWords& w) {
  const std::string_view w0 = w[0];
  size_t e = w0.size();
  for (std::string_view suffix : {JwwRecordKey::Ln, JwwRecordKey::Ci, JwwRecordKey::Ch}) {
    const size_t p = Position(w0, suffix);
    // The number starts at byte 4, so a suffix at byte 6 leaves 6 - 4 = 2 bytes for it. Without a
    // suffix e is the whole word's length, which substr cuts to what is left.
    if (p > 4) e = p - 4;
  }
  Jww.HpNo = I(From(w, 4).substr(0, e));
}

// The table holds plain function pointers that take only the words, so the kind is bound at
// compile time, one function for each kind.
template <TJwwEntityKind Kind>
void ReadEntity(const TWords& w) {
  JwwStoreEntity(Kind, w);
}
void ReadTextOrDim(const TWords& w) {
  // The same line means a dimension or a text depending on MsgMode, so the order of the lines
  // before it matters.
  JwwStoreEntity(Jww.MsgMode && w[0] == JwwRecordKey::Cs ? EntKindDim : EntKindText, w);
}
void ReadBareLine(const TWords& w) { JwwStoreBareLine(w); }

// ---- The record rules, in the order in which they are tried ---------------

using TKeyTest = TJwwKeyTest;

// Order decides: "lgn" and "lyn" must stand before "lg" and "ly", which would fit the same words.
// Word counts include the key and separate rules that share one: with Ci, 4 words make a circle, 8
// or more an arc, and 5 to 7 fit neither. Keyed rules need a key that is not empty, since the rule
// index reads its first byte. Being constexpr, the table is ready before that index is built at
// program start.
constexpr TJwwRecordRule RecordRules[] = {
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

}  // namespace

// The index and the memo keep pointers to these rules and compare lists by them, so the table must
// stay in static storage.
std::span<const TJwwRecordRule> JwwRecordRules() { return RecordRules; }

bool JwwFits(const TJwwRecordRule& rule, const TJwwWords& w) {
  const int n = w.Count();
  // The counts are compared first because that is cheapest, and the effects rely on minWords for
  // the words they read.
  if (n < rule.minWords || (rule.exactWords != 0 && n != rule.exactWords)) return false;
  const std::string_view w0 = w[0];
  const std::string_view key = rule.key;
  switch (rule.test) {
    // The look for '=' holds only because the key of this test contains one; a Contains key
    // without it would miss words that have no equals sign.
    case TKeyTest::Contains:
      // Few first words hold an equals sign: one byte's look rules most out.
      return w0.size() >= key.size() && std::memchr(w0.data(), '=', w0.size()) != nullptr &&
             ContainsAtCharBoundary(w0, key);
    case TKeyTest::Is: return w0.size() == key.size() && SameBytes(w0.data(), key.data(), key.size());
    // The size test must come first: SameBytes reads key.size() bytes of the word without checking
    // its end.
    case TKeyTest::StartsWith: return w0.size() >= key.size() && SameBytes(w0.data(), key.data(), key.size());
    case TKeyTest::Any: return true;
  }
  // Each enumerator returns above, so only a value outside the enum gets here, and it fits
  // nothing.
  return false;
}
