// Arithmetic in a typed value, so that "@910*3,0" or "(3640-105)/2" can be
// entered where a number is asked for.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// True, with its value, when the whole text is an expression: numbers of
// TextToFloat's syntax (each converted exactly as TextToFloat converts it),
// the operators + - * / with * and / binding tighter and each level taken
// from left to right, repeatable unary + and -, and parentheses. Every
// operation is one double operation, so every build gives the same bits.
// False, with value untouched, for an empty text or operand, an unbalanced
// parenthesis, any other character (blanks included: the caller strips
// them), a number beyond the double range, a division by zero, a result
// that is not finite, or parentheses nested too deep.
bool EvalExpression(std::string_view text, double& value);

// An operand the caller names, written from "#" on (such as "#2R"): given
// the text from that "#" to the end, it gives how many characters it takes
// and its value, or false to make the whole expression invalid.
using TExprOperand = std::function<bool(std::string_view text, size_t& length, double& value)>;

// The same, with named operands wherever a number may stand.
bool EvalExpression(std::string_view text, double& value, const TExprOperand& operand);

// Why an expression was refused.
enum class TExprFault {
  None,
  NotAnExpression,  // not of the grammar, a division by zero or a named operand refused
  BeyondRange,      // of the grammar, but a number in it or a result is beyond the double range
};

// The same, saying why when false.
bool EvalExpression(std::string_view text, double& value, const TExprOperand& operand, TExprFault& fault);
