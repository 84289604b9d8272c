/*
 * Answers lookups from the shared state Jww without changing it: EntOrder turns a place in the
 * host's order into a kind and an index, and the index picks the record in that kind's table.
 */
#include "JwwSelection.h"

size_t JwwSelectionCount() { return Jww.EntOrder.size(); }

bool JwwSelectedEntity(size_t n, TJwwSelected& e) {
  if (n < 1 || n > Jww.EntOrder.size()) return false;
  // The check above keeps n = 0 from wrapping here; n = 1 reads EntOrder[0].
  const TJwwOrder order = Jww.EntOrder[n - 1];
  const auto index = static_cast<size_t>(order.Index);
  // Clears what an earlier call left in e, so fields the kind does not set hold their defaults,
  // such as Flatness 1 for a circle.
  e = TJwwSelected{};
  e.Kind = static_cast<TJwwEntityKind>(order.Kind);
  const auto setLine = [&e](const TJwwEntLine& line) {
    e.X1 = line.X1, e.Y1 = line.Y1, e.X2 = line.X2, e.Y2 = line.Y2;
  };
  switch (e.Kind) {
    case EntKindLine: setLine(Jww.EntLines[index]); break;
    case EntKindDim: setLine(Jww.EntDims[index].Line); break;
    case EntKindCircle: {
      const TJwwEntCircle c = Jww.EntCircles[index];
      e.X = c.X, e.Y = c.Y, e.Radius = c.Radius;
      break;
    }
    case EntKindArc: {
      const TJwwEntArc a = Jww.EntArcs[index];
      e.X = a.X, e.Y = a.Y, e.Radius = a.Radius;
      e.StartAngle = a.StartAngle, e.EndAngle = a.EndAngle, e.Flatness = a.Flatness, e.Tilt = a.Tilt;
      break;
    }
    case EntKindText: {
      const TJwwEntText t = Jww.EntTexts[index];
      e.X = t.Values[0], e.Y = t.Values[1];
      break;
    }
    case EntKindPoint: {
      const TJwwEntPoint p = Jww.EntPoints[index];
      e.X = p.X, e.Y = p.Y;
      break;
    }
    case EntKindMarker: {
      const TJwwEntMarker m = Jww.EntMarkers[index];
      e.X = m.X, e.Y = m.Y;
      break;
    }
    case EntKindBlock: {
      const TJwwEntBlk b = Jww.EntBlocks[index];
      e.X = b.X, e.Y = b.Y;
      break;
    }
    default: break;  // the other kinds have no key values
  }
  return true;
}

bool JwwHostPoint(int32_t k, double& x, double& y) {
  // The size test covers the time after JwwDone, when HpPoints is empty; on false x and y stay
  // untouched.
  if (k < 1 || k > 99 || static_cast<size_t>(k) >= Jww.HpPoints.size() || !Jww.HpPoints[k].Used) return false;
  x = Jww.HpPoints[k].X;
  y = Jww.HpPoints[k].Y;
  return true;
}
