#include "JwwEntities.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "JwwKeys.h"
#include "MyFunc.h"

namespace {

double F(const TJwwWords& w, int k) { return w.Number(k); }
int32_t I(const TJwwWords& w, int k) { return TextToInt(w[k]); }

TJwwAttr CurrentAttr() { return TJwwAttr{Jww.HpNo, Jww.CurLg, Jww.CurLy, Jww.CurLc, Jww.CurLt, Jww.CurLw, Jww.ZFlags}; }

template <typename T>
T NewRecord() {
  T record{};
  record.Attr = CurrentAttr();
  return record;
}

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
  return 0;
}

// A text packed straight from the line and the current settings: a text
// record would copy the font name and the text into strings of their own.
TJwwPacking<TJwwEntText>::Packed PackText(int32_t kind, const TJwwWords& w) {
  const TJwwTextSize& size = Jww.CurCn >= 1 && Jww.CurCn <= 10 ? Jww.TextSizes[Jww.CurCn] : Jww.CurCnSize;
  TJwwAttr attr = CurrentAttr();
  attr.Lc = size.Color;
  std::array<double, 4> values{};
  for (int k = 0; k < 4; ++k) values[k] = F(w, k + 1);
  const TJwwTextStyleView style{Jww.CurCc, Jww.CurCn, size.Width, size.Height, size.Spacing, Jww.CurFont};
  return TJwwPacking<TJwwEntText>::Pack(attr, kind, style, w[5], values, Jww.Stores);
}

template <size_t N>
void FillValues(std::array<double, N>& values, const TJwwWords& w) {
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
      TJwwEntLine line = Jww.DimLine;
      line.PlNo = 0;
      Jww.EntOrder.Append(kind);
      // In the order of a whole record's packing, so the pools number alike.
      const uint32_t attr = Jww.Stores.Intern(CurrentAttr());
      const auto packedLine = Jww.DimLineNumbers
                                  ? TJwwPacking<TJwwEntLine>::Pack(line.Attr, 0, *Jww.DimLineNumbers, Jww.Stores)
                                  : TJwwPacking<TJwwEntLine>::Pack(line, Jww.Stores);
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
    case EntKindLine: JwwStoreBareLine(w); return;
  }
  Jww.ZFlags = 0;
  Jww.PlMode = false;
  Jww.MsgMode = false;
}

void JwwStoreBareLine(const TJwwWords& w) {
  JwwStoreBareLine(std::array<double, 4>{F(w, 0), F(w, 1), F(w, 2), F(w, 3)});
}

void JwwStoreBareLine(const std::array<double, 4>& xy) {
  TJwwEntLine line = NewRecord<TJwwEntLine>();
  line.PlNo = !Jww.MsgMode && Jww.PlMode ? Jww.PlCount : 0;
  line.X1 = xy[0], line.Y1 = xy[1], line.X2 = xy[2], line.Y2 = xy[3];
  if (Jww.MsgMode) {
    Jww.DimLine = line;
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
    Jww.DimLineNumbers = numbers;
    return;
  }
  Jww.EntOrder.Append(EntKindLine);
  Jww.EntLines.AppendPacked(
      TJwwPacking<TJwwEntLine>::Pack(CurrentAttr(), Jww.PlMode ? Jww.PlCount : 0, numbers, Jww.Stores));
  Jww.ZFlags = 0;
}

// ---- The compact form --------------------------------------------------------

namespace {

// FNV-1a over the bytes: attribute blocks and styles differ in few bits.
size_t HashBytes(const void* data, size_t size, uint64_t hash = 14695981039346656037u) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
  return static_cast<size_t>(hash ^ (hash >> 29));
}

}  // namespace

// Seven small numbers: each multiplied by its own odd constant, the high
// half folded down, as the pool takes the low bits.
size_t JwwHash(const TJwwAttr& a) {
  const uint64_t h =
      (uint64_t(uint32_t(a.HpNo)) * 0x9E3779B97F4A7C15u) ^ (uint64_t(uint32_t(a.Lg)) * 0xC2B2AE3D27D4EB4Fu) ^
      (uint64_t(uint32_t(a.Ly)) * 0x165667B19E3779F9u) ^ (uint64_t(uint32_t(a.Lc)) * 0xD6E8FEB86659FD93u) ^
      (uint64_t(uint32_t(a.Lt)) * 0xFF51AFD7ED558CCDu) ^ (uint64_t(uint32_t(a.Lw)) * 0xC4CEB9FE1A85EC53u) ^
      (uint64_t(uint32_t(a.ZFlags)) * 0x27D4EB2F165667C5u);
  return static_cast<size_t>(h ^ (h >> 31) ^ (h >> 47));
}

namespace {

// The bits of each field in a block's key, in the block's order: reference
// point numbers up to 127, the layer group and layer, colours up to 511,
// line types up to 63, widths up to 4095 (1/100 mm), the five z flags.
// With the bit above them all, they fill JwwKeyBits.
constexpr std::array<unsigned, 7> AttrKeyBits = {7, 4, 4, 9, 6, 12, 5};
static_assert(1 + std::accumulate(AttrKeyBits.begin(), AttrKeyBits.end(), 0u) == JwwKeyBits);

}  // namespace

uint64_t JwwKey(const TJwwAttr& a) {
  const std::array<int32_t, 7> fields = {a.HpNo, a.Lg, a.Ly, a.Lc, a.Lt, a.Lw, a.ZFlags};
  uint64_t key = 1;
  for (size_t k = 0; k < fields.size(); ++k) {
    const auto field = static_cast<uint32_t>(fields[k]);
    if (field >> AttrKeyBits[k] != 0) return JwwUnkeyed;
    key = key << AttrKeyBits[k] | field;
  }
  return key;
}

size_t JwwHash(const TJwwTextStyle& s) {
  const std::array<double, 3> sizes{s.Width, s.Height, s.Spacing};
  const std::array<int32_t, 2> numbers{s.Cc, s.Cn};
  return HashBytes(s.FontName.data(), s.FontName.size(),
                   HashBytes(sizes.data(), sizeof sizes) ^ HashBytes(numbers.data(), sizeof numbers));
}

namespace {

using TLinePacking = TJwwPacking<TJwwEntLine>;

// 10^0 to 10^15, each exactly a double.
constexpr std::array<double, TLinePacking::MaxDecimals + 1> PowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

double ValueOfDigits(uint32_t digits, uint32_t decimals, bool negative) {
  return ShortDecimalValue(TShortDecimal{digits, decimals, negative});
}

// The fewest decimals whose digits, within 32 bits, give the magnitude
// back; false when there are none.
bool DigitsOf(double magnitude, uint32_t& digits, uint32_t& decimals) {
  for (uint32_t k = 0; k <= TLinePacking::MaxDecimals; ++k) {
    const double scaled = magnitude * PowersOfTen[k];
    if (!(scaled <= UINT32_MAX)) return false;  // a NaN as well
    const auto whole = static_cast<uint32_t>(scaled);
    if (whole == scaled && Bits(ValueOfDigits(whole, k, false)) == Bits(magnitude))
      return digits = whole, decimals = k, true;
  }
  return false;
}

TLinePacking::Packed NumbersBeside(uint32_t attr, int32_t plNo, const std::array<double, 4>& numbers,
                                   TJwwEntityStores& stores) {
  const auto place = static_cast<uint32_t>(stores.LineNumbers.size());
  stores.LineNumbers.push_back(numbers);
  return {attr, plNo, {place, 0, 0, 0}, TLinePacking::Beside};
}

}  // namespace

TLinePacking::Packed TLinePacking::Pack(const TJwwEntLine& line, TJwwEntityStores& stores) {
  const std::array<double, 4> numbers{line.X1, line.Y1, line.X2, line.Y2};
  Packed packed{stores.Intern(line.Attr), line.PlNo, {}, 0};
  for (uint32_t k = 0; k < 4; ++k) {
    const bool negative = std::signbit(numbers[k]);
    uint32_t decimals = 0;
    if (!DigitsOf(std::fabs(numbers[k]), packed.Digits[k], decimals))
      return NumbersBeside(packed.Attr, line.PlNo, numbers, stores);
    packed.Form |= decimals << (4 * k) | uint32_t{negative} << (16 + k);
  }
  return packed;
}

TLinePacking::Packed TLinePacking::Pack(const TJwwAttr& attr, int32_t plNo, const std::array<TShortDecimal, 4>& numbers,
                                        TJwwEntityStores& stores) {
  const uint32_t attrNumber = stores.Intern(attr);
  if (((numbers[0].Digits | numbers[1].Digits | numbers[2].Digits | numbers[3].Digits) >> 32) != 0) {
    const std::array<double, 4> values{ShortDecimalValue(numbers[0]), ShortDecimalValue(numbers[1]),
                                       ShortDecimalValue(numbers[2]), ShortDecimalValue(numbers[3])};
    return NumbersBeside(attrNumber, plNo, values, stores);
  }
  Packed packed{attrNumber, plNo, {}, 0};
  for (uint32_t k = 0; k < 4; ++k) {
    packed.Digits[k] = static_cast<uint32_t>(numbers[k].Digits);
    packed.Form |= numbers[k].Decimals << (4 * k) | uint32_t{numbers[k].Negative} << (16 + k);
  }
  return packed;
}

TJwwEntLine TLinePacking::Unpack(const Packed& p, const TJwwEntityStores& stores) {
  TJwwEntLine line{stores.Attrs[p.Attr], p.PlNo, 0, 0, 0, 0};
  std::array<double, 4> numbers;
  if (p.Form == Beside) {
    numbers = stores.LineNumbers[p.Digits[0]];
  } else {
    for (uint32_t k = 0; k < 4; ++k)
      numbers[k] = ValueOfDigits(p.Digits[k], (p.Form >> (4 * k)) & 0xF, ((p.Form >> (16 + k)) & 1) != 0);
  }
  line.X1 = numbers[0], line.Y1 = numbers[1], line.X2 = numbers[2], line.Y2 = numbers[3];
  return line;
}

TJwwPacking<TJwwEntText>::Packed TJwwPacking<TJwwEntText>::Pack(const TJwwEntText& t, TJwwEntityStores& stores) {
  return Pack(t.Attr, t.Kind, TJwwTextStyleView{t.Cc, t.Cn, t.Width, t.Height, t.Spacing, t.FontName}, t.Text, t.Values,
              stores);
}

TJwwPacking<TJwwEntText>::Packed TJwwPacking<TJwwEntText>::Pack(const TJwwAttr& attr, int32_t kind,
                                                                const TJwwTextStyleView& style, std::string_view text,
                                                                const std::array<double, 4>& values,
                                                                TJwwEntityStores& stores) {
  const uint32_t styleNumber = stores.Intern(style);
  return Packed{stores.Intern(attr),    styleNumber, kind, static_cast<uint32_t>(text.size()),
                stores.Bytes.Add(text), values};
}

TJwwEntText TJwwPacking<TJwwEntText>::Unpack(const Packed& p, const TJwwEntityStores& stores) {
  const TJwwTextStyle& s = stores.TextStyles[p.Style];
  return TJwwEntText{stores.Attrs[p.Attr],
                     p.Kind,
                     s.Cc,
                     s.Cn,
                     s.Width,
                     s.Height,
                     s.Spacing,
                     p.Values,
                     s.FontName,
                     std::string(stores.Bytes.View(p.Place, p.Length))};
}

TJwwPacking<TJwwEntBlk>::Packed TJwwPacking<TJwwEntBlk>::Pack(const TJwwEntBlk& b, TJwwEntityStores& stores) {
  return Packed{stores.Intern(b.Attr), static_cast<uint32_t>(b.Name.size()), stores.Bytes.Add(b.Name), b.X, b.Y};
}

TJwwEntBlk TJwwPacking<TJwwEntBlk>::Unpack(const Packed& p, const TJwwEntityStores& stores) {
  return TJwwEntBlk{stores.Attrs[p.Attr], p.X, p.Y, std::string(stores.Bytes.View(p.Place, p.Length))};
}

TJwwPacking<TJwwEntDim>::Packed TJwwPacking<TJwwEntDim>::Pack(const TJwwEntDim& d, TJwwEntityStores& stores) {
  return Packed{stores.Intern(d.Attr), TJwwPacking<TJwwEntLine>::Pack(d.Line, stores),
                TJwwPacking<TJwwEntText>::Pack(d.DimText, stores)};
}

TJwwEntDim TJwwPacking<TJwwEntDim>::Unpack(const Packed& p, const TJwwEntityStores& stores) {
  return TJwwEntDim{stores.Attrs[p.Attr], TJwwPacking<TJwwEntLine>::Unpack(p.Line, stores),
                    TJwwPacking<TJwwEntText>::Unpack(p.DimText, stores)};
}

void TJwwOrderList::Append(int32_t kind) {
  if (kinds_.size() % Checkpoint == 0) checkpoints_.push_back(counts_);
  kinds_.push_back(static_cast<uint8_t>(kind));
  ++counts_[static_cast<size_t>(kind)];
}

TJwwOrder TJwwOrderList::operator[](size_t i) const {
  TCounts counts = checkpoints_[i / Checkpoint];
  for (size_t k = i / Checkpoint * Checkpoint; k < i; ++k) ++counts[kinds_[k]];
  return TJwwOrder{kinds_[i], counts[kinds_[i]]};
}

TJwwOrder TJwwOrderList::at(size_t i) const {
  if (i >= size()) throw std::out_of_range("TJwwOrderList");
  return (*this)[i];
}
