// Typed references to what the host selected: "#1E" is the end of the
// first selected entity, "#2#3" where the second and third cross, "#H1" the
// host's reference point 1, and "#2R", "#4L", "#4A" numbers inside
// arithmetic. All are resolved in the frame the user types in (the host's
// turned back by its axis angle) through the exchange's selection query.
// Entries are normalised (upper case, no blanks).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class TRefRead { None, Point, Refused };

// A point reference at the start of a point entry: "#n", "#nS", "#nE",
// "#nM", "#nC", "#nF", "#n#m" or "#Hk", followed by nothing or by "@" and an
// offset (left in rest for the caller). None when the entry is no point
// reference (it may still be arithmetic that starts with "#nL"); Refused
// with a short reason when it names what is not there.
TRefRead ReadPointReference(std::string_view entry, double baseX, double baseY, double& x, double& y,
                            std::string_view& rest, std::string& reason);

// A number reference "#nL", "#nA" or "#nR" at the start of text: the
// characters it takes and its value, or false with a reason.
bool ReadNumberReference(std::string_view text, size_t& length, double& value, std::string& reason);

// EvalExpression with number references among its operands; a reference
// that is refused leaves its reason, and a value beyond the doubles leaves
// Texts::RefusedTooLarge as the reason.
bool EvalWithReferences(std::string_view text, double& value, std::string& reason);

// What an echo line adds after the numbers an entry with a reference gave:
// " (#1E)"; nothing for an entry without one.
std::string ReferenceNote(std::string_view entry);

// What "#" logs: a line per entity (at most 20, then the count of the rest),
// then the host's reference points that are set, alike.
std::vector<std::string> SelectionLines();
