/*
 * Converts text between CP932 and wide characters with UTF-8 as the middle step, checks typed
 * entries by that same conversion, and divides the prompt row.
 */
#include "TermText.h"

#include <algorithm>

#include "Platform.h"
#include "TermKeys.h"
#include "Texts.h"
#include "Utf8.h"

std::wstring WideFromCp932(std::string_view cp932) { return WideFromUtf8(Cp932ToUtf8(cp932)); }

std::wstring WideFromUtf8(std::string_view utf8) {
  std::wstring wide;
  std::string_view rest = utf8;
  while (!rest.empty()) {
    char32_t c = UnreadableMark;
    const int length = DecodeUtf8(rest, c);
    wide += length > 0 ? static_cast<wchar_t>(c) : UnreadableMark;
    // A failed decode skips one byte, so the loop always advances: 41 FF 42 gives A, the mark, B.
    rest.remove_prefix(length > 0 ? static_cast<size_t>(length) : 1);
  }
  return wide;
}

std::string Cp932FromWide(std::wstring_view wide) {
  std::string utf8;
  for (const wchar_t c : wide) AppendUtf8(utf8, static_cast<char32_t>(c));
  return Utf8ToCp932(utf8);
}

namespace {

// A character CP932 has no code for comes back as "?", and an invisible
// language tag as nothing at all: either would reach the form changed.
bool HasCp932Code(wchar_t c) {
  // A typed "?" converts to itself, so it passes before "?" is taken as failure.
  if (c == L'?') return true;
  const std::string code = Cp932FromWide(std::wstring_view(&c, 1));
  return !code.empty() && code != "?";
}

}  // namespace

const char* UntakableReason(std::wstring_view typed) {
  if (typed.find(UnreadableMark) != std::wstring_view::npos) return Texts::RefusedUnreadable;
  if (!std::all_of(typed.begin(), typed.end(), HasCp932Code)) return Texts::RefusedNoCp932Code;
  return nullptr;
}

TPromptRow LayOutPromptRow(int columns) {
  // 80 columns give 12 and 68, 15 give 7 and 8, 5 give 0 and 5.
  const int prompt = std::clamp(columns - InputLeastColumns, 0, PromptColumns);
  return {prompt, std::max(1, columns - prompt)};
}
