#include "Expr.h"

#include <cmath>
#include <cstdint>

#include "NumText.h"

namespace {

// Deep enough for any typed entry; shallow enough that a hostile text of
// opening parentheses cannot exhaust the stack.
constexpr int MaxNesting = 100;

// False only for a division by zero: a result beyond the range is taken on,
// so that the whole text is still checked against the grammar.
bool Apply(char op, double left, double right, double& result) {
  switch (op) {
    case '+': result = left + right; break;
    case '-': result = left - right; break;
    case '*': result = left * right; break;
    default:
      if (right == 0) return false;
      result = left / right;
  }
  return true;
}

class Parser {
 public:
  Parser(std::string_view text, const TExprOperand* named) : text_(text), named_(named) {}

  TExprFault Whole(double& value) {
    if (!Sum(value) || at_ != text_.size()) return TExprFault::NotAnExpression;
    return beyond_ || !std::isfinite(value) ? TExprFault::BeyondRange : TExprFault::None;
  }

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
      if (!std::isfinite(value)) beyond_ = true;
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
    if (named_ != nullptr && at_ < text_.size() && text_[at_] == '#') return Named(value);
    const size_t length = RealNumberLength(text_.substr(at_));
    if (length == 0) return false;
    const std::string_view number = text_.substr(at_, length);
    at_ += length;
    if (ParseReal(number, value)) return true;
    // ParseReal refuses a number of this syntax only beyond the double range.
    beyond_ = true;
    value = HUGE_VAL;
    return true;
  }

  bool Named(double& value) {
    size_t length = 0;
    if (!(*named_)(text_.substr(at_), length, value) || length == 0 || length > text_.size() - at_) return false;
    at_ += length;
    if (!std::isfinite(value)) beyond_ = true;
    return true;
  }

  std::string_view text_;
  const TExprOperand* named_;
  size_t at_ = 0;
  int depth_ = 0;
  bool beyond_ = false;  // a number or a result went beyond the double range
};

}  // namespace

namespace {

bool Evaluate(std::string_view text, double& value, const TExprOperand* named, TExprFault& fault) {
  double result = 0;
  fault = Parser(text, named).Whole(result);
  if (fault != TExprFault::None) return false;
  value = result;
  return true;
}

}  // namespace

bool EvalExpression(std::string_view text, double& value) {
  TExprFault fault = TExprFault::None;
  return Evaluate(text, value, nullptr, fault);
}

bool EvalExpression(std::string_view text, double& value, const TExprOperand& operand) {
  TExprFault fault = TExprFault::None;
  return Evaluate(text, value, &operand, fault);
}

bool EvalExpression(std::string_view text, double& value, const TExprOperand& operand, TExprFault& fault) {
  return Evaluate(text, value, &operand, fault);
}
