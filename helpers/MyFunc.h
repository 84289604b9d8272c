// Small shared helpers: lenient number parsing, blank stripping of CP932
// text and the rotation of a point.
#pragma once

#include <string>
#include <string_view>

#include "NumText.h"

// True for a byte that takes the byte after it, whatever that is, as one
// double-byte character: 0x80-0x9F and 0xE0-0xFD. The host's files and the
// entries are walked by this rule, so every walk of them keeps the same
// pairs whole. It is wider than the bytes that begin a CP932 character
// (IsCp932Lead in Cp932Table.h, for converting text): 0x80 and 0xFD begin
// none, yet the byte after them is never read on its own either.
inline constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFD); }

// Removes blanks, control bytes and full-width spaces, keeping double-byte
// characters whole. A lead byte at the very end is kept as the last byte.
std::string StripBlanks(std::string_view text);

// The cosine and sine of t radians, computed in double-double arithmetic
// (about 106 bits) and rounded to a double once: correctly rounded but for
// the rarest halfway cases, and the same bytes on every build, whatever the
// platform's long double or its library.
double CosAccurate(double t);
double SinAccurate(double t);

// An angle in degrees of a full turn or more either way as its remainder of
// 360, exact (fmod rounds nothing), so that a whole number of turns is
// exactly 0 and turns nothing; an angle within a turn as it is, to the bit.
double WithinATurn(double degrees);

// Turns (x, y) about (cx, cy) by angle degrees, counter-clockwise; an angle
// of a full turn or more by its remainder (WithinATurn). All of it in
// double-double arithmetic, rounded to a double once per coordinate.
void RotatePoint(double x, double y, double cx, double cy, double angle, double& outX, double& outY);
