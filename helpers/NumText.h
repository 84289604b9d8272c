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

// Lenient real parse: blanks in front, an optional sign, a mantissa whose
// digits are optional on both sides of the point, an optional exponent.
// Gives the double nearest to the text's value; invalid text and values
// beyond the double range give 0, so callers always get a finite number.
double TextToFloat(std::string_view text);

// TextToFloat for a text followed by at least NumberSlack readable bytes,
// whatever their values: the short numbers most files hold are then read a
// word at a time without a byte-by-byte look for their end. Same results.
inline constexpr size_t NumberSlack = 16;
double TextToFloatPadded(std::string_view text);
// The ways TextToFloatPadded can take, chosen once by what the processor
// offers (Ssse3: sixteen bytes in one register; Words: two 8-byte words).
// Each gives the same bits; both are here so that tests can run each one.
enum class TNumberPath { Words, Ssse3 };
bool NumberPathAvailable(TNumberPath path);
double TextToFloatPaddedBy(TNumberPath path, std::string_view text);

// The general number format: 15 significant digits, no trailing zeros,
// scientific notation outside 0.0001 <= |v| < 1E15, "NAN", "INF", "-INF".
std::string FloatToText(double value);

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
