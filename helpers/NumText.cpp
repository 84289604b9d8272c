#include "NumText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// Up to eight significant hex digits form a 32-bit pattern; leading zeros
// do not count. Returns false for no digit, a stray byte or too many digits.
bool ParseHexPattern(std::string_view digits, uint32_t& pattern) {
  if (digits.empty()) return false;
  pattern = 0;
  int significant = 0;
  for (char c : digits) {
    const int v = HexDigitValue(c);
    if (v < 0) return false;
    if (significant > 0 || v != 0) ++significant;
    if (significant > 8) return false;
    pattern = (pattern << 4) | static_cast<uint32_t>(v);
  }
  return true;
}

bool ParseDecimal(std::string_view digits, bool negative, int32_t& value) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (!IsDigit(c)) return false;
  // Accumulate the magnitude in 64 bits, stopping once it cannot fit.
  uint64_t magnitude = 0;
  for (char c : digits) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    if (magnitude > 2147483648ull) return false;
  }
  if (!negative && magnitude > 2147483647ull) return false;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return true;
}

// 10^0 to 10^22: every one of them is exactly a double.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// An exponent's digits saturate far beyond any text's length: past that only
// the sign of the number's magnitude matters.
constexpr int64_t ExponentLimit = int64_t{1} << 40;

// The parts of a number text, as the syntax finds them.
struct TRealText {
  bool negative = false;
  const char* mantissa = nullptr;  // the first digit or point, after the sign
  const char* whole = nullptr;     // the digits before the point
  size_t wholeDigits = 0;
  const char* fraction = nullptr;  // the digits after the point
  size_t fractionDigits = 0;
  uint64_t digits = 0;   // all of them as one number, exact up to 19 digits
  int64_t exponent = 0;  // saturated at +-ExponentLimit
};

// The value of eight digit values (0 to 9, one per byte), the first byte
// being the most significant digit, in three multiplications: the SWAR
// ("SIMD within a register") digit parse of the fast number-parsing work of
// Daniel Lemire and Wojciech Mula, as used in simdjson.
// - v * 10 + (v >> 8) gives each byte 10 times its digit plus the next one,
//   so bytes 0, 2, 4 and 6 hold the two-digit pairs p0 to p3 (at most 99:
//   nothing carries into the next byte).
// - Masking with 0x000000FF000000FF keeps p0 (byte 0) and p2 (byte 4); the
//   factor 100 + 10^6 * 2^32 puts p0 * 10^6 + p2 * 100 in the high half
//   (p2 * 100 moves up from byte 4, p0 * 10^6 is shifted there directly;
//   the rest falls in the low half or beyond 64 bits).
// - After >> 16 the same mask keeps p1 and p3, and 1 + 10^4 * 2^32 puts
//   p1 * 10^4 + p3 in the high half.
// The high half of the sum is p0 p1 p2 p3 as one number below 10^8.
uint64_t EightDigitsValue(uint64_t v) {
  v = v * 10 + (v >> 8);
  const uint64_t pairs = 0x000000FF000000FFu;
  return ((v & pairs) * (100 + (uint64_t{1000000} << 32)) + ((v >> 16) & pairs) * (1 + (uint64_t{10000} << 32))) >> 32;
}

uint64_t LoadEight(const char* p) {
  uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}
uint64_t LoadFour(const char* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr uint64_t EveryByte(uint8_t b) { return 0x0101010101010101u * b; }

// The top bit of every byte of t, a word of digit values, that is no digit
// value (above 9), without a carry from byte to byte: the "determine if a
// word has a byte greater than n" test of Sean Eron Anderson's Bit
// Twiddling Hacks, the low seven bits of each byte plus 127 - 9 reaching
// the top bit for a value above 9, or-ed with the byte's own top bit.
uint64_t NotDigits(uint64_t t) { return (((t & EveryByte(0x7F)) + EveryByte(0x76)) | t) & EveryByte(0x80); }

// The n bytes at p (1 to 16) as the top n of sixteen bytes, the first of
// them lowest, and zeros below them: the last eight bytes in high, the ones
// before in low. Every load lies within the n bytes: two overlapping loads
// of eight or of four, or three single bytes.
void RightAligned(const char* p, size_t n, uint64_t& low, uint64_t& high) {
  low = 0;
  if (n >= 8) {
    high = LoadEight(p + n - 8);
    if (n > 8) low = LoadEight(p) << (8 * (16 - n));
  } else if (n >= 4) {
    high = (LoadFour(p + n - 4) << 32) | (LoadFour(p) << (8 * (8 - n)));
  } else {
    const auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    high = (byte(0) << (8 * (8 - n))) | (byte(n / 2) << (8 * (8 - n + n / 2))) | (byte(n - 1) << 56);
  }
}

// -magnitude when negative, without a branch: magnitude is never below zero
// (nor a NaN), so the sign bit alone differs.
double WithSign(double magnitude, bool negative) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) | (uint64_t{negative} << 63));
}

// Takes the point out of word, eight digit values and one point ('.' ^ '0')
// at the one top bit of others: the digit values below the point move up a
// byte over it, carry coming in at the bottom (the top byte of the word
// below, or 0). The digits after the point are its decimals. False when the
// byte is no point.
[[gnu::always_inline]] inline bool SqueezePoint(uint64_t& word, uint64_t others, uint64_t carry, uint32_t& decimals) {
  const auto shift = static_cast<unsigned>(std::countr_zero(others)) - 7;  // to the point's byte
  if (static_cast<uint8_t>(word >> shift) != ('.' ^ '0')) return false;
  const uint64_t after = (~uint64_t{0} << shift) << 8;
  decimals = 7 - shift / 8;
  word = (word & after) | (((word << 8) | carry) & ~after);
  return true;
}

// The parts of a short decimal (ParseShortDecimal's shape) from its n bytes
// after the minus (1 to 16), as digit values ('0' taken off each) in the top
// n bytes of sixteen, the bytes below them zero: the last eight bytes in
// high, the ones before in low. Checked together, the point squeezed out,
// the digits summed as two halves of eight. Upto8 when n is at most eight:
// low is 0, and the work of the second half is left out.
template <bool Upto8 = false>
[[gnu::always_inline]] inline bool ShortDecimalParts(uint64_t low, uint64_t high, size_t n, TShortDecimal& parts) {
  const uint64_t highOthers = NotDigits(high), lowOthers = NotDigits(low);
  const uint64_t others = highOthers | lowOthers;
  uint32_t fraction = 0;
  if (others != 0) {  // one point, or no number of this shape
    if ((highOthers != 0 && lowOthers != 0) || (others & (others - 1)) != 0 || n == 1) return false;
    if (highOthers != 0) {
      if (!SqueezePoint(high, others, low >> 56, fraction)) return false;
      low <<= 8;
    } else {
      if (!SqueezePoint(low, others, 0, fraction)) return false;
      fraction += 8;
    }
  }
  uint64_t number = EightDigitsValue(high);
  if constexpr (!Upto8) {
    if (n - (others != 0 ? 1 : 0) > 8) number += EightDigitsValue(low) * 100000000;  // digits left in low
    if (number > (uint64_t{1} << 53)) return false;
  }
  parts.Digits = number;
  parts.Decimals = fraction;
  return true;
}

// Clinger's fast path: the digits (at most 2^53) and the power of ten are
// exact doubles, so one division rounds once to the nearest double.
[[gnu::always_inline]] inline double ValueOfParts(const TShortDecimal& parts) {
  return WithSign(static_cast<double>(parts.Digits) / ExactPowersOfTen[parts.Decimals], parts.Negative);
}

// The byte masks that keep the top n bytes of sixteen (n from 1 to 16).
// Without a branch: the minus of half the numbers, and their lengths, follow
// no pattern.
uint64_t KeepHigh(size_t n) { return ~uint64_t{0} << (8 * (8 - std::min<size_t>(n, 8))); }
uint64_t KeepLow(size_t n) { return n > 8 ? ~uint64_t{0} << (8 * (16 - n)) : 0; }

}  // namespace

// The shape drawings hold most: an optional minus, then up to sixteen bytes
// of digits with at most one point among them (at least one digit). The
// bytes are taken at once, without a loop: moved to the top of sixteen
// bytes by bounded loads and turned into digit values, then valued together.
// False, value untouched, for any other text.
bool ParseShortDecimal(std::string_view text, double& value) {
  if constexpr (std::endian::native != std::endian::little || FLT_EVAL_METHOD != 0) return false;
  const bool negative = !text.empty() && text[0] == '-';
  const char* const p = text.data() + (negative ? 1 : 0);
  const size_t n = text.size() - (negative ? 1 : 0);
  if (n == 0 || n > 16) return false;
  uint64_t low = 0, high = 0;
  RightAligned(p, n, low, high);
  // Digit values; the zeros below the text stay zeros.
  high ^= EveryByte('0') & KeepHigh(n);
  low ^= EveryByte('0') & KeepLow(n);
  TShortDecimal parts{0, 0, negative};
  if (!ShortDecimalParts(low, high, n, parts)) return false;
  value = ValueOfParts(parts);
  return true;
}

// The same for several texts in a buffer, each with sixteen readable bytes
// up to its end: two plain loads of eight bytes each take a text's bytes with
// whatever lies before them, which the masks then clear.
namespace {

[[gnu::always_inline]] inline bool ShortDecimalInBuffer(std::string_view text, TShortDecimal& parts) {
  if constexpr (std::endian::native != std::endian::little || FLT_EVAL_METHOD != 0) return false;
  if (text.empty()) return false;
  const bool negative = text[0] == '-';
  const size_t n = text.size() - (negative ? 1 : 0);
  if (n - 1 > 15) return false;  // none, or more than sixteen
  parts.Negative = negative;
  const char* const end = text.data() + text.size();
  const uint64_t high = (LoadEight(end - 8) ^ EveryByte('0')) & KeepHigh(n);
  if (n <= 8) return ShortDecimalParts<true>(0, high, n, parts);
  const uint64_t low = (LoadEight(end - 16) ^ EveryByte('0')) & KeepLow(n);
  return ShortDecimalParts(low, high, n, parts);
}

}  // namespace

bool ParseShortDecimals(const std::string_view* texts, size_t count, TShortDecimal* parts) {
  for (size_t k = 0; k < count; ++k)
    if (!ShortDecimalInBuffer(texts[k], parts[k])) return false;
  return true;
}

double ShortDecimalValue(const TShortDecimal& parts) { return ValueOfParts(parts); }

bool ParseShortDecimalInBuffer(std::string_view text, double& value) {
  TShortDecimal parts;
  if (!ShortDecimalInBuffer(text, parts)) return false;
  value = ValueOfParts(parts);
  return true;
}

namespace {

// Digits from p, added to digits as they come; p moves past them.
size_t TakeDigits(const char*& p, const char* end, uint64_t& digits) {
  const char* const first = p;
  for (; p != end; ++p) {
    const auto digit = static_cast<unsigned char>(*p - '0');
    if (digit > 9) break;
    digits = digits * 10 + digit;  // wraps past 19 digits, which then take the general way
  }
  return static_cast<size_t>(p - first);
}

// True when the whole text follows the real-number syntax. One pass.
bool ScanReal(std::string_view text, TRealText& real) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  if (p != end && (*p == '+' || *p == '-')) real.negative = *p++ == '-';
  real.mantissa = real.whole = p;
  real.wholeDigits = TakeDigits(p, end, real.digits);
  real.fraction = p;
  if (p != end && *p == '.') real.fraction = ++p, real.fractionDigits = TakeDigits(p, end, real.digits);
  if (real.wholeDigits + real.fractionDigits == 0) return false;
  if (p == end) return true;
  if (*p != 'E' && *p != 'e') return false;
  ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || !IsDigit(*p)) return false;
  for (; p != end && IsDigit(*p); ++p)
    if (real.exponent < ExponentLimit) real.exponent = real.exponent * 10 + (*p - '0');
  if (negative) real.exponent = -real.exponent;
  return p == end;
}

// Up to 19 digits and a power of ten within 10^22 are exact doubles, so one
// multiplication or division rounds once to the nearest double (Clinger's
// fast path). False when the number has another shape.
bool ExactReal(const TRealText& real, double& magnitude) {
  if (FLT_EVAL_METHOD != 0 || real.wholeDigits + real.fractionDigits > 19) return false;
  if (real.digits == 0) return magnitude = 0, true;
  const int64_t power = real.exponent - static_cast<int64_t>(real.fractionDigits);
  if (real.digits > (uint64_t{1} << 53) || power < -22 || power > 22) return false;
  const double exact = static_cast<double>(real.digits);
  magnitude = power < 0 ? exact / ExactPowersOfTen[-power] : exact * ExactPowersOfTen[power];
  return true;
}

// Whether a number beyond the double range is 1 or more (it overflowed)
// rather than below 1 (it underflowed, and rightly rounds to 0).
bool AtLeastOne(const TRealText& real) {
  int64_t place = 0;  // the power of ten of the first nonzero digit
  size_t k = 0;
  while (k < real.wholeDigits && real.whole[k] == '0') ++k;
  if (k < real.wholeDigits) {
    place = static_cast<int64_t>(real.wholeDigits - k) - 1;
  } else {
    k = 0;
    while (k < real.fractionDigits && real.fraction[k] == '0') ++k;
    place = -static_cast<int64_t>(k) - 1;
  }
  return place + real.exponent >= 0;
}

}  // namespace

namespace {

// Every text of the syntax, in one pass; out of line, so that the short
// decimals of drawings take no more than their own few steps.
[[gnu::noinline]] bool ParseAnyReal(std::string_view text, double& value) {
  TRealText real;
  if (!ScanReal(text, real)) return false;
  double magnitude = 0;
  if (!ExactReal(real, magnitude)) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(real.mantissa, end, magnitude, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
      if (AtLeastOne(real)) return false;
      magnitude = 0;
    } else if (ec != std::errc() || ptr != end) {
      return false;  // cannot happen: the syntax is from_chars's
    }
  }
  value = real.negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool ParseReal(std::string_view text, double& value) {
  return ParseShortDecimal(text, value) || ParseAnyReal(text, value);
}

int32_t TextToInt(std::string_view text) {
  // Most integers of a drawing are a few plain digits: nine always fit.
  if (!text.empty() && text.size() <= 9) {
    int32_t value = 0;
    size_t k = 0;
    for (; k < text.size() && IsDigit(text[k]); ++k) value = value * 10 + (text[k] - '0');
    if (k == text.size()) return value;
  }
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::string_view rest = text.substr(i);
  size_t prefix = 0;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
    prefix = 1;
  else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
    prefix = 2;
  if (prefix > 0) {
    uint32_t pattern = 0;
    if (!ParseHexPattern(rest.substr(prefix), pattern)) return 0;
    // A minus in front negates the pattern, wrapping like two's complement.
    if (negative) pattern = 0u - pattern;
    return static_cast<int32_t>(pattern);
  }
  int32_t value = 0;
  return ParseDecimal(rest, negative, value) ? value : 0;
}

double TextToFloat(std::string_view text) {
  double value = 0;
  return ParseReal(text, value) ? value : 0;
}

namespace {

// The decimal digits of |value| in the general format's two-step rounding:
// first to 18 significant digits (to nearest, ties to even, by to_chars),
// then to 15 with a half rounded away from zero. Returns the digit count
// (1..15, trailing zeros dropped) and sets exponent so that the magnitude is
// 0.d1...dn x 10^exponent.
int RoundedDigits(double magnitude, std::array<char, 20>& digits, int& exponent) {
  std::array<char, 40> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, 17);
  // buffer holds d.ddddddddddddddddde[+-]xx
  std::array<char, 18> eighteen{};
  eighteen[0] = buffer[0];
  for (int k = 1; k < 18; ++k) eighteen[k] = buffer[k + 1];
  int exp10 = 0;
  const char* e = buffer.data() + 20;  // just after the 'e'
  std::from_chars(e + (*e == '+' ? 1 : 0), result.ptr, exp10);
  exponent = exp10 + 1;

  for (int k = 0; k < 15; ++k) digits[k] = eighteen[k];
  if (eighteen[15] >= '5') {
    int k = 14;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {  // carry into a new first digit: 999...9 became 1000...0
      digits[0] = '1';
      ++exponent;
    }
  }
  int n = 15;
  while (n > 1 && digits[n - 1] == '0') --n;
  return n;
}

}  // namespace

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";

  std::array<char, 20> digits{};
  int exponent = 0;
  const int n = RoundedDigits(std::fabs(value), digits, exponent);

  std::string text;
  if (value < 0) text += '-';
  if (exponent >= -3 && exponent <= 15) {
    if (exponent >= 1) {
      for (int k = 0; k < exponent; ++k) text += k < n ? digits[k] : '0';
      if (n > exponent) {
        text += '.';
        text.append(digits.data() + exponent, static_cast<size_t>(n - exponent));
      }
    } else {
      text += "0.";
      text.append(static_cast<size_t>(-exponent), '0');
      text.append(digits.data(), static_cast<size_t>(n));
    }
  } else {
    text += digits[0];
    if (n > 1) {
      text += '.';
      text.append(digits.data() + 1, static_cast<size_t>(n - 1));
    }
    text += 'E';
    text += IntToText(exponent - 1);
  }
  return text;
}

bool HasFiniteText(double value) {
  double back = 0;
  return std::isfinite(value) && ParseReal(FloatToText(value), back);
}

std::string IntToText(int32_t value) {
  std::array<char, 12> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string IntToHex(int32_t value) {
  std::array<char, 9> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<uint32_t>(value), 16);
  std::string text(buffer.data(), result.ptr);
  for (char& c : text)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

size_t RealNumberLength(std::string_view text) {
  const auto digitsFrom = [text](size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
  };
  size_t end = digitsFrom(0);
  size_t digits = end;
  if (end < text.size() && text[end] == '.') {
    const size_t fractionEnd = digitsFrom(end + 1);
    digits += fractionEnd - end - 1;
    end = fractionEnd;
  }
  if (digits == 0) return 0;
  if (end < text.size() && (text[end] == 'E' || text[end] == 'e')) {
    size_t first = end + 1;
    if (first < text.size() && (text[first] == '+' || text[first] == '-')) ++first;
    const size_t exponentEnd = digitsFrom(first);
    if (exponentEnd > first) end = exponentEnd;
  }
  return end;
}
