// Every conversion between numbers and their text lives here, built on
// std::from_chars / std::to_chars so that no locale can change a digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Lenient integer parse: blanks in front, an optional sign, then decimal
// digits or a hexadecimal number ("$", "x", "X" or "0x" prefix). Any other
// text, or a value outside 32 bits, gives 0.
int32_t TextToInt(std::string_view text);

// Strict real parse: the whole text is blanks in front, an optional sign, a
// mantissa of digits with an optional point and digits (at least one digit
// in all), and an optional exponent (E or e, an optional sign, at least one
// digit). True, with the double nearest to the text's value (a value too
// small for a double rounds to 0); false, with value untouched, for any
// other text and for a value beyond the double range.
bool ParseReal(std::string_view text, double& value);

// ParseReal's fast path alone: an optional minus, then up to sixteen bytes of
// digits with at most one point among them (at least one digit). True, with
// ParseReal's value, for such a text; false, value untouched, for any other
// (which ParseReal may still take).
bool ParseShortDecimal(std::string_view text, double& value);
// A short decimal by its parts: Digits / 10^Decimals, negated when
// Negative, rounded once, is the value ParseShortDecimal gives.
struct TShortDecimal {
  uint64_t Digits = 0;    // at most 2^53
  uint32_t Decimals = 0;  // the digits after the point, at most 15
  bool Negative = false;
};
// The parts of count texts that lie in a buffer with at least sixteen
// readable bytes up to each text's end (bytes before a text are read and
// ignored). False as soon as a text has another shape; the parts before it
// are then written.
bool ParseShortDecimals(const std::string_view* texts, size_t count, TShortDecimal* parts);
double ShortDecimalValue(const TShortDecimal& parts);
// The same for one text.
bool ParseShortDecimalInBuffer(std::string_view text, double& value);

// Lenient real parse: ParseReal's value, 0 where ParseReal refuses the text,
// so callers always get a finite number.
double TextToFloat(std::string_view text);

// The general number format: 15 significant digits, no trailing zeros,
// scientific notation outside 0.0001 <= |v| < 1E15, "NAN", "INF", "-INF".
std::string FloatToText(double value);
// True when FloatToText's text of value reads back as a number: false for
// "NAN", "INF" and for the largest doubles, whose 15 digits round beyond
// the double range ("1.79769313486232E308").
bool HasFiniteText(double value);

// Decimal text of a 32-bit integer ("-" when negative).
std::string IntToText(int32_t value);

// Hexadecimal text of the 32-bit pattern, capital letters, no prefix.
std::string IntToHex(int32_t value);

// The value of one hexadecimal digit (0-9, A-F, a-f), -1 for any other byte.
inline constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The geometry tolerance, the double nearest to 1e-8: a value is below it
// when it is strictly smaller, so a typed 0.00000001 is a real length. A
// wider type compares with this double as it is (it holds it exactly).
inline constexpr double GeometryTolerance = 1e-8;
inline bool BelowTolerance(double value) { return value < GeometryTolerance; }

// The length of the longest number of TextToFloat's syntax at the start of
// text, without blanks or sign: digits, an optional point and digits (at least
// one digit in all), then an exponent only when it is whole ("2E" is the
// number 2 and a stray "E"). 0 when the text does not start with a number.
size_t RealNumberLength(std::string_view text);
