#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "MyFunc.h"
#include "TestUtil.h"
#include "Utf8.h"

namespace {

struct IntCase {
  const char* text;
  int32_t expected;
};

TEST(TextToInt, ReadsTheIntegerSyntax) {
  const IntCase cases[] = {
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"$", 0},
      {"12 ", 0},
      {"1.5", 0},
      {"2147483648", 0},
      {" 12", 12},
      {"   -3", -3},
      {"+7", 7},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483649", 0},
      {"$1F", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$100000000", 0},
      {"$00000000FF", 255},
      {"00012", 12},
      {"0", 0},
      {"12a", 0},
      {"a12", 0},
      {"\t12", 0},
      {"1 2", 0},
      {"-$10", -16},
      {"$", 0},
      {"0x", 0},
      {"$G", 0},
      {"99999999999999999999", 0},
      {"- 1", 0},
      {"--1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << '"' << c.text << '"';
}

struct FloatCase {
  const char* text;
  double expected;
};

TEST(TextToFloat, ReadsTheRealSyntax) {
  const FloatCase cases[] = {
      {"", 0},
      {"1.5E3", 1500},
      {"1.5e3", 1500},
      {" -0.25", -0.25},
      {"1.", 1},
      {".5", 0.5},
      {".", 0},
      {"1E", 0},
      {"1,5", 0},
      {"1.2.3", 0},
      {"$10", 0},
      {"+2", 2},
      {"-", 0},
      {"+", 0},
      {"E5", 0},
      {"1e+2", 100},
      {"1e-2", 0.01},
      {"2 ", 0},
      {"inf", 0},
      {"nan", 0},
      {"0x10", 0},
      {"1_000", 0},
      {"  3", 3},
      {"\t3", 0},
      {"1E400", 0},
      {"-1E400", 0},
      {"1E-400", 0},
      {"4.9E-324", 4.9E-324},
      {"-.5e1", -5},
      // bytes next to digits, four at a time and alone
      {"12\xB9"
       "5",
       0},
      {"1.23\xFF", 0},
      {"0123/567", 0},
      {"1234:678", 0},
      {"5678.1234", 5678.1234},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToFloat(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextToFloat, GivesTheNearestDouble) {
  EXPECT_EQ(TextToFloat("0.1"), 0.1);
  EXPECT_EQ(FloatToText(TextToFloat("0.1")), "0.1");
  EXPECT_EQ(TextToFloat("1234.5678"), 1234.5678);
  // Many digits: the correctly rounded value, not an accumulation error.
  EXPECT_EQ(TextToFloat("0.30000000000000001665334536937734810635447502136230468749"), 0.3);
  EXPECT_EQ(TextToFloat("9007199254740993"), 9007199254740992.0);
  EXPECT_EQ(TextToFloat("2.2250738585072011e-308"), 2.2250738585072011e-308);
  const std::string longDigits = "1" + std::string(400, '0') + "E-400";
  EXPECT_EQ(TextToFloat(longDigits), 1.0);
}

// Plain decimals of every length around the 53-bit and 19-digit limits,
// with and without a sign, leading zeros or a trailing point: the value is
// the one from_chars gives, to the bit.
TEST(TextToFloat, PlainDecimalsMatchFromChars) {
  std::mt19937_64 random(52);
  auto digitsOf = [&](int n) {
    std::string d;
    for (int k = 0; k < n; ++k) d += static_cast<char>('0' + random() % 10);
    return d;
  };
  std::vector<std::string> texts = {"9007199254740992",
                                    "9007199254740993",
                                    "900719925474099.3",
                                    "0.9007199254740993",
                                    "1844674407370955161",
                                    "18446744073709551616",
                                    "0000000000000000001",
                                    "0.0000000000000000001",
                                    "-0",
                                    "-0.0",
                                    "0.",
                                    "123."};
  for (int i = 0; i < 20000; ++i) {
    const int whole = static_cast<int>(random() % 21);
    const int fraction = static_cast<int>(random() % 21);
    std::string text = random() % 2 ? "-" : "";
    text += digitsOf(whole == 0 ? 1 : whole);
    if (fraction > 0 || random() % 4 == 0) text += '.' + digitsOf(fraction);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const double got = TextToFloat(text);
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
}

// The same decimals with one byte replaced by a byte that no number holds
// (or by a second point): the text is no number, wherever that byte sits.
TEST(TextToFloat, PlainDecimalsWithAStrayByteGiveZero) {
  std::mt19937_64 random(53);
  const std::string strays = "/:x,\xB9\xFF .";
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::to_string(random() % 100000000);
    text += "." + std::to_string(random() % 100000000);
    if (random() % 2) text = "-" + text;
    const size_t at = random() % text.size();
    const char stray = strays[random() % strays.size()];
    if (stray == '.' && text[at] == '.') continue;
    text[at] = stray;
    if (at == 0 && stray == ' ') continue;  // leading blanks are allowed
    ASSERT_EQ(TextToFloat(text), 0.0) << text;
  }
}

TEST(TextToFloat, AlwaysFinite) {
  for (const char* text : {"1E309", "1.8E308", "-1E99999",
                           "9"
                           "99999999999999999999E300"})
    EXPECT_TRUE(std::isfinite(TextToFloat(text))) << text;
}

struct StripCase {
  std::string text;
  std::string expected;
};

TEST(StripBlanks, RemovesBlanksControlsAndFullWidthSpaces) {
  const StripCase cases[] = {
      {" l i n e ", "line"},
      {"\tA\r\nB\x01", "AB"},
      {"   ", ""},
      {Sj("　始　点≫　"), Sj("始点≫")},
      {"\xB1\xDF", "\xB1\xDF"},    // half-width katakana stay
      {"\x83\x20x", "\x83\x20x"},  // a pair whose second byte is a blank stays whole
      {"\x81\x0A", "\x81\x0A"},    // a pair whose second byte is a control byte too
      {"\x7F\xFE\xFF", "\x7F\xFE\xFF"},
      {"ab\x82", "ab\x82"},  // a lone lead byte at the end is kept
      {std::string("a\0b", 3), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripBlanks(c.text), c.expected);
}

struct RotateCase {
  double x, y, cx, cy, angle, ex, ey;
};

TEST(RotatePoint, TurnsCounterClockwise) {
  const RotateCase cases[] = {
      {5, 7, 0, 0, 0, 5, 7},  {1, 2, 0, 0, 180, -1, -2}, {3, 1, 2, 0, 90, 1, 1},
      {2, 1, 1, 1, 90, 1, 2}, {1, 0, 0, 0, 450, 0, 1},   {1, 0, 0, 0, -90, 0, -1},
  };
  for (const auto& c : cases) {
    double x = 0, y = 0;
    RotatePoint(c.x, c.y, c.cx, c.cy, c.angle, x, y);
    EXPECT_NEAR(x, c.ex, 1e-12) << c.angle;
    EXPECT_NEAR(y, c.ey, 1e-12) << c.angle;
  }
}

TEST(RotatePoint, KeepsTheResidueOfAQuarterTurn) {
  double x = 0, y = 0;
  RotatePoint(100, 0, 0, 0, 90, x, y);
  EXPECT_EQ(y, 100);
  EXPECT_NE(x, 0);
  EXPECT_NEAR(x, 6.1e-15, 0.1e-15);
  EXPECT_EQ(FloatToText(x).find('E') != std::string::npos, true);
  RotatePoint(0, 100, 0, 0, -90, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_NEAR(y, 6.1e-15, 0.1e-15);
  RotatePoint(5, 7, 0, 0, 0, x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
}

// Exact bits, from a reference with 300-bit arithmetic: the same on every
// build (the Windows one runs this under Wine), near every zero of sine and
// cosine and at large angles.
TEST(RotatePoint, GivesTheCorrectlyRoundedBitsOnEveryBuild) {
  struct Case {
    double x, y, angle, ex, ey;
  };
  const Case cases[] = {
      {100.0, 0.0, 90, 0x1.b939bafcfcfcbp-48, 0x1.9000000000000p+6},
      {0.0, 100.0, -90, 0x1.9000000000000p+6, 0x1.b939bafcfcfcbp-48},
      {100.0, 0.0, 180, -0x1.9000000000000p+6, 0x1.b939bafcfcfcbp-47},
      {100.0, 0.0, 270, -0x1.4aeb4c3dbdbd8p-46, -0x1.9000000000000p+6},
      {100.0, 0.0, 360, 0x1.9000000000000p+6, 0},  // a whole turn, none
      {100.0, 0.0, -180, -0x1.9000000000000p+6, -0x1.b939bafcfcfcbp-47},
      {100.0, 0.0, 450, 0x1.b939bafcfcfcbp-48, 0x1.9000000000000p+6},        // as 90
      {100.0, 0.0, 720, 0x1.9000000000000p+6, 0},                            // as 0
      {100.0, 0.0, 1000000.0, 0x1.15d64b278f239p+4, -0x1.89ec505c4ddf3p+6},  // as 280
      {100.0, 0.0, -90000000.0, 0x1.9000000000000p+6, 0},                    // as 0
      {100.0, 50.0, 45, 0x1.1ad7bc01366b8p+5, 0x1.a8439a01d1a14p+6},
      {1.0, 0.0, 30, 0x1.bb67ae8584caap-1, 0x1.0000000000000p-1},
      {1.0, 0.0, 60, 0x1.ffffffffffffep-2, 0x1.bb67ae8584cabp-1},
      {100.0, 0.0, 1e-09, 0x1.9000000000000p+6, 0x1.dfc0a0acf97e3p-30},
      {100.0, 0.0, 89.99999999, 0x1.2bd860e4e6ebfp-26, 0x1.9000000000000p+6},
      {100.0, 0.0, 180.0000001, -0x1.9000000000000p+6, -0x1.76ce7b46c6450p-23},
      {300000000.0, -70000000.0, 12345.678, -0x1.a1488e5da849ep+23, 0x1.257f74c18c0d5p+28},
      {100.0, 0.0, 11111111010.0, 0x1.b939bafcfcfcbp-48, 0x1.9000000000000p+6},  // as 90
  };
  for (const auto& c : cases) {
    double x = 0, y = 0;
    RotatePoint(c.x, c.y, 0, 0, c.angle, x, y);
    EXPECT_EQ(x, c.ex) << c.angle << ": " << FloatToText(x);
    EXPECT_EQ(y, c.ey) << c.angle << ": " << FloatToText(y);
  }
  double x = 0, y = 0;
  RotatePoint(100, 0, 0, 0, 90, x, y);
  EXPECT_EQ(FloatToText(x) + " " + FloatToText(y), "6.12323399573677E-15 100");
  // Where x cancels to 1e-17 of its terms, 106 bits leave the last bit
  // open: within one unit of the last place, the same on every build.
  RotatePoint(100, 100, 0, 0, 45, x, y);
  EXPECT_NEAR(x, 0x1.37fe59472c797p-48, 0x1p-100);
  EXPECT_EQ(y, 0x1.1ad7bc01366b8p+7);
  RotatePoint(1e300, -1e300, 0, 0, 0, x, y);  // huge but finite stays finite
  EXPECT_EQ(x, 1e300);
  EXPECT_EQ(y, -1e300);
}

// Whole turns are exactly 0, never -0: 360 and -360 turn nothing. 1e15 is
// no whole number of turns: 2777777777777 of them and 280 degrees.
TEST(WithinATurn, DropsTheWholeTurnsExactly) {
  const std::pair<double, double> cases[] = {
      {0, 0},        {-0.0, -0.0},     {359.9999999999, 359.9999999999},
      {360, 0},      {-360, 0},        {360.5, 0.5},
      {-361, -1},    {720, 0},         {-720, 0},
      {1e15, 280},   {1e20, 280},      {-1e22, -280},
      {5e-324, 5e-324}, {1e300, 0},    {-3600, 0},
  };
  for (const auto& [angle, expected] : cases) {
    EXPECT_EQ(std::bit_cast<uint64_t>(WithinATurn(angle)), std::bit_cast<uint64_t>(expected)) << angle;
  }
  EXPECT_TRUE(std::isnan(WithinATurn(INFINITY)));
  EXPECT_TRUE(std::isnan(WithinATurn(NAN)));
}

// Within a turn either way the angle goes into radians as it always has:
// the bits the rotation has always given (from the formula before angles
// were reduced), the signed zeros included; a whole turn is none.
TEST(RotatePoint, KeepsItsBitsForAnglesWithinATurn) {
  struct Case {
    double angle, ex, ey;
  };
  const Case cases[] = {
      {0.0, 0x1.9p+6, 0x1.9p+5},
      {-0.0, 0x1.9p+6, 0x1.9p+5},
      {5e-324, 0x1.9p+6, 0x1.9p+5},
      {-1e-300, 0x1.9p+6, 0x1.9p+5},
      {1e-12, 0x1.8ffffffffffc3p+6, 0x1.90000000000f6p+5},
      {-1e-9, 0x1.900000000efep+6, 0x1.8fffffffc407fp+5},
      {0.1, 0x1.8fa67bb48a7d6p+6, 0x1.9165498b86cdep+5},
      {1, 0x1.8c72d73cfe251p+6, 0x1.9de6a82582c7p+5},
      {30, 0x1.ecd200b09f7cap+5, 0x1.7534802c27df3p+6},
      {-45, 0x1.a8439a01d1a14p+6, -0x1.1ad7bc01366b7p+5},
      {89.99999999, -0x1.8ffffffda84f4p+5, 0x1.9000000095ec3p+6},
      {90, -0x1.8ffffffffffffp+5, 0x1.9p+6},
      {-90, 0x1.9000000000001p+5, -0x1.9p+6},
      {123.456, -0x1.8361661d0957cp+6, 0x1.beedd0e8860b4p+5},
      {180, -0x1.9p+6, -0x1.8fffffffffffep+5},
      {-180, -0x1.9p+6, -0x1.9000000000002p+5},
      {270, 0x1.8fffffffffffdp+5, -0x1.9000000000001p+6},
      {-270, -0x1.9000000000003p+5, 0x1.8ffffffffffffp+6},
      {300.7, 0x1.783007f629e15p+6, -0x1.e3aa268282002p+5},
      {-359.5, 0x1.8e3d4d63cfc62p+6, 0x1.96f74b9eccacp+5},
      {359.9999999999, 0x1.90000000017fdp+6, 0x1.8ffffffffa00ap+5},
      {360, 0x1.9p+6, 0x1.9p+5},  // a whole turn turns nothing
      {-360, 0x1.9p+6, 0x1.9p+5},
  };
  for (const auto& c : cases) {
    double x = 0, y = 0;
    RotatePoint(100, 50, 0, 0, c.angle, x, y);
    EXPECT_EQ(x, c.ex) << c.angle << ": " << FloatToText(x);
    EXPECT_EQ(y, c.ey) << c.angle << ": " << FloatToText(y);
  }
}

// Beyond a turn the angle is first reduced exactly: any finite angle turns
// by its remainder of 360, so the point keeps its distance from the centre.
// Every power of ten from 1000 on leaves 280.
TEST(RotatePoint, TurnsByTheRemainderOfAHugeAngle) {
  struct Case {
    double angle, remainder;
  };
  const Case cases[] = {
      {360.5, 0.5},
      {-361, -1},
      {450, 90},
      {-720, 0},
      {1000000, 280},
      {-90000000, 0},
      {11111111010, 90},
      {1e15, 280},
      {1e16, 280},
      {1e19, 280},
      {1e20, 280},
      {-1e20, -280},
      {1e22, 280},
      {0x1p60, std::fmod(0x1p60, 360)},
      {1e50, std::fmod(1e50, 360)},
      {1e100, std::fmod(1e100, 360)},
      {-1e300, std::fmod(-1e300, 360)},
      {1.7976931348623157e308, std::fmod(1.7976931348623157e308, 360)},
  };
  const double length = std::hypot(30.0, 40.0);
  for (const auto& c : cases) {
    double x = 0, y = 0, ex = 0, ey = 0;
    RotatePoint(7, -1, 4, 3, c.angle, x, y);
    RotatePoint(7, -1, 4, 3, c.remainder, ex, ey);
    EXPECT_EQ(x, ex) << c.angle << ": " << FloatToText(x);
    EXPECT_EQ(y, ey) << c.angle << ": " << FloatToText(y);
    RotatePoint(30, 40, 0, 0, c.angle, x, y);
    EXPECT_NEAR(std::hypot(x, y), length, 1e-13) << c.angle;
  }
}

TEST(CosSinAccurate, GiveTheCorrectlyRoundedBits) {
  struct Case {
    double t, cosine, sine;
  };
  const Case cases[] = {
      {1.5707963267948966, 0x1.1a62633145c07p-54, 0x1.0000000000000p+0},
      {3.141592653589793, -0x1.0000000000000p+0, 0x1.1a62633145c07p-53},
      {4.71238898038469, -0x1.a79394c9e8a0ap-53, -0x1.0000000000000p+0},
      {6.283185307179586, 0x1.0000000000000p+0, -0x1.1a62633145c07p-52},
      {1e-30, 0x1.0000000000000p+0, 0x1.4484bfeebc2a0p-100},
      {0.5, 0x1.c1528065b7d50p-1, 0x1.eaee8744b05f0p-2},
      {10000000000.0, 0x1.bf098901c931ap-1, -0x1.f334c7896a4e3p-2},
      {355.0, -0x1.fffffffc18e4cp-1, -0x1.f9bd0307d1de3p-16},
      {1000000000000000.0, -0x1.06c154609d33fp-1, 0x1.b76f88136cebap-1},
      {0.0, 1.0, 0.0},
      {-0.5, 0x1.c1528065b7d50p-1, -0x1.eaee8744b05f0p-2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CosAccurate(c.t), c.cosine) << c.t;
    EXPECT_EQ(SinAccurate(c.t), c.sine) << c.t;
  }
  EXPECT_TRUE(std::isnan(CosAccurate(INFINITY)));
  EXPECT_TRUE(std::isnan(SinAccurate(NAN)));
}

#ifndef _WIN32
// Against this system's long double library (accurate to its own last bit
// here, not on Windows): at most the double rounding of the reference apart.
TEST(CosSinAccurate, AgreeWithTheLongDoubleLibraryOnRandomAngles) {
  std::mt19937_64 random(52);
  std::uniform_real_distribution<double> angle(-1e6, 1e6);
  for (int i = 0; i < 100000; ++i) {
    const double t = i % 2 == 0 ? angle(random) : angle(random) * 1e-6;
    const double c = static_cast<double>(std::cos(static_cast<long double>(t)));
    const double s = static_cast<double>(std::sin(static_cast<long double>(t)));
    ASSERT_LE(std::fabs(CosAccurate(t) - c), std::nextafter(std::fabs(c), INFINITY) - std::fabs(c)) << t;
    ASSERT_LE(std::fabs(SinAccurate(t) - s), std::nextafter(std::fabs(s), INFINITY) - std::fabs(s)) << t;
  }
}
#endif

}  // namespace

namespace {

// Against the true values rounded to the nearest double, taken from a
// high-precision reference: quarter turns, their neighbours and a wide angle.
TEST(CosSinAccurate, GiveTheNearestDoubles) {
  const struct {
    uint64_t radians, c, s;
  } cases[] = {
      {0x0000000000000000U, 0x3FF0000000000000U, 0x0000000000000000U},  // 0.0
      {0x01A56E1FC2F8F359U, 0x3FF0000000000000U, 0x01A56E1FC2F8F359U},  // 1e-300
      {0x3FE0000000000000U, 0x3FEC1528065B7D50U, 0x3FDEAEE8744B05F0U},  // 0.5
      {0x3FE921FB54442D18U, 0x3FE6A09E667F3BCDU, 0x3FE6A09E667F3BCCU},  // 0.7853981633974483
      {0x3FF921FB54442D18U, 0x3C91A62633145C07U, 0x3FF0000000000000U},  // 1.5707963267948966
      {0x4000000000000000U, 0xBFDAA22657537205U, 0x3FED18F6EAD1B446U},  // 2.0
      {0x400921FB54442D18U, 0xBFF0000000000000U, 0x3CA1A62633145C07U},  // 3.141592653589793
      {0x4012D97C7F3321D2U, 0xBCAA79394C9E8A0AU, 0xBFF0000000000000U},  // 4.71238898038469
      {0x4014000000000000U, 0x3FD22785706B4AD9U, 0xBFEEAF81F5E09933U},  // 5.0
      {0x401921FB54442D17U, 0x3FF0000000000000U, 0xBCD469898CC51702U},  // 6.283185307179585
      {0xBFF0000000000000U, 0x3FE14A280FB5068CU, 0xBFEAED548F090CEEU},  // -1.0
      {0x4002D97C7F3321D2U, 0xBFE6A09E667F3BCCU, 0x3FE6A09E667F3BCDU},  // 2.356194490192345
      {0x408F400000000000U, 0x3FE1FF026793F1BBU, 0x3FEA75CC150A206BU},  // 1000.0
  };
  for (const auto& k : cases) {
    const double c = CosAccurate(std::bit_cast<double>(k.radians));
    const double s = SinAccurate(std::bit_cast<double>(k.radians));
    EXPECT_EQ(std::bit_cast<uint64_t>(c), k.c) << std::bit_cast<double>(k.radians);
    EXPECT_EQ(std::bit_cast<uint64_t>(s), k.s) << std::bit_cast<double>(k.radians);
  }
}

}  // namespace

namespace {

// The window's text reaches the model as CP932: a character it lacks must
// be seen (and refused), never turned into a look-alike.
TEST(WideToCp932, NeverTakesALookAlike) {
  struct {
    std::wstring_view wide;
    bool fits;
    std::string_view cp932;
  } const cases[] = {
      {L"1,2", true, "1,2"},
      {L"", true, ""},
      {L"\x5186", true, "\x89\x7E"},                // 円
      {L"\xFF11\xFF10", true, "\x82\x50\x82\x4F"},  // full-width 10
      {L"1\x00E9"
       L"2",
       false, "1?2"},           // é is no e
      {L"\x00C5", false, "?"},  // Å is no A
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitsCp932(c.wide), c.fits);
    EXPECT_EQ(WideToCp932(c.wide), c.cp932);
  }
  // Two wchar_t of a pair in UTF-16, two lone surrogates in UTF-32: no
  // character either way.
  EXPECT_FALSE(FitsCp932(L"1\xD83D\xDE00"));  // an emoji
  EXPECT_FALSE(FitsCp932(L"@\xDB40\xDC7C"));  // a language tag, which the conversion drops
  EXPECT_FALSE(FitsCp932(std::wstring{L'1', static_cast<wchar_t>(0xD800)}));
}

// One table for every front end: the code points the JIS standards and the
// input methods of other systems give CP932's characters are those
// characters, both ways of writing each one the same code, in the Windows
// build as in the POSIX one. Reading a code back gives the form Windows
// reads it as.
TEST(Cp932Text, JisVariantsAreTheirCp932Characters) {
  struct {
    const char* name;
    std::u32string_view codePoints;  // each of them
    std::string_view cp932;
    char32_t readBack;
  } const cases[] = {
      {"minus", U"\u2212\uFF0D", "\x81\x7C", U'\uFF0D'},
      {"wave dash", U"\u301C\uFF5E", "\x81\x60", U'\uFF5E'},
      {"double bar", U"\u2016\u2225", "\x81\x61", U'\u2225'},
      {"cent", U"\u00A2\uFFE0", "\x81\x91", U'\uFFE0'},
      {"pound", U"\u00A3\uFFE1", "\x81\x92", U'\uFFE1'},
      {"not", U"\u00AC\uFFE2", "\x81\xCA", U'\uFFE2'},
      {"dash", U"\u2014\u2015", "\x81\x5C", U'\u2015'},
      {"overline", U"\u203E~", "~", U'~'},
      {"yen", U"\u00A5\\", "\\", U'\\'},
  };
  for (const auto& c : cases) {
    for (const char32_t cp : c.codePoints) {
      const std::wstring wide(1, static_cast<wchar_t>(cp));
      EXPECT_TRUE(FitsCp932(wide)) << c.name;
      EXPECT_EQ(WideToCp932(wide), c.cp932) << c.name;
      std::string utf8;
      AppendUtf8(utf8, cp);
      EXPECT_EQ(Utf8ToCp932(utf8), c.cp932) << c.name;
    }
    EXPECT_EQ(Cp932ToWide(c.cp932), std::wstring(1, static_cast<wchar_t>(c.readBack))) << c.name;
  }
}

}  // namespace
