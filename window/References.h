// Typed references to what the host selected: "#1E" is the end of the
// first selected entity, "#2#3" where the second and third cross, "#H1" the
// host's reference point 1, and "#2R", "#4L", "#4A" numbers inside
// arithmetic, found through the exchange's selection query. Points are
// worked out in the host's frame, where the entities' numbers are, and
// turned once into the frame the user types in (the host's turned back by
// its axis angle); angles are given in that frame. Entries are normalised
// (upper case, no blanks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "JwwSelection.h"
#include "Reading.h"

// A point reference at the start of a point entry: "#n", "#nS", "#nE",
// "#nM", "#nC", "#nF", "#n#m" or "#Hk", followed by nothing or by "@" and an
// offset (left in rest for the caller), resolved from the base point in
// the host's frame, baseHost (the feet of perpendiculars, the nearer of two
// crossings).
struct TPointReference {
  bool found = false;  // false: the entry is no point reference (it may still be arithmetic that starts with "#nL")
  TPoint point;        // as the user types it
  TPoint host;         // the host's own numbers of it
  std::string_view rest;
};
// Refused with a short reason when the entry names what is not there.
TReading<TPointReference> ReadPointReference(std::string_view entry, TPoint baseHost);

// An entity reference "#n" as the whole entry: the selected entity n in
// the frame the user types in, for a command that works on an entity
// rather than on one of its points. Refused with a short reason for any
// other entry and for an entity that is not there.
TReading<TJwwSelected> ReadEntityReference(std::string_view entry);
// The same with the host's own numbers, for a construction worked out in
// the host's frame.
TReading<TJwwSelected> ReadHostEntityReference(std::string_view entry);
// A point of the host's frame as the user types it: turned back by the
// axis angle, untouched (to the bit) at whole turns.
TPoint ToTyped(TPoint host);
// What a command that works on an entity takes: a line (a dimension's
// line counts), or a circle or an arc of flatness 1 (a full circle to a
// construction); and the kind's name as "#" lists it.
bool IsLineEntity(const TJwwSelected& entity);
bool IsCircularEntity(const TJwwSelected& entity);
std::string EntityKindName(const TJwwSelected& entity);

// EvalExpression with number references ("#nL", "#nA", "#nR") among its
// operands. Refused with the reason a reference gave, Texts::RefusedTooLarge
// for a value beyond the doubles, or no reason when the text is no
// arithmetic.
TReading<double> EvalWithReferences(std::string_view text);

// What an echo line adds after the numbers an entry with a reference gave:
// " (#1E)"; nothing for an entry without one.
std::string ReferenceNote(std::string_view entry);

// What "#" logs: a line per entity (at most 20, then the count of the rest),
// then the host's reference points that are set, alike.
std::vector<std::string> SelectionLines();
