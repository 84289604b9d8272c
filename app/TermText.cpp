#include "TermText.h"

#include <algorithm>

#include "Platform.h"
#include "TermKeys.h"
#include "Texts.h"

std::wstring WideFromCp932(std::string_view cp932) { return Cp932ToWide(cp932); }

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

std::string Cp932FromWide(std::wstring_view wide) { return WideToCp932(wide); }

// A character CP932 has no code for would come back as "?", and an
// invisible language tag as nothing at all: either would reach the form
// changed.
const char* UntakableReason(std::wstring_view typed) {
  if (typed.find(UnreadableMark) != std::wstring_view::npos) return Texts::RefusedUnreadable;
  if (!FitsCp932(typed)) return Texts::RefusedNoCp932Code;
  return nullptr;
}

TPromptRow LayOutPromptRow(int columns) {
  // 80 columns give 12 and 68, 15 give 7 and 8, 5 give 0 and 5.
  const int prompt = std::clamp(columns - InputLeastColumns, 0, PromptColumns);
  return {prompt, std::max(1, columns - prompt)};
}
