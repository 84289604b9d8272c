/*
 * Checks the conversions between numbers and text in two ways: by tables of exact cases, and by
 * comparing random doubles with a slow model that shares no code with the functions under test. In
 * the model, ExactExpansion turns a double into all its decimal digits, RoundTo shortens them
 * twice, and ModelText lays out the result. The parse tests take ParseReal as the reference for
 * the short decimal readers and compare results bit by bit, so that -0 and 0 count as different.
 * The tests share no state, and each random engine has a constant seed.
 */
#include "NumText.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "TestUtil.h"

namespace {

struct TextCase {
  double value;
  const char* text;
};

// The rows sit on the borders of the format. 0.0001 is still written out while 0.00001 becomes
// 1E-5, and 999999999999999 keeps its 15 digits while 999999999999999.7 rounds up to a 16th
// integer digit and so becomes 1E15. Negative zero loses its sign.
TEST(FloatToText, WritesTheGeneralFormat) {
  const TextCase cases[] = {
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-2.5, "-2.5"},
      {100, "100"},
      {123456789012345, "123456789012345"},
      {1e15, "1E15"},
      {12345678901234567.0, "1.23456789012346E16"},
      {0.0001, "0.0001"},
      {0.000123, "0.000123"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {0.1 + 0.2, "0.3"},
      {-0.0, "0"},
      {0.0, "0"},
      {1234.5678, "1234.5678"},
      {-0.00012345, "-0.00012345"},
      {9.9999e-5, "9.9999E-5"},
      {999999999999999.7, "1E15"},
      {999999999999999.0, "999999999999999"},
      {1e-8, "1E-8"},
      {1.01e-8, "1.01E-8"},
      {6.123233995736766e-15, "6.12323399573677E-15"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {std::nan(""), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {0.5, "0.5"},
      {10, "10"},
      {1e14, "100000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value), c.text);
}

// Hexadecimal shows the 32-bit two's complement pattern in capitals without padding, so -1 gives
// FFFFFFFF but 26 gives just 1A.
TEST(IntegerTexts, DecimalAndHexadecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntToText(30000), "30000");
  EXPECT_EQ(IntToHex(0), "0");
  EXPECT_EQ(IntToHex(15), "F");
  EXPECT_EQ(IntToHex(26), "1A");
  EXPECT_EQ(IntToHex(-1), "FFFFFFFF");
  EXPECT_EQ(IntToHex(INT32_MIN), "80000000");
}

// nextafter towards 0 gives the largest double under 1e-8, so the limit is tested to the last bit.
// The -1 row shows that the sign counts: no absolute value is taken.
TEST(Tolerance, IsStrictAgainstTheDoubleNearestTo1e8) {
  EXPECT_FALSE(BelowTolerance(1e-8));
  EXPECT_FALSE(BelowTolerance(TextToFloat("0.00000001")));
  EXPECT_TRUE(BelowTolerance(std::nextafter(1e-8, 0.0)));
  EXPECT_TRUE(BelowTolerance(0.0000000099));
  EXPECT_TRUE(BelowTolerance(-1));
}

// ---- An independent model of the general format ---------------------------
// The exact decimal expansion of a double by big-integer arithmetic, rounded
// to 18 digits (ties to even) and then to 15 (half away from zero).

struct Decimal {
  // 123.4 is held as digits "1234" with exponent 3.
  std::string digits;  // no leading zero
  int exponent = 0;    // value = 0.digits x 10^exponent
};

// Little-endian base-10^9 big integer helpers.
void MultiplySmall(std::vector<uint32_t>& n, uint32_t factor) {
  uint64_t carry = 0;
  for (auto& limb : n) {
    const uint64_t v = static_cast<uint64_t>(limb) * factor + carry;
    limb = static_cast<uint32_t>(v % 1000000000u);
    carry = v / 1000000000u;
  }
  // The carry can be as large as the factor allows, which is more than one limb holds, so this may
  // append two limbs.
  while (carry > 0) {
    n.push_back(static_cast<uint32_t>(carry % 1000000000u));
    carry /= 1000000000u;
  }
}

// Needs at least one limb and no zero limb on top, or the text would start with a zero. Lower
// limbs are padded to nine digits: {5, 12} gives "12" and then "000000005".
std::string ToDecimalString(const std::vector<uint32_t>& n) {
  std::string s = std::to_string(n.back());
  for (size_t i = n.size() - 1; i-- > 0;) {
    std::string limb = std::to_string(n[i]);
    s += std::string(9 - limb.size(), '0') + limb;
  }
  return s;
}

// Writes the value as an odd integer times a power of two. A negative power becomes decimal
// through 2^-k = 5^k / 10^k: 0.375 is 3 x 2^-3, so 3 x 125 = 375 with the point moved by 3, giving
// digits "375" and exponent 0. The argument must be finite and above zero, since the halving loop
// would not end on a zero mantissa.
Decimal ExactExpansion(double magnitude) {
  int e2 = 0;
  const double fraction = std::frexp(magnitude, &e2);  // magnitude = fraction x 2^e2
  // The fraction lies in [0.5, 1) and a double has at most 53 significant bits, so scaling by 2^53
  // gives a whole number and the cast loses nothing.
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64 - 11));
  int shift = e2 - (64 - 11);
  while (mantissa % 2 == 0) mantissa /= 2, ++shift;
  std::vector<uint32_t> n{static_cast<uint32_t>(mantissa % 1000000000u),
                          static_cast<uint32_t>(mantissa / 1000000000u % 1000000000u),
                          static_cast<uint32_t>(mantissa / 1000000000000000000u)};
  while (n.size() > 1 && n.back() == 0) n.pop_back();
  int decimalShift = 0;
  if (shift >= 0) {
    for (int k = 0; k < shift; ++k) MultiplySmall(n, 2);
  } else {
    for (int k = 0; k < -shift; ++k) MultiplySmall(n, 5);
    decimalShift = shift;  // divided by 10^-shift
  }
  Decimal d;
  d.digits = ToDecimalString(n);
  // The digits form an integer, so the point stands after the last one until decimalShift moves it
  // left.
  d.exponent = static_cast<int>(d.digits.size()) + decimalShift;
  return d;
}

// Rounds d to 'count' digits; tiesToEven picks the rounding of exact halves.
Decimal RoundTo(Decimal d, size_t count, bool tiesToEven) {
  // A shorter expansion is already exact and is returned without padding, so callers can't count
  // on getting 'count' digits.
  if (d.digits.size() <= count) return d;
  const char next = d.digits[count];
  // When nothing follows the deciding digit the search starts at the end of the text and finds
  // nothing, which rightly counts as all zeros.
  const bool restZero = d.digits.find_first_not_of('0', count + 1) == std::string::npos;
  std::string kept = d.digits.substr(0, count);
  bool up = next > '5' || (next == '5' && !restZero);
  // An exact half: to even, "25" cut to one digit stays "2" and "35" becomes "4"; away from zero,
  // "25" becomes "3".
  if (next == '5' && restZero) up = tiesToEven ? (kept.back() - '0') % 2 == 1 : true;
  if (up) {
    size_t k = count;
    while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
    // Every kept digit was a 9 and is now 0, so the value gains a place: "9996" with exponent 1
    // cut to three digits becomes "100" with exponent 2, that is 9.996 to 10.0.
    if (k == 0) {
      kept = "1" + kept.substr(0, count - 1);
      ++d.exponent;
    } else {
      ++kept[k - 1];
    }
  }
  d.digits = kept;
  return d;
}

// Takes finite values only. Negative zero equals 0 and leaves by the first line, which also keeps
// zero away from ExactExpansion.
std::string ModelText(double value) {
  if (value == 0) return "0";
  Decimal d = ExactExpansion(std::fabs(value));
  d = RoundTo(RoundTo(d, 18, true), 15, false);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  const int n = static_cast<int>(d.digits.size());
  std::string out = value < 0 ? "-" : "";
  // This exponent is one more than the one printed after E, because the value is 0.digits. So -3
  // stands for 0.0001, the smallest power of ten written out, and 15 for fifteen integer digits.
  if (d.exponent >= -3 && d.exponent <= 15) {
    if (d.exponent <= 0) return out + "0." + std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
    std::string integer = d.digits.substr(0, static_cast<size_t>(std::min(n, d.exponent)));
    // Puts back the zeros stripped above: 100 has digits "1" and exponent 3, so "1" grows to
    // "100".
    integer.resize(static_cast<size_t>(d.exponent), '0');
    out += integer;
    if (n > d.exponent) out += "." + d.digits.substr(static_cast<size_t>(d.exponent));
    return out;
  }
  out += d.digits.substr(0, 1);
  if (n > 1) out += "." + d.digits.substr(1);
  // One digit now stands before the point, so the exponent drops by one: 1.5e-7 has digits "15"
  // and exponent -6 and ends in E-7.
  return out + "E" + std::to_string(d.exponent - 1);
}

// Rounds once, straight to 15 digits. The result is only a key to compare with TwoStepTo15: it has
// no sign and keeps trailing zeros.
std::string DirectTo15(double value) {
  Decimal d = RoundTo(ExactExpansion(std::fabs(value)), 15, false);
  return d.digits + "e" + std::to_string(d.exponent);
}

std::string TwoStepTo15(double value) {
  Decimal d = RoundTo(RoundTo(ExactExpansion(std::fabs(value)), 18, true), 15, false);
  return d.digits + "e" + std::to_string(d.exponent);
}

// Random bits spread the values over the whole exponent range, subnormals included, which a
// uniform choice of values would hardly reach. NaN and the infinities are skipped because the
// model has no expansion for them.
TEST(FloatToText, MatchesTheModelOnRandomBitPatterns) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 4000; ++i) {
    const uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(FloatToText(value), ModelText(value)) << bits;
  }
}

// Integers of up to 11 digits scaled by 10^-20 to 10^20 give short decimals, many with binary
// noise in the last places, on both sides of the switch to the E form.
TEST(FloatToText, MatchesTheModelOnHostLikeNumbers) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> mantissa(-99999999999, 99999999999);
  std::uniform_int_distribution<int> scale(-20, 20);
  for (int i = 0; i < 4000; ++i) {
    const double value = static_cast<double>(mantissa(random)) * std::pow(10.0, scale(random));
    ASSERT_EQ(FloatToText(value), ModelText(value)) << value;
  }
}

TEST(FloatToText, RoundsTwiceWhereThatDiffersFromOnce) {
  // Numbers just below a half at the 16th digit: rounding to 18 digits first
  // lifts them to the half, which then rounds up.
  std::mt19937_64 random(42);
  std::uniform_int_distribution<int64_t> digits(100000000000000, 999999999999999);
  int differing = 0;
  for (int i = 0; i < 3000 && differing < 200; ++i) {
    // Digits 16 to 20 are 49999. Rounding to 18 digits turns 499|99 into 500, an exact half that
    // then lifts the 15th digit; rounding once sees only the 4 and goes down.
    const std::string text = std::to_string(digits(random)) + "49999" + "E" + std::to_string(i % 40 - 20);
    const double value = TextToFloat(text);
    // The nearest double can lie further from the half than the text does, and then both ways
    // agree and the draw proves nothing.
    if (DirectTo15(value) == TwoStepTo15(value)) continue;
    ++differing;
    ASSERT_EQ(FloatToText(value), ModelText(value)) << text;
  }
  // Without this the test would pass even if no draw had told the two ways apart.
  EXPECT_GT(differing, 0);
}

TEST(FloatToText, RoundTripsThroughTextToFloat) {
  // A text of at most 15 digits reads back to a double whose text is the same.
  std::mt19937_64 random(3);
  for (int i = 0; i < 2000; ++i) {
    uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = FloatToText(value);
    // Texts are compared, not values, as 15 digits don't always identify one double.
    ASSERT_EQ(FloatToText(TextToFloat(text)), text);
  }
}

// Only the few largest doubles round, in 15 digits, beyond the double range.
TEST(FloatToText, HasFiniteTextUpToTheLargestDoublesThatRoundBack) {
  // In 15 digits this value rounds up to 1.79769313486232E308, which is above the double range, so
  // its text can't be read back as a finite number.
  const double largest = std::numeric_limits<double>::max();
  const struct {
    double value;
    bool finite;
  } cases[] = {
      {0, true},
      {-1e-320, true},
      {1.797693134862315e308, true},  // 1.79769313486231E308
      {-1.7976931348623149e308, true},
      {std::nextafter(largest, 0.0), false},  // 1.79769313486232E308
      {largest, false},
      {-largest, false},
      {std::numeric_limits<double>::infinity(), false},
      {std::nan(""), false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasFiniteText(c.value), c.finite) << FloatToText(c.value);
}

// ---- The strict parse ------------------------------------------------------
// ParseReal refuses what TextToFloat reads as 0 for being no number or
// beyond the double range, and takes a value that underflows as 0.

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ParseReal, TakesTheWholeTextOrRefusesIt) {
  // A marker that no row expects, to show that a refused text leaves the caller's variable as it
  // was.
  constexpr double Untouched = -98765.4321;
  const struct {
    const char* text;
    bool valid;
    double value;
  } cases[] = {
      {"", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"E5", false, 0},
      {".E5", false, 0},
      {"1E", false, 0},
      {"1e+", false, 0},
      {"1 ", false, 0},
      {"\t1", false, 0},
      {"1.2.3", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"1E309", false, 0},
      {"-1E309", false, 0},
      {"1.8E308", false, 0},
      {"0.0000000001E319", false, 0},
      {"1E99999999999999999999", false, 0},
      {"1", true, 1},
      {"  -2.5", true, -2.5},
      {"+.5", true, 0.5},
      {"5.", true, 5},
      {"-0", true, -0.0},
      {"0E99999999999999999999", true, 0},
      {"1.7976931348623157E308", true, 1.7976931348623157E308},
      {"1E-400", true, 0},
      {"-1E-400", true, -0.0},
      {"1E-99999999999999999999", true, 0},
      {"100000000000000000000000E-400", true, 0},
      {"4.9E-324", true, 4.9E-324},
      {"1234.5678", true, 1234.5678},
      {"12345678901234567890123", true, 12345678901234567890123.0},
      {"9007199254740993", true, 9007199254740992.0},
  };
  for (const auto& c : cases) {
    double value = Untouched;
    EXPECT_EQ(ParseReal(c.text, value), c.valid) << c.text;
    // Compared by bits, since == would accept 0 where "-0" or "-1E-400" must give negative zero.
    EXPECT_TRUE(SameBits(value, c.valid ? c.value : Untouched)) << c.text << " gave " << value;
    EXPECT_TRUE(SameBits(TextToFloat(c.text), c.valid ? c.value : 0)) << c.text;
  }
}

// The short decimals read from a buffer, with digits, a point and a minus
// just before each text, which must not count: the same bits as ParseReal
// for the shape, a refusal (to the general way) for any other text.
TEST(ParseShortDecimals, ReadTheTextAloneFromTheBuffer) {
  // The last rows accepted are at the limits: 9007199254740992 is 2^53 and passes while the next
  // integer is refused, and a text of 17 characters passes while one of 18 is refused even though
  // its digits stay below 2^53.
  const struct {
    const char* text;
    bool shortShape;
  } cases[] = {
      {"0", true},
      {"-0", true},
      {"7", true},
      {"-7.5", true},
      {"12345678", true},
      {"-12345678", true},
      {"1234.567", true},
      {"123456789", true},
      {"1234.5678", true},
      {"-1234.5678", true},
      {".5", true},
      {"-.5", true},
      {"5.", true},
      {"1234567.", true},
      {".1234567", true},
      {"12345678.", true},
      {".12345678", true},
      {"1234567890123456", true},
      {"-12345678901234.5", true},
      {"-123456789012345.6", false},
      {"9007199254740992", true},
      {"9007199254740993", false},
      {"12345678901234567", false},
      {"", false},
      {"-", false},
      {".", false},
      {"-.", false},
      {"1.2.3", false},
      {"--1", false},
      {"1-", false},
      {"+1", false},
      {"1e5", false},
      {"1 2", false},
      {"x", false},
      {"12345678x", false},
      {"1\x80", false},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    const std::string buffer = "-9.9.9-9999999999" + text + "9.-";  // bytes before and after
    // 17 is the length of the prefix in the line above, so the two must change together.
    const std::string_view inBuffer(buffer.data() + 17, text.size());
    double expected = 0;
    const bool parsed = ParseReal(text, expected);
    double one = -1;
    TShortDecimal many[2];
    // The batch gives one answer for all its texts, so both entries are the same text and the
    // answer must match that of the single reader.
    const std::string_view twice[2] = {inBuffer, inBuffer};
    EXPECT_EQ(ParseShortDecimalInBuffer(inBuffer, one), c.shortShape) << text;
    EXPECT_EQ(ParseShortDecimals(twice, 2, many), c.shortShape) << text;
    // Refused rows stop here because ParseReal may still accept them, as it does "+1" and "1e5".
    if (!c.shortShape) continue;
    EXPECT_TRUE(parsed) << text;
    EXPECT_TRUE(SameBits(one, expected) && SameBits(ShortDecimalValue(many[0]), expected) &&
                SameBits(ShortDecimalValue(many[1]), expected))
        << text;
    double direct = -1;
    EXPECT_TRUE(ParseShortDecimal(text, direct) && SameBits(direct, expected)) << text;
  }
}

}  // namespace
