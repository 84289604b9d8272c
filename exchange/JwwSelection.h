// What the host selected, as the command window reads it: the entities in
// the order of the host's file, counted from 1, each with its kind and its
// key values, and the host's reference points. Coordinates and angles are
// the host's, unturned. Each lookup costs the same whatever the size of the
// selection: no table is walked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "JwwEntities.h"

struct TJwwSelected {
  TJwwEntityKind Kind = EntKindLine;
  // A line's, or a dimension's line: start and end.
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // The one position: a point's, a marker's, a block's insertion point, a
  // text's start, a circle's or an arc's centre.
  double X = 0, Y = 0;
  // Circles and arcs (a circle has flatness 1 and no angles).
  double Radius = 0, StartAngle = 0, EndAngle = 0, Flatness = 1, Tilt = 0;
};

size_t JwwSelectionCount();

// Entity n, 1 to JwwSelectionCount(); false for any other n.
bool JwwSelectedEntity(size_t n, TJwwSelected& entity);

// The host's reference point k, 1 to 99; false when its file set none.
bool JwwHostPoint(int32_t k, double& x, double& y);
