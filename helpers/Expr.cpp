#include "Expr.h"

#include <cmath>
#include <cstdint>

#include "NumText.h"

namespace {

// Deep enough for any typed entry; shallow enough that a hostile text of
// opening parentheses cannot exhaust the stack.
constexpr int MaxNesting = 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first nonzero digit of a number text of valid
// syntax, or false when every digit is 0. The exponent saturates: only the
// sign of the result matters to the caller.
bool LeadingPlace(std::string_view number, int64_t& place) {
  constexpr int64_t Saturation = int64_t{1} << 40;
  size_t i = 0;
  int64_t whole = 0;  // digits before the point from the first nonzero one on
  int64_t zeros = 0;  // zeros after the point before the first nonzero digit
  bool nonzero = false;
  for (; i < number.size() && IsDigit(number[i]); ++i)
    if (nonzero || number[i] != '0') nonzero = true, ++whole;
  if (i < number.size() && number[i] == '.')
    for (++i; i < number.size() && IsDigit(number[i]); ++i) {
      if (!nonzero && number[i] == '0') ++zeros;
      if (number[i] != '0') nonzero = true;
    }
  if (!nonzero) return false;
  int64_t exponent = 0;
  if (i < number.size()) {
    const bool negative = number[++i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    for (; i < number.size(); ++i)
      if (exponent < Saturation) exponent = exponent * 10 + (number[i] - '0');
    if (negative) exponent = -exponent;
  }
  place = (whole > 0 ? whole - 1 : -zeros - 1) + exponent;
  return true;
}

// TextToFloat reads a number beyond the double range as 0; the nonzero
// numbers it reads as 0 that are at least 1 are those that overflowed (the
// others underflowed and rightly round to 0).
bool ReadNumber(std::string_view number, double& value) {
  value = TextToFloat(number);
  int64_t place = 0;
  return value != 0 || !LeadingPlace(number, place) || place < 0;
}

bool Apply(char op, double left, double right, double& result) {
  switch (op) {
    case '+': result = left + right; break;
    case '-': result = left - right; break;
    case '*': result = left * right; break;
    default:
      if (right == 0) return false;
      result = left / right;
  }
  return std::isfinite(result);
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool Whole(double& value) { return Sum(value) && at_ == text_.size(); }

 private:
  bool Sum(double& value) { return Chain(value, '+', '-', &Parser::Product); }
  bool Product(double& value) { return Chain(value, '*', '/', &Parser::Signed); }

  // Operands joined by either of two operators, taken from left to right.
  bool Chain(double& value, char op1, char op2, bool (Parser::*operand)(double&)) {
    if (!(this->*operand)(value)) return false;
    while (at_ < text_.size() && (text_[at_] == op1 || text_[at_] == op2)) {
      const char op = text_[at_++];
      double right = 0;
      if (!(this->*operand)(right) || !Apply(op, value, right, value)) return false;
    }
    return true;
  }

  // Signs are counted in a loop, so a long run of them takes no stack.
  bool Signed(double& value) {
    bool negative = false;
    for (; at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'); ++at_)
      if (text_[at_] == '-') negative = !negative;
    if (!Operand(value)) return false;
    if (negative) value = -value;
    return true;
  }

  bool Operand(double& value) {
    if (at_ < text_.size() && text_[at_] == '(') {
      if (++depth_ > MaxNesting) return false;
      ++at_;
      if (!Sum(value) || at_ >= text_.size() || text_[at_] != ')') return false;
      ++at_;
      --depth_;
      return true;
    }
    const size_t length = RealNumberLength(text_.substr(at_));
    if (length == 0) return false;
    const std::string_view number = text_.substr(at_, length);
    at_ += length;
    return ReadNumber(number, value);
  }

  std::string_view text_;
  size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

bool EvalExpression(std::string_view text, double& value) {
  double result = 0;
  if (!Parser(text).Whole(result)) return false;
  value = result;
  return true;
}
