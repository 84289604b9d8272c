// Typed arithmetic: a refused text leaves the value alone, an accepted one is
// finite, a number alone is what TextToFloat reads, and neither a trailing
// "*1" nor the case of the exponent's letter changes a result's bits. A
// named operand "#A" of value 1 counts as "(1)" would.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Expr.h"
#include "FuzzSupport.h"
#include "NumText.h"

namespace {

constexpr double Untouched = -98765.4321;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Evaluate(std::string_view text, double& value) {
  value = Untouched;
  const bool valid = EvalExpression(text, value);
  FUZZ_CHECK(valid ? std::isfinite(value) : SameBits(value, Untouched));
  return valid;
}

void CheckNumberAlone(std::string_view text, bool valid, double value) {
  const std::string_view number = text.substr(std::min(text.size(), text.find_first_not_of("+-")));
  if (number.empty() || RealNumberLength(number) != number.size()) return;
  const double read = TextToFloat(number);
  const bool negative = std::count(text.begin(), text.end() - number.size(), '-') % 2 == 1;
  if (valid) {
    FUZZ_CHECK(SameBits(value, negative ? -read : read));
  } else {
    // Refused only when beyond the double range, which TextToFloat reads as 0.
    FUZZ_CHECK(read == 0 && number.find_first_of("123456789") < number.find_first_of("Ee"));
  }
}

// "#A" as the caller's name for 1, against the text with "(1)" in its place.
void CheckNamedOperand(std::string_view text) {
  if (text.find('#') == std::string_view::npos || std::count(text.begin(), text.end(), '(') > 90) return;
  const TExprOperand one = [](std::string_view rest, size_t& length, double& value) {
    if (rest.substr(0, 2) != "#A") return false;
    length = 2;
    value = 1;
    return true;
  };
  std::string spelled(text);
  for (size_t at = spelled.find("#A"); at != std::string::npos; at = spelled.find("#A", at))
    spelled.replace(at, 2, "(1)");
  double named = Untouched, plain = Untouched;
  const bool valid = EvalExpression(text, named, one);
  FUZZ_CHECK(valid == EvalExpression(spelled, plain));
  FUZZ_CHECK(SameBits(named, plain));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double value = 0;
  const bool valid = Evaluate(text, value);
  CheckNumberAlone(text, valid, value);
  CheckNamedOperand(text);
  if (!valid) return 0;

  double again = 0;
  FUZZ_CHECK(Evaluate(std::string(text) + "*1", again) && SameBits(again, value));
  std::string upper(text);
  std::replace(upper.begin(), upper.end(), 'e', 'E');
  FUZZ_CHECK(Evaluate(upper, again) && SameBits(again, value));
  return 0;
}
