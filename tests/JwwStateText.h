// The whole exchange state as text, doubles bit for bit, one line per
// record: two reads that must agree are compared through it, and a
// difference shows where it starts.
#pragma once

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"
#include "NumText.h"

namespace rv52test {

// Collects values of many types in one string. Each Put overload ends its value with a blank, and
// those for records and containers call the ones for numbers, flags and text. A record type
// without an overload here can't be written.
class TStateText {
 public:
  void Field(std::string_view name) { text_ += name, text_ += '='; }
  void Put(int32_t v) { text_ += IntToText(v), text_ += ' '; }
  // Pass text as std::string or std::string_view: a char pointer would choose this overload,
  // because pointer to bool is a standard conversion and the one to string_view is user-defined.
  void Put(bool v) { text_ += v ? "T " : "F "; }
  // The bit pattern is written as two 32-bit halves, high half first: 1.0 gives 3FF00000 and then
  // zero. Unlike a comparison with ==, this tells 0.0 from -0.0 and finds a NaN equal to itself.
  void Put(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    text_ += IntToHex(static_cast<int32_t>(bits >> 32)), text_ += ':';
    text_ += IntToHex(static_cast<int32_t>(bits & 0xFFFFFFFF)), text_ += ' ';
  }
  // The length in bytes goes before the quote, so a text that contains quotes or blanks can't be
  // mistaken for the values after it: ab is written as 2"ab".
  void Put(std::string_view s) {
    text_ += IntToText(static_cast<int32_t>(s.size())), text_ += '"';
    text_ += s, text_ += "\" ";
  }
  void Put(const std::string& s) { Put(std::string_view(s)); }
  // No count is written, since N is part of the type and can't differ between two reads.
  template <typename T, size_t N>
  void Put(const std::array<T, N>& values) {
    for (const T& v : values) Put(v);
  }
  template <typename T>
  void Put(const std::vector<T>& values) {
    // The count comes first; without it, a value moved from the end of one vector to the start of
    // the next could give the same text.
    Put(static_cast<int32_t>(values.size()));
    for (const T& v : values) Put(v);
  }
  // Record members are written without names, so their place in the line identifies them. A member
  // added to a record needs a Put here too, or a difference in it goes unseen.
  void Put(const TJwwTextSize& s) { Put(s.Width), Put(s.Height), Put(s.Spacing), Put(s.Color); }
  void Put(const TJwwHp& p) { Put(p.Used), Put(p.X), Put(p.Y), Put(p.Kind); }
  void Put(const TJwwAttr& a) { Put(a.HpNo), Put(a.Lg), Put(a.Ly), Put(a.Lc), Put(a.Lt), Put(a.Lw), Put(a.ZFlags); }
  void Put(const TJwwEntLine& e) { Put(e.Attr), Put(e.PlNo), Put(e.X1), Put(e.Y1), Put(e.X2), Put(e.Y2); }
  void Put(const TJwwEntCircle& e) { Put(e.Attr), Put(e.X), Put(e.Y), Put(e.Radius); }
  void Put(const TJwwEntArc& e) {
    Put(e.Attr), Put(e.X), Put(e.Y), Put(e.Radius), Put(e.StartAngle), Put(e.EndAngle), Put(e.Flatness), Put(e.Tilt);
  }
  void Put(const TJwwEntText& e) {
    Put(e.Attr), Put(e.Kind), Put(e.Cc), Put(e.Cn), Put(e.Width), Put(e.Height), Put(e.Spacing), Put(e.Values);
    Put(e.FontName), Put(e.Text);
  }
  void Put(const TJwwEntPoint& e) { Put(e.Attr), Put(e.X), Put(e.Y); }
  void Put(const TJwwEntMarker& e) { Put(e.Attr), Put(e.X), Put(e.Y), Put(e.Scale), Put(e.Angle), Put(e.MarkerKind); }
  void Put(const TJwwEntDim& e) { Put(e.Attr), Put(e.Line), Put(e.DimText); }
  void Put(const TJwwEntBlk& e) { Put(e.Attr), Put(e.X), Put(e.Y), Put(e.Name); }
  // One template serves each N, as Put(e.Values) follows the length of Values.
  template <int N>
  void Put(const TJwwEntSl<N>& e) {
    Put(e.Attr), Put(e.Lc10), Put(e.Values);
  }
  void Put(const TJwwEntSc& e) { Put(e.Attr), Put(e.Lc10), Put(e.Values), Put(e.IntValue); }
  void EndLine() { text_ += '\n'; }

  // One line per record, so that a difference shows where it starts.
  template <typename TTable>
  void Table(std::string_view name, const TTable& table) {
    Field(name);
    // The count stands on the name's line, so a lost or additional record shows there before its
    // row is reached. A table of two records takes three lines.
    Put(static_cast<int32_t>(table.size()));
    EndLine();
    for (size_t i = 0; i < table.size(); ++i) {
      Put(table[i]);
      EndLine();
    }
  }

  // Moves the text out, so it is the last call on the object.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// The label is the member's own spelling and the member's type picks the Put overload. The
// parenthesised comma expression lets several uses be joined in one statement; it needs a local
// named out.
#define RV52_FIELD(name) (out.Field(#name), out.Put(Jww.name))

// Dumps the global Jww as it stands at the call, so the text of one read must be taken before the
// next read changes it.
inline std::string StateText() {
  TStateText out;
  RV52_FIELD(AxisAngle), RV52_FIELD(FilePath), RV52_FIELD(LgScales), RV52_FIELD(PaperWidth), RV52_FIELD(PaperHeight);
  RV52_FIELD(TextSizes), RV52_FIELD(BzFlag), RV52_FIELD(HnValues);
  out.EndLine();
  RV52_FIELD(CurCn), RV52_FIELD(CurCnSize), RV52_FIELD(FirstCn), RV52_FIELD(FirstCnSize), RV52_FIELD(CnPending);
  RV52_FIELD(CurFont), RV52_FIELD(FirstFont), RV52_FIELD(CurCc);
  out.EndLine();
  RV52_FIELD(LgValues), RV52_FIELD(LgNames), RV52_FIELD(LyValues), RV52_FIELD(LyNames);
  out.EndLine();
  RV52_FIELD(CurLg), RV52_FIELD(FirstLg), RV52_FIELD(CurLy), RV52_FIELD(FirstLy), RV52_FIELD(CurLc);
  RV52_FIELD(FirstLc), RV52_FIELD(CurLt), RV52_FIELD(FirstLt), RV52_FIELD(CurLw), RV52_FIELD(FirstLw);
  RV52_FIELD(CurPn), RV52_FIELD(LgPending), RV52_FIELD(LyPending), RV52_FIELD(LcPending), RV52_FIELD(LtPending);
  RV52_FIELD(LwPending);
  out.EndLine();
  RV52_FIELD(HpNo), RV52_FIELD(ZFlags), RV52_FIELD(PlCount), RV52_FIELD(PlMode), RV52_FIELD(MsgMode);
  RV52_FIELD(Lc10Value), RV52_FIELD(DimLine), RV52_FIELD(HpPoints), RV52_FIELD(HpCount), RV52_FIELD(OutLines);
  out.EndLine();
  // Written by hand because TJwwOrder has no Put overload: the count, then Kind and Index of each
  // entry, all on one line.
  out.Field("EntOrder");
  out.Put(static_cast<int32_t>(Jww.EntOrder.size()));
  for (const TJwwOrder o : Jww.EntOrder) out.Put(o.Kind), out.Put(o.Index);
  out.EndLine();
  out.Table("EntLines", Jww.EntLines), out.Table("EntCircles", Jww.EntCircles), out.Table("EntArcs", Jww.EntArcs);
  out.Table("EntTexts", Jww.EntTexts), out.Table("EntPoints", Jww.EntPoints);
  out.Table("EntMarkers", Jww.EntMarkers), out.Table("EntDims", Jww.EntDims), out.Table("EntBlocks", Jww.EntBlocks);
  out.Table("EntSl4", Jww.EntSl4), out.Table("EntSl6", Jww.EntSl6), out.Table("EntSl8", Jww.EntSl8);
  out.Table("EntSc", Jww.EntSc), out.Table("EntSe", Jww.EntSe), out.Table("EntSo", Jww.EntSo);
  out.Table("EntSg", Jww.EntSg);
  return out.Take();
}

#undef RV52_FIELD

// The first line where two state texts differ, with its number, so that a
// failure names the record instead of printing megabytes.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  // Walks the common prefix; line is one more than the line ends passed. If one text is the start
  // of the other, the walk stops at the shorter one's end.
  size_t at = 0, line = 1;
  const size_t n = std::min(expected.size(), actual.size());
  while (at < n && expected[at] == actual[at]) {
    if (expected[at] == '\n') ++line;
    ++at;
  }
  // Searches from at - 1, so that a line end standing at the difference itself isn't taken for the
  // start of its line. For "a=1\nb=2\n" against "a=1\nb=3\n", at is 6, the line end found is 3 and
  // begin is 4.
  const size_t from = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t begin = from == std::string::npos ? 0 : from + 1;
  // The start found in expected serves actual too, as both agree up to at. The cut at 300 bytes
  // keeps the message short; a difference further along is told by the line number alone.
  auto lineOf = [&](const std::string& s) { return s.substr(begin, s.find('\n', begin) - begin).substr(0, 300); };
  return "state line " + std::to_string(line) + "\n expected: " + lineOf(expected) + "\n   actual: " + lineOf(actual);
}

}  // namespace rv52test
