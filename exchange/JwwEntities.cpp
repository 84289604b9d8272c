// Storing the entity lines in their tables, with the attributes current
// when each was read.
#include "JwwEntities.h"

#include <cstdint>

#include "JwwKeys.h"
#include "MyFunc.h"

namespace {

double F(const TJwwWords& w, int k) { return w.Number(k); }
int32_t I(const TJwwWords& w, int k) { return TextToInt(w[k]); }

// Takes in ZFlags as well, so it has to be called before the store functions set that field back
// to 0.
TJwwAttr CurrentAttr() { return TJwwAttr{Jww.HpNo, Jww.CurLg, Jww.CurLy, Jww.CurLc, Jww.CurLt, Jww.CurLw, Jww.ZFlags}; }

template <typename T>
T NewRecord() {
  T record{};
  record.Attr = CurrentAttr();
  return record;
}

// The order list and the table must grow together: an entity's index is the count of its kind
// before it, so an append to one alone would shift every later lookup of that kind.
template <typename T>
void Append(TJwwEntityTable<T>& table, TJwwEntityKind kind, const T& record) {
  Jww.EntOrder.Append(kind);
  table.Append(record, Jww.Stores);
}

// Text keys in the order of their kind numbers 0-9.
int32_t TextKind(std::string_view key) {
  static constexpr std::string_view keys[] = {JwwRecordKey::Ch, JwwRecordKey::Cv, JwwRecordKey::Cs, JwwRecordKey::Cr,
                                              JwwRecordKey::Co, JwwRecordKey::Cp, JwwRecordKey::Ct, JwwRecordKey::Ck,
                                              JwwRecordKey::Cz, JwwRecordKey::C2};
  for (int32_t k = 0; k < 10; ++k)
    if (keys[k] == key) return k;
  // A key outside the list counts as kind 0, the same as Ch.
  return 0;
}

// A text packed straight from the line and the current settings: a text
// record would copy the font name and the text into strings of their own.
TJwwPacking<TJwwEntText>::Packed PackText(int32_t kind, const TJwwWords& w) {
  // CurCn from 1 to 10 selects an entry of TextSizes; any other value takes the size held in
  // CurCnSize.
  const TJwwTextSize& size = Jww.CurCn >= 1 && Jww.CurCn <= 10 ? Jww.TextSizes[Jww.CurCn] : Jww.CurCnSize;
  TJwwAttr attr = CurrentAttr();
  // A text takes its colour from its size, not from the current line colour.
  attr.Lc = size.Color;
  std::array<double, 4> values{};
  for (int k = 0; k < 4; ++k) values[k] = F(w, k + 1);
  const TJwwTextStyleView style{Jww.CurCc, Jww.CurCn, size.Width, size.Height, size.Spacing, Jww.CurFont};
  return TJwwPacking<TJwwEntText>::Pack(attr, kind, style, w[5], values, Jww.Stores);
}

template <size_t N>
void FillValues(std::array<double, N>& values, const TJwwWords& w) {
  // Word 0 is the key, so value k comes from word k + 1.
  for (size_t k = 0; k < N; ++k) values[k] = F(w, static_cast<int>(k) + 1);
}

template <typename T>
void StoreSl(TJwwEntityTable<T>& table, TJwwEntityKind kind, const TJwwWords& w) {
  T e = NewRecord<T>();
  e.Lc10 = Jww.Lc10Value;
  FillValues(e.Values, w);
  Append(table, kind, e);
}

void StoreSc(TJwwEntityTable<TJwwEntSc>& table, TJwwEntityKind kind, const TJwwWords& w) {
  TJwwEntSc e = NewRecord<TJwwEntSc>();
  e.Lc10 = Jww.Lc10Value;
  FillValues(e.Values, w);
  e.IntValue = I(w, 8);
  Append(table, kind, e);
}

}  // namespace

void JwwStoreEntity(TJwwEntityKind kind, const TJwwWords& w) {
  switch (kind) {
    case EntKindCircle: {
      auto e = NewRecord<TJwwEntCircle>();
      e.X = F(w, 1), e.Y = F(w, 2), e.Radius = F(w, 3);
      Append(Jww.EntCircles, kind, e);
      break;
    }
    case EntKindArc: {
      auto e = NewRecord<TJwwEntArc>();
      e.X = F(w, 1), e.Y = F(w, 2), e.Radius = F(w, 3);
      e.StartAngle = F(w, 4), e.EndAngle = F(w, 5), e.Flatness = F(w, 6), e.Tilt = F(w, 7);
      Append(Jww.EntArcs, kind, e);
      break;
    }
    case EntKindText:
      // The text is already packed, so it bypasses Append and the order entry is made here.
      Jww.EntOrder.Append(kind);
      Jww.EntTexts.AppendPacked(PackText(TextKind(w[0]), w));
      break;
    case EntKindPoint: {
      auto e = NewRecord<TJwwEntPoint>();
      e.Attr.Lc = Jww.CurPn;
      e.X = F(w, 1), e.Y = F(w, 2);
      Append(Jww.EntPoints, kind, e);
      break;
    }
    case EntKindMarker: {
      auto e = NewRecord<TJwwEntMarker>();
      e.Attr.Lc = Jww.CurPn;
      e.X = F(w, 1), e.Y = F(w, 2), e.Scale = F(w, 3), e.Angle = F(w, 4);
      e.MarkerKind = I(w, 5);
      Append(Jww.EntMarkers, kind, e);
      break;
    }
    case EntKindDim: {
      // The line that JwwStoreBareLine kept while the group was open; it carries its own
      // attributes, apart from those of the dimension.
      TJwwEntLine line = Jww.DimLine;
      line.PlNo = 0;
      Jww.EntOrder.Append(kind);
      // In the order of a whole record's packing, so the pools number alike.
      const uint32_t attr = Jww.Stores.Intern(CurrentAttr());
      // The short decimals are used when the kept line was read as such, otherwise its doubles.
      const auto packedLine = Jww.DimLineNumbers
                                  ? TJwwPacking<TJwwEntLine>::Pack(line.Attr, 0, *Jww.DimLineNumbers, Jww.Stores)
                                  : TJwwPacking<TJwwEntLine>::Pack(line, Jww.Stores);
      // Kind 2 is the place of Cs in TextKind's list. The text is packed here, after the line,
      // which keeps the pool order.
      Jww.EntDims.AppendPacked({attr, packedLine, PackText(2, w)});
      break;
    }
    case EntKindBlock: {
      auto e = NewRecord<TJwwEntBlk>();
      e.X = F(w, 1), e.Y = F(w, 2);
      e.Name = std::string(w[3]);
      Append(Jww.EntBlocks, kind, e);
      break;
    }
    case EntKindSl4: StoreSl(Jww.EntSl4, kind, w); break;
    case EntKindSl6: StoreSl(Jww.EntSl6, kind, w); break;
    case EntKindSl8: StoreSl(Jww.EntSl8, kind, w); break;
    case EntKindSc: StoreSc(Jww.EntSc, kind, w); break;
    case EntKindSe: StoreSc(Jww.EntSe, kind, w); break;
    case EntKindSo: StoreSl(Jww.EntSo, kind, w); break;
    case EntKindSg: StoreSl(Jww.EntSg, kind, w); break;
    // Returns early because a bare line must leave PlMode and MsgMode as they are; its numbers
    // start at word 0, having no key.
    case EntKindLine: JwwStoreBareLine(w); return;
  }
  // Any keyed entity uses up ZFlags and ends both the PlMode run and an open message group, so
  // bare lines after it are plain drawing lines again.
  Jww.ZFlags = 0;
  Jww.PlMode = false;
  Jww.MsgMode = false;
}

void JwwStoreBareLine(const TJwwWords& w) {
  JwwStoreBareLine(std::array<double, 4>{F(w, 0), F(w, 1), F(w, 2), F(w, 3)});
}

void JwwStoreBareLine(const std::array<double, 4>& xy) {
  TJwwEntLine line = NewRecord<TJwwEntLine>();
  // With PlMode on and PlCount at 3 the line gets number 3; outside that mode, or inside a message
  // group, it gets 0.
  line.PlNo = !Jww.MsgMode && Jww.PlMode ? Jww.PlCount : 0;
  line.X1 = xy[0], line.Y1 = xy[1], line.X2 = xy[2], line.Y2 = xy[3];
  // Within a group the line enters neither the order list nor a table. It waits in DimLine for the
  // dimension, and a further line replaces it.
  if (Jww.MsgMode) {
    Jww.DimLine = line;
    // Without this, short decimals left from an earlier line would be packed in place of these
    // doubles.
    Jww.DimLineNumbers.reset();
  } else {
    Append(Jww.EntLines, EntKindLine, line);
  }
  Jww.ZFlags = 0;
}

void JwwStoreBareLine(const std::array<TShortDecimal, 4>& numbers) {
  if (Jww.MsgMode) {
    JwwStoreBareLine(std::array<double, 4>{ShortDecimalValue(numbers[0]), ShortDecimalValue(numbers[1]),
                                           ShortDecimalValue(numbers[2]), ShortDecimalValue(numbers[3])});
    // Set after the call, since the overload for doubles clears it.
    Jww.DimLineNumbers = numbers;
    return;
  }
  // Follows the same rules as the overload for doubles, but packs the decimals without building a
  // record.
  Jww.EntOrder.Append(EntKindLine);
  Jww.EntLines.AppendPacked(
      TJwwPacking<TJwwEntLine>::Pack(CurrentAttr(), Jww.PlMode ? Jww.PlCount : 0, numbers, Jww.Stores));
  Jww.ZFlags = 0;
}
