// The packed forms of the entity records, and the hashes and keys of the
// values the pools keep.
#include "JwwPacking.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "JwwHashing.h"

namespace {

// FNV-1a over the bytes: attribute blocks and styles differ in few bits.
size_t HashBytes(const void* data, size_t size, uint64_t hash = JwwFnvOffsetBasis) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * JwwFnvPrime;
  // Multiplying carries bits upward only, so the low bits of the product know nothing of the high
  // ones; the shift brings those down before the pool takes the low bits.
  return static_cast<size_t>(hash ^ (hash >> 29));
}

}  // namespace

// Seven small numbers: each multiplied by its own odd constant
// (JwwFieldMultipliers), the high half folded down, as the pool takes the
// low bits.
size_t JwwHash(const TJwwAttr& a) {
  const auto& m = JwwFieldMultipliers;
  // The cast through uint32_t keeps a negative field to 32 bits instead of extending its sign over
  // the high half. A field of 0 adds nothing, and separate multipliers keep the same value in two
  // different fields apart.
  const uint64_t h = (uint64_t(uint32_t(a.HpNo)) * m[0]) ^ (uint64_t(uint32_t(a.Lg)) * m[1]) ^
                     (uint64_t(uint32_t(a.Ly)) * m[2]) ^ (uint64_t(uint32_t(a.Lc)) * m[3]) ^
                     (uint64_t(uint32_t(a.Lt)) * m[4]) ^ (uint64_t(uint32_t(a.Lw)) * m[5]) ^
                     (uint64_t(uint32_t(a.ZFlags)) * m[6]);
  return static_cast<size_t>(h ^ (h >> 31) ^ (h >> 47));
}

namespace {

// The bits of each field in a block's key, in the block's order: reference
// point numbers up to 127, the layer group and layer, colours up to 511,
// line types up to 63, widths up to 4095 (1/100 mm), the five z flags.
// With the bit above them all, they fill JwwKeyBits.
constexpr std::array<unsigned, 7> AttrKeyBits = {7, 4, 4, 9, 6, 12, 5};
// 7 + 4 + 4 + 9 + 6 + 12 + 5 is 47, and the marker bit makes 48. Widening a field means narrowing
// another or changing JwwKeyBits.
static_assert(1 + std::accumulate(AttrKeyBits.begin(), AttrKeyBits.end(), 0u) == JwwKeyBits);

}  // namespace

// Unlike the hash, the key is exact: two blocks with the same key are equal, unless it is
// JwwUnkeyed. The leading 1 ends up in bit 47, so a block of zeros still has a nonzero key. With
// only Lc and Lt at 1, the key is 2^47 + 2^23 + 2^17.
uint64_t JwwKey(const TJwwAttr& a) {
  const std::array<int32_t, 7> fields = {a.HpNo, a.Lg, a.Ly, a.Lc, a.Lt, a.Lw, a.ZFlags};
  uint64_t key = 1;
  for (size_t k = 0; k < fields.size(); ++k) {
    const auto field = static_cast<uint32_t>(fields[k]);
    // A colour of 511 passes, 512 leaves a bit after the shift by 9. A negative field is a huge
    // unsigned number here and fails as well.
    if (field >> AttrKeyBits[k] != 0) return JwwUnkeyed;
    key = key << AttrKeyBits[k] | field;
  }
  return key;
}

// The numbers are copied into arrays so that no padding bytes of the struct get into the hash.
// Their two hashes together seed the one over the font name.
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

// DigitsOf tests its digits with the same conversion that Unpack uses, so a form that passes the
// test gives the same bits back later.
double ValueOfDigits(uint32_t digits, uint32_t decimals, bool negative) {
  return ShortDecimalValue(TShortDecimal{digits, decimals, negative});
}

// The fewest decimals whose digits, within 32 bits, give the magnitude
// back; false when there are none.
bool DigitsOf(double magnitude, uint32_t& digits, uint32_t& decimals) {
  // 12.5 fails at k = 0 and gives 125 with one decimal at k = 1. A third gets as far as
  // 3333333333.3 at k = 10, is never whole, and leaves at k = 11, past 32 bits.
  for (uint32_t k = 0; k <= TLinePacking::MaxDecimals; ++k) {
    const double scaled = magnitude * PowersOfTen[k];
    // This also guards the cast below, which is undefined for a value out of range. More decimals
    // only make the number larger, so the search can end here.
    if (!(scaled <= UINT32_MAX)) return false;  // a NaN as well
    const auto whole = static_cast<uint32_t>(scaled);
    // The product is rounded and can come out whole by accident; only rebuilding the value and
    // comparing its bits settles it.
    if (whole == scaled && Bits(ValueOfDigits(whole, k, false)) == Bits(magnitude))
      return digits = whole, decimals = k, true;
  }
  return false;
}

// The fallback for a line whose numbers do not all fit: the doubles go whole into LineNumbers, and
// Digits[0] holds their index there instead of a digit string.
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
    // signbit also sees the minus of -0.0, which a test for < 0 would miss.
    const bool negative = std::signbit(numbers[k]);
    uint32_t decimals = 0;
    if (!DigitsOf(std::fabs(numbers[k]), packed.Digits[k], decimals))
      return NumbersBeside(packed.Attr, line.PlNo, numbers, stores);
    // Number k has its decimals in bits 4k to 4k + 3 and its sign in bit 16 + k. For 12.5, -3, 0
    // and 0.25 the digits are 125, 3, 0 and 25, and Form is 0x22001.
    packed.Form |= decimals << (4 * k) | uint32_t{negative} << (16 + k);
  }
  return packed;
}

// Takes the digits as given, without the search in DigitsOf. One value can therefore have two
// packed forms, such as 150 with two decimals here and 15 with one above, so packed lines cannot
// be compared for equal values.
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
    // Decimals must be at most 15: a larger count would run into the next number's four bits.
    packed.Form |= numbers[k].Decimals << (4 * k) | uint32_t{numbers[k].Negative} << (16 + k);
  }
  return packed;
}

TJwwEntLine TLinePacking::Unpack(const Packed& p, const TJwwEntityStores& stores) {
  TJwwEntLine line{stores.Attrs[p.Attr], p.PlNo, 0, 0, 0, 0};
  std::array<double, 4> numbers;
  // Form has to be looked at first, since it decides whether Digits[0] is a place or digits.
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

// The look of the text goes to the style pool and its characters to the byte store; the record
// keeps only numbers, the place and the length. The length is cut to 32 bits, so a text must stay
// below 4 GiB.
TJwwPacking<TJwwEntText>::Packed TJwwPacking<TJwwEntText>::Pack(const TJwwAttr& attr, int32_t kind,
                                                                const TJwwTextStyleView& style, std::string_view text,
                                                                const std::array<double, 4>& values,
                                                                TJwwEntityStores& stores) {
  const uint32_t styleNumber = stores.Intern(style);
  return Packed{stores.Intern(attr),    styleNumber, kind, static_cast<uint32_t>(text.size()),
                stores.Bytes.Add(text), values};
}

// The stores must be the ones the record was packed with, as its numbers are indexes into them.
// The initializers go by position and must follow the order of TJwwEntText's members.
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

// The dimension, its line and its text each intern their own attributes, so the three may differ.
// A line with long numbers puts them in the same LineNumbers as plain lines do.
TJwwPacking<TJwwEntDim>::Packed TJwwPacking<TJwwEntDim>::Pack(const TJwwEntDim& d, TJwwEntityStores& stores) {
  return Packed{stores.Intern(d.Attr), TJwwPacking<TJwwEntLine>::Pack(d.Line, stores),
                TJwwPacking<TJwwEntText>::Pack(d.DimText, stores)};
}

TJwwEntDim TJwwPacking<TJwwEntDim>::Unpack(const Packed& p, const TJwwEntityStores& stores) {
  return TJwwEntDim{stores.Attrs[p.Attr], TJwwPacking<TJwwEntLine>::Unpack(p.Line, stores),
                    TJwwPacking<TJwwEntText>::Unpack(p.DimText, stores)};
}
