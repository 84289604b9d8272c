// Text between CP932 and Unicode by the one table of Cp932Table.cpp, in
// every build: what a typed code point becomes is the same in the terminal,
// in line mode and in the Windows window. The table holds CP932's own
// characters and, for the few that the JIS standards and other systems'
// input methods give other code points (− for －, 〜 for ～, ‖ ¢ £ ¬ — ‾ ¥),
// those as well; a character it lacks has no code anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The CP932 code of a character (one byte below 0x100), -1 when it has
// none.
int32_t Cp932CodeOf(char32_t c);

// CP932 bytes to UTF-8; a byte that is no CP932 character becomes "?".
std::string Cp932ToUtf8(std::string_view text);
// UTF-8 to CP932 bytes; an invalid or unmappable sequence becomes "?", an
// invisible language tag (U+E0000-U+E007F) nothing.
std::string Utf8ToCp932(std::string_view text);

// Wide text is UTF-16 where wchar_t has 16 bits (Windows) and UTF-32
// elsewhere; a lone surrogate is no character.
std::wstring Cp932ToWide(std::string_view text);
// As Utf8ToCp932: "?" for a character without a code, never a look-alike
// ("é" is no "e").
std::string WideToCp932(std::wstring_view text);
// True when every character of text has a CP932 code, so that it reaches
// CP932 unchanged (a language tag, which the conversion drops, has none).
bool FitsCp932(std::wstring_view text);
