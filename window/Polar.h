// Points given by a distance and an angle, shared by coordinate entry and
// the references to the selection.
#pragma once

// The point at distance d and angle degrees (counter-clockwise from the x
// axis) from (baseX, baseY). The quarter turns are exact.
void PolarPoint(double baseX, double baseY, double d, double degrees, double& x, double& y);
