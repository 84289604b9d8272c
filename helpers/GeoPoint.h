// A point of the plane, as the geometry units (Construct, Shapes) take and
// give it: in the frame the user types in, before any turn for the host.
#pragma once

struct TGeoPoint {
  double X = 0, Y = 0;
  bool operator==(const TGeoPoint&) const = default;
};
