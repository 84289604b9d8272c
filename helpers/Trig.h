// The cosine and sine of an angle as the doubles nearest to their true
// values, the same bits in every build: the platforms' libraries differ in
// the last bit at some angles, and a drawing must not depend on which one
// made it.
#pragma once

// For |radians| below 2^19, far beyond the turn that callers pass.
void RoundedCosSin(double radians, double& c, double& s);
