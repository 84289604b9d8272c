// The typed entry as text: how the interpreter reads it, and how a reason
// quotes it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The entry as the interpreter reads it (the input box keeps what was
// typed): full-width forms and the input method's punctuation as ASCII,
// ASCII letters upper-cased, blanks removed.
std::string NormalisedEntry(std::string_view typed);

// A feedback line's text: a Refused* or Status* text of Texts.h with its
// marks filled in turn by the parts (a part too many is left out, a part
// too few leaves its mark empty).
std::string Reason(const char* pattern, std::initializer_list<std::string_view> parts);
// What the user typed, as a reason quotes it: as typed, but control
// characters shown as "?" and a long entry cut, with "…", at a whole
// character.
std::string QuotedEntry(std::string_view typed);
// What a prompt asks for, as a reason names it: "始点≫" asks for "始点",
// "角度[°]≫" for "角度".
std::string AskedName(std::string_view prompt);
