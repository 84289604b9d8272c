#include "Expr.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "NumText.h"
#include "TestUtil.h"

namespace {

using namespace std::string_view_literals;

constexpr double Sentinel = 12345.0;
constexpr double Max = std::numeric_limits<double>::max();

// The value's bits, or nothing when the text is refused (value untouched).
std::optional<uint64_t> Evaluated(std::string_view text) {
  double value = Sentinel;
  if (EvalExpression(text, value)) return std::bit_cast<uint64_t>(value);
  EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(Sentinel)) << "value touched by " << text;
  return std::nullopt;
}

struct ExprCase {
  std::string text;
  std::optional<double> expected;  // nothing: refused
};

struct LengthCase {
  std::string_view text;
  size_t length;
};

TEST(RealNumberLength, TakesTheLongestNumberAtTheStart) {
  const LengthCase cases[] = {
      {"", 0},   {"+1", 0},     {"-1", 0},   {" 1", 0},    {".", 0},        {".E5", 0},  {"E5", 0},
      {"1", 1},  {"12.5*2", 4}, {"1.", 2},   {".5", 2},    {"1.2.3", 3},    {"1E5", 3},  {"1e-5+1", 4},
      {"2E", 1}, {"2E+", 1},    {"2E-)", 1}, {"1E2E3", 3}, {"1.5E+30)", 7}, {"007x", 3}, {"1,5", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(RealNumberLength(c.text), c.length) << c.text;
}

TEST(EvalExpression, FollowsTheGrammarBitForBit) {
  const std::optional<double> refused;
  const ExprCase cases[] = {
      // precedence and left to right
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"2*3+4*5", 26},
      {"7-6/2", 4},
      {"3-2-1", 0},
      {"8/4/2", 1},
      {"1E16-1E16+1", 1},  // grouped from the right it would be 0
      {"1E16+1+1", 1e16},  // each 1 alone is lost to the tie rounding to even
      // one rounding per operation: no wider intermediate, no fused multiply-add
      {"0.1*3-0.3", 0x1p-54},
      {"0.1*10-1", 0},
      {"1-0.1*10", 0},
      {"0.1+0.2", 0x1.3333333333334p-2},
      // unary signs
      {"--5", 5},
      {"2*-3", -6},
      {"-2*3", -6},
      {"+-+-1", 1},
      {"2--3", 5},
      {"2-+3", -1},
      {"1++2", 3},
      {"-(-(2))", 2},
      {"-0", -0.0},
      {"0*-1", -0.0},
      {"-(1-1)", -0.0},
      // the building modules and nested parentheses
      {"910*3", 2730},
      {"1820/2", 910},
      {"(3640-105)/2", 1767.5},
      {"((1+2)*(3+4))/7", 3},
      {"(((((5)))))", 5},
      {"-(455*(2+(3-1)*2))", -2730},
      // numbers and exponents
      {"1E-5", 1e-5},
      {"1.5E+3", 1500},
      {"1.5e3", 1500},
      {"2E3*2", 4000},
      {".5+5.", 5.5},
      {"1.E2", 100},
      {"00012", 12},
      {"1E-5-1", 1e-5 - 1},
      {"2E", refused},
      {"2E+", refused},
      {"2E-", refused},
      {"2E+*3", refused},
      {"1E2E3", refused},
      {"E5", refused},
      {".", refused},
      {".E1", refused},
      {"-.", refused},
      // the double range: overflow refused, underflow rounds to 0
      {"1.7976931348623157E308", Max},
      {"1.79769313486232E308", refused},  // the general format of the largest double
      {"1.8E308", refused},
      {"1E309", refused},
      {"10E308", refused},
      {"0.00001E314", refused},
      {"1" + std::string(400, '0') + "E-100", 1e300},
      {"1" + std::string(400, '0') + "E-10", refused},  // beyond the range despite the exponent's sign
      {"0." + std::string(400, '0') + "1E10", 0},       // below it despite the exponent's sign
      {"100000E-400", 0},
      {"-1E309", refused},
      {"1E999999999999999999999", refused},
      {"0.00001E313", 1e308},
      {"100000E-5", 1},
      {"1E-400", 0},
      {"-1E-400", -0.0},
      {"0.0000001E-320", 0},
      {"1E-999999999999999999999", 0},
      {"0E999999", 0},
      {"000.000E400", 0},
      {"1E-320", 1e-320},
      {"1E308*10", refused},
      {"1E308+1E308", refused},
      {"-1E308-1E308", refused},
      {"1E-300*1E-300", 0},
      // division by zero and results that are not finite
      {"1/0", refused},
      {"0/0", refused},
      {"1/-0", refused},
      {"1/(2-2)", refused},
      {"1/1E-400", refused},
      {"1/1E-320", refused},
      {"0/1", 0},
      // empty operands and unbalanced parentheses
      {"", refused},
      {"+", refused},
      {"-", refused},
      {"1+", refused},
      {"*2", refused},
      {"1**2", refused},
      {"1*/2", refused},
      {"()", refused},
      {"(1+)", refused},
      {"1+()", refused},
      {"(1", refused},
      {"1)", refused},
      {"((1)", refused},
      {"(1))", refused},
      {")(", refused},
      // any other character
      {"1,2", refused},
      {"1 2", refused},
      {" 1", refused},
      {"1 ", refused},
      {"1X", refused},
      {"$10", refused},
      {"0X1F", refused},
      {"INF", refused},
      {"NAN", refused},
      {"1.2.3", refused},
      {"2(3)", refused},
      {"(2)(3)", refused},
      {"(2)3", refused},
      {"2^3", refused},
      {"5%", refused},
      {std::string("1\0"sv), refused},
      {"\x82\x50", refused},  // a full-width digit one
      {"1\x81\x7B"
       "1",
       refused},  // a full-width plus
      {"2\x81\x7E"
       "3",
       refused},  // the multiplication sign
  };
  for (const auto& c : cases) {
    const auto bits = Evaluated(c.text);
    if (c.expected)
      EXPECT_EQ(bits, std::bit_cast<uint64_t>(*c.expected)) << c.text;
    else
      EXPECT_EQ(bits, std::nullopt) << c.text;
  }
}

// A text of the grammar whose number or result is beyond the doubles is
// told apart from one that is no expression at all.
TEST(EvalExpression, SaysWhetherARefusalIsBeyondTheRange) {
  const struct {
    std::string_view text;
    TExprFault fault;
  } cases[] = {
      {"1+2", TExprFault::None},
      {"1E308", TExprFault::None},
      {"1E309", TExprFault::BeyondRange},
      {"-1E309", TExprFault::BeyondRange},
      {"1E308*10", TExprFault::BeyondRange},
      {"1E308*10-1E308*10", TExprFault::BeyondRange},  // not a number once beyond
      {"1/(1E308*10)", TExprFault::BeyondRange},       // back in range, yet went beyond
      {"1/1E-320", TExprFault::BeyondRange},
      {"#9*2", TExprFault::BeyondRange},  // a named operand beyond the range
      {"1/0", TExprFault::NotAnExpression},
      {"1E309/0", TExprFault::NotAnExpression},
      {"1E309+", TExprFault::NotAnExpression},
      {"1E309)", TExprFault::NotAnExpression},
      {"#0", TExprFault::NotAnExpression},  // a named operand refused
      {"", TExprFault::NotAnExpression},
  };
  const TExprOperand named = [](std::string_view text, size_t& length, double& value) {
    if (text.size() < 2 || text[1] == '0') return false;
    length = 2;
    value = text[1] == '9' ? HUGE_VAL : 1;
    return true;
  };
  for (const auto& c : cases) {
    double value = Sentinel;
    TExprFault fault = TExprFault::None;
    EXPECT_EQ(EvalExpression(c.text, value, named, fault), c.fault == TExprFault::None) << c.text;
    EXPECT_EQ(fault, c.fault) << c.text;
    if (c.fault != TExprFault::None) {
      EXPECT_EQ(value, Sentinel) << c.text;
    }
  }
}

TEST(EvalExpression, HostileNestingIsRefusedWithoutExhaustingTheStack) {
  EXPECT_EQ(Evaluated(std::string(100000, '(')), std::nullopt);
  EXPECT_EQ(Evaluated(std::string(100000, '(') + "1" + std::string(100000, ')')), std::nullopt);
  EXPECT_EQ(Evaluated(std::string(50, '(') + "1" + std::string(50, ')')), std::bit_cast<uint64_t>(1.0));
  EXPECT_EQ(Evaluated(std::string(100000, '-') + "5"), std::bit_cast<uint64_t>(5.0));
  EXPECT_EQ(Evaluated(std::string(100001, '-') + "5"), std::bit_cast<uint64_t>(-5.0));
  EXPECT_EQ(Evaluated(std::string(100000, '-')), std::nullopt);
}

// A number alone, signed or not, gives exactly what TextToFloat gives.
TEST(EvalExpression, ANumberAloneIsTextToFloatsValue) {
  std::vector<std::string> texts = {"0",
                                    "0.1",
                                    "1234.5678",
                                    "-1234.5678",
                                    "+7",
                                    "1.",
                                    ".5",
                                    "-.5",
                                    "00012",
                                    "1E-5",
                                    "1.5e3",
                                    "4.94065645841247E-324",
                                    "2.2250738585072011E-308",
                                    "9007199254740993",
                                    "0.30000000000000004",
                                    "123456789012345678901234567890",
                                    "1" + std::string(400, '0') + "E-400",
                                    "0." + std::string(400, '0') + "1E401"};
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value) && std::fabs(value) < 1e308) texts.push_back(FloatToText(value));
  }
  for (const auto& text : texts) EXPECT_EQ(Evaluated(text), std::bit_cast<uint64_t>(TextToFloat(text))) << text;
}

// ---- An independent model: random expression trees ------------------------
// Each tree is generated together with its value, computed one double
// operation at a time as the tree is built, and printed with the fewest
// parentheses its shape needs plus some redundant ones.

struct Generated {
  std::string text;
  double value = 0;
  bool valid = true;
  int level = 2;  // 0: a sum or difference, 1: a product or quotient, 2: an operand
};

class TreeMaker {
 public:
  explicit TreeMaker(uint64_t seed) : random_(seed) {}

  Generated Make(int depth) {
    const int pick = Below(10);
    if (depth == 0 || pick < 2) return Leaf();
    if (pick == 2) return Signed(Make(depth - 1));
    if (pick == 3) return Parenthesised(Make(depth - 1));
    // One after the other: the order of a call's arguments is each compiler's own.
    const char op = "+-*/"[Below(4)];
    const Generated left = Make(depth - 1);
    return Binary(op, left, Make(depth - 1));
  }

 private:
  // The engine's output is fixed by the standard, so every build makes the
  // same trees (a distribution's algorithm is left to each library).
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

  static std::string Wrapped(const Generated& g, bool wrap) { return wrap ? "(" + g.text + ")" : g.text; }

  Generated Parenthesised(const Generated& inner) {
    Generated g = inner;
    g.text = Wrapped(inner, true);
    g.level = 2;
    return g;
  }

  Generated Signed(const Generated& inner) {
    Generated g = inner;
    const bool minus = Below(2) == 0;
    g.text = (minus ? "-" : "+") + Wrapped(inner, inner.level < 2);
    if (minus) g.value = -inner.value;
    g.level = 2;
    return g;
  }

  // Both operands of equal rank on the right are wrapped, as the operators
  // group from the left and a+(b+c) is not (a+b)+c in doubles.
  static Generated Binary(char op, const Generated& left, const Generated& right) {
    Generated g;
    g.level = op == '+' || op == '-' ? 0 : 1;
    g.text = Wrapped(left, left.level < g.level) + op + Wrapped(right, right.level <= g.level);
    switch (op) {
      case '+': g.value = left.value + right.value; break;
      case '-': g.value = left.value - right.value; break;
      case '*': g.value = left.value * right.value; break;
      default: g.value = right.value == 0 ? 0 : left.value / right.value;
    }
    g.valid = left.valid && right.valid && !(op == '/' && right.value == 0) && std::isfinite(g.value);
    return g;
  }

  Generated Leaf() {
    Generated g;
    int exponent = 0;
    g.text = LeafText(exponent);
    g.value = TextToFloat(g.text);
    // TextToFloat reads a number beyond the double range as 0; a number of
    // 1 or more cannot have underflowed.
    g.valid = !(g.value == 0 && exponent >= 0);
    return g;
  }

  // A number text; exponent is the power of ten of its first digit when that
  // digit is not 0, and negative otherwise.
  std::string LeafText(int& exponent) {
    static const char* const small[] = {"0",    "1",  "2",   "3",   "7",   "10",    "0.5",   "910", "455", "105",
                                        "3640", "7.", ".25", "007", "7E0", "70E-1", "0.7e1", "0.0", ".0E5"};
    exponent = -1;
    switch (Below(3)) {
      case 0: {
        const std::string text = small[Below(std::size(small))];
        exponent = text == "0" || text == "0.0" || text == ".0E5" ? -1 : 0;
        return text;
      }
      case 1: {
        // Any double in the general format of the written files.
        const double value = std::bit_cast<double>(static_cast<uint64_t>(random_()) >> 1);
        if (!std::isfinite(value) || value >= 1e308) return "1";
        exponent = value >= 1 ? 0 : -1;
        return FloatToText(value);
      }
      default: {
        // A few digits scaled far, to both ends of the range and beyond.
        std::string text(1, static_cast<char>('1' + Below(9)));
        text += '.';
        for (int k = Below(17); k > 0; --k) text += static_cast<char>('0' + Below(10));
        exponent = Below(660) - 340;
        text += Below(2) == 0 ? 'E' : 'e';
        if (exponent >= 0 && Below(2) == 0) text += '+';
        return text + IntToText(exponent);
      }
    }
  }

  std::mt19937_64 random_;
};

// Named operands come from the caller: "#A" is 2, "#BB" 10, "#NAN" not a
// number at all, anything else after "#" refused by the caller.
TEST(EvalExpression, NamedOperandsFromTheCaller) {
  const TExprOperand named = [](std::string_view text, size_t& length, double& value) {
    const struct {
      std::string_view name;
      double value;
    } names[] = {{"#BB", 10}, {"#A", 2}, {"#NAN", std::nan("")}, {"#LONG", 1}};
    for (const auto& n : names) {
      if (text.substr(0, n.name.size()) != n.name) continue;
      length = n.name == "#LONG" ? text.size() + 1 : n.name.size();  // a caller that overreaches
      value = n.value;
      return true;
    }
    return false;
  };
  const ExprCase cases[] = {
      {"#A", 2},  {"#A*#BB", 20}, {"-#A", -2}, {"(#A+1)*3", 9}, {"#BB/#A-1", 4}, {"#A#BB", {}}, {"#A2", {}},
      {"#C", {}}, {"#", {}},      {"1+#", {}}, {"#NAN", {}},    {"#NAN*0", {}},  {"#LONG", {}}, {"2*(#A", {}},
  };
  for (const auto& c : cases) {
    double value = Sentinel;
    const bool ok = EvalExpression(c.text, value, named);
    EXPECT_EQ(ok, c.expected.has_value()) << c.text;
    EXPECT_EQ(value, c.expected.value_or(Sentinel)) << c.text;
  }
  // Without a caller's names "#" is no operand.
  EXPECT_EQ(Evaluated("#A"), std::nullopt);
}

TEST(EvalExpression, AgreesWithRandomTreesBuiltWithTheirValues) {
  TreeMaker maker(0x5eed2026);
  int valid = 0;
  uint64_t digest = 14695981039346656037u;  // FNV-1a over the results' bits
  for (int i = 0; i < 30000; ++i) {
    const Generated g = maker.Make(1 + i % 6);
    double value = Sentinel;
    ASSERT_EQ(EvalExpression(g.text, value), g.valid) << g.text;
    if (!g.valid) continue;
    ++valid;
    ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(g.value)) << g.text;
    digest = (digest ^ std::bit_cast<uint64_t>(value)) * 1099511628211u;
  }
  // Both outcomes must be exercised in earnest.
  EXPECT_GT(valid, 10000);
  EXPECT_LT(valid, 29000);
  // The model shares each build's compiler; this digest, the same for the
  // native and the Windows build, shows that the two agree with each other.
  EXPECT_EQ(digest, 13187539414080130810u) << digest;
}

}  // namespace
