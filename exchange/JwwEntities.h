// Storing the entity lines of the exchange file in their tables.
#pragma once

#include <array>

#include "JwwGaibu.h"
#include "JwwWords.h"

enum TJwwEntityKind : int32_t {
  EntKindLine = 1,
  EntKindCircle,
  EntKindArc,
  EntKindText,
  EntKindPoint,
  EntKindMarker,
  EntKindDim,
  EntKindBlock,
  EntKindSl4,
  EntKindSl6,
  EntKindSl8,
  EntKindSc,
  EntKindSe,
  EntKindSo,
  EntKindSg,
};

// Stores an entity of kind 2-15 from the words of the current line.
void JwwStoreEntity(TJwwEntityKind kind, const TJwwWords& words);

// A line of four bare numbers: a drawing line, or the line of the next
// dimension while a "msg" group is open.
void JwwStoreBareLine(const TJwwWords& words);
// The same from the line's four numbers, X1 Y1 X2 Y2.
void JwwStoreBareLine(const std::array<double, 4>& xy);
// The same from the parts of its four short decimals as read.
void JwwStoreBareLine(const std::array<TShortDecimal, 4>& numbers);
