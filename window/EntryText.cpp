// Reading and quoting the typed entry.
#include "EntryText.h"

#include "MyFunc.h"
#include "Texts.h"

namespace {

// The ASCII character an input method's double-byte character stands for,
// or 0 when it stands for none.
char FoldedAscii(unsigned char lead, unsigned char trail) {
  for (const auto& fold : Texts::Folds)
    if (fold.lead == lead && fold.trail == trail) return fold.ascii;
  return 0;
}

// Full-width signs, digits and letters, and the input method's punctuation
// for ASCII keys, read as the ASCII characters they look like; kana and
// kanji stay as they are.
std::string FoldFullWidth(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!IsLeadByte(c) || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (const char ascii = FoldedAscii(c, trail)) {
      result += ascii;
    } else {
      result += text[i];
      result += text[i + 1];
    }
    ++i;
  }
  return result;
}

// Upper-cases the ASCII letters only; a double-byte character is skipped
// whole, so its second byte is never changed on its own.
std::string UpperCaseAscii(std::string_view text) {
  std::string result(text);
  for (size_t i = 0; i < result.size(); ++i) {
    const auto c = static_cast<unsigned char>(result[i]);
    if (IsLeadByte(c))
      ++i;
    else if (c >= 'a' && c <= 'z')
      result[i] = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace

std::string NormalisedEntry(std::string_view typed) { return StripBlanks(UpperCaseAscii(FoldFullWidth(typed))); }

std::string Reason(const char* pattern, std::initializer_list<std::string_view> parts) {
  std::string reason;
  auto part = parts.begin();
  for (const char* c = pattern; *c != '\0'; ++c) {
    if (*c != Texts::ReasonMark) {
      reason += *c;
    } else if (part != parts.end()) {
      reason += *part++;
    }
  }
  return reason;
}

std::string QuotedEntry(std::string_view typed) {
  // About a third of the feedback line of the default window.
  constexpr size_t MaxBytes = 24;
  std::string quoted;
  for (size_t i = 0; i < typed.size(); ++i) {
    const auto c = static_cast<unsigned char>(typed[i]);
    const size_t length = IsLeadByte(c) && i + 1 < typed.size() ? 2 : 1;
    if (quoted.size() + length > MaxBytes) return quoted + Texts::Ellipsis;
    if (length == 2) {
      quoted += typed.substr(i++, 2);
    } else {
      quoted += c < 0x20 || c == 0x7F ? '?' : typed[i];
    }
  }
  return quoted;
}

std::string AskedName(std::string_view prompt) {
  for (const std::string_view suffix : {Texts::AskMark, Texts::AskUnitDegree})
    if (prompt.ends_with(suffix)) prompt.remove_suffix(suffix.size());
  return std::string(prompt);
}
