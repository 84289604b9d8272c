// The terminal's text: the form's CP932 texts as the wide characters the
// screen draws, the characters typed back as CP932, and what in a typed
// entry the form could not be given as it stands. Wide characters are
// Unicode whatever the locale; only drawing them goes through it.
#pragma once

#include <string>
#include <string_view>

// Stands in the input box for a byte that began no character.
inline constexpr wchar_t UnreadableMark = L'\uFFFD';

std::wstring WideFromCp932(std::string_view cp932);
// A byte that begins no UTF-8 character becomes UnreadableMark.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Cp932FromWide(std::wstring_view wide);

// Why the typed entry cannot be taken as it stands (a CP932 reason): it
// holds bytes that were no character, or a character CP932 has no code
// for, which would reach the form as "?". nullptr when it can.
const char* UntakableReason(std::wstring_view typed);

// The prompt row: the prompt takes up to its own columns, the input box
// the rest, but the box keeps room for an entry of a few characters and
// the caret after it, so in a narrow terminal the prompt gives way.
struct TPromptRow {
  int promptColumns;
  int inputColumns;
};
inline constexpr int PromptColumns = 12;
inline constexpr int InputLeastColumns = 8;
TPromptRow LayOutPromptRow(int columns);
