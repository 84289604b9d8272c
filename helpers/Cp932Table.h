// CP932 and Unicode, both ways, as tables (helpers/Cp932Table.cpp, written
// by tools/gen_cp932.py). Every CP932 character lies in the Basic
// Multilingual Plane, so 16 bits hold each side.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr char16_t Cp932NoCharacter = 0xFFFF;

// The bytes that begin a CP932 character, 0x81-0x9F and 0xE0-0xFC, and the
// bytes that may follow them, 0x40-0xFC: the ranges the tables are laid out
// by (LEADS and TRAILS in tools/gen_cp932.py). Walking text by character
// takes the wider IsLeadByte of MyFunc.h; only converting takes these.
inline constexpr bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline constexpr size_t Cp932LeadIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31; }
inline constexpr unsigned Cp932FirstTrail = 0x40, Cp932LastTrail = 0xFC;
inline constexpr size_t Cp932Trails = Cp932LastTrail - Cp932FirstTrail + 1;

// The character of each single byte, Cp932NoCharacter for lead bytes and
// bytes that are no character.
extern const char16_t Cp932SingleToUnicode[256];
// The character of lead and trail at [Cp932LeadIndex(lead) * Cp932Trails +
// trail - Cp932FirstTrail], Cp932NoCharacter where the pair is none.
extern const char16_t Cp932DoubleToUnicode[60 * Cp932Trails];

// The code each character is written as (one byte below 0x100), sorted by
// the character.
struct TCp932Pair {
  char16_t Unicode;
  uint16_t Code;
};
extern const TCp932Pair Cp932FromUnicode[];
extern const size_t Cp932Characters;
