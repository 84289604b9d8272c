#include "Trig.h"

#include <cmath>

namespace {

// A value as the unevaluated sum hi + lo, |lo| at most half an ulp of hi:
// about 106 bits, enough that rounding it to a double gives the nearest one.
struct TDouble2 {
  double hi, lo;
};

TDouble2 QuickTwoSum(double a, double b) {  // |a| >= |b|
  const double s = a + b;
  return {s, b - (s - a)};
}

TDouble2 TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's exact product, without a fused multiply-add that some builds lack.
TDouble2 TwoProduct(double a, double b) {
  constexpr double Splitter = 134217729.0;  // 2^27 + 1
  const double ta = Splitter * a, tb = Splitter * b;
  const double ah = ta - (ta - a), al = a - ah;
  const double bh = tb - (tb - b), bl = b - bh;
  const double p = a * b;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

TDouble2 Add(TDouble2 a, TDouble2 b) {
  TDouble2 s = TwoSum(a.hi, b.hi);
  const TDouble2 t = TwoSum(a.lo, b.lo);
  s = QuickTwoSum(s.hi, s.lo + t.hi);
  return QuickTwoSum(s.hi, s.lo + t.lo);
}

TDouble2 Multiply(TDouble2 a, TDouble2 b) {
  const TDouble2 p = TwoProduct(a.hi, b.hi);
  return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

TDouble2 DivideBy(TDouble2 a, double m) {
  const double q1 = a.hi / m;
  const TDouble2 p = TwoProduct(q1, m);
  const TDouble2 r = TwoSum(a.hi, -p.hi);
  const double q2 = (r.hi + (r.lo - p.lo + a.lo)) / m;
  return QuickTwoSum(q1, q2);
}

// 1 - y2 (1 - y2 (...) / ((n+2)(n+3))) / ((n)(n+1)): the Taylor series of
// sin y / y (first = 2) or cos y (first = 1) in Horner's form, to the terms
// below 2^-110 for |y| <= pi/4.
TDouble2 Series(TDouble2 y2, int first) {
  constexpr int Terms = 15;
  TDouble2 sum{1, 0};
  for (int k = Terms; k >= 1; --k) {
    const int n = 2 * k - 2 + first;
    const TDouble2 term = DivideBy(Multiply(y2, sum), static_cast<double>(n) * (n + 1));
    sum = Add({1, 0}, {-term.hi, -term.lo});
  }
  return sum;
}

// pi/2 in four parts, the first three of 33 bits so that a small multiple of
// each is exact: the reduced angle keeps its bits even next to a quarter turn.
constexpr double HalfPi1 = 1.57079632673412561417e+00;
constexpr double HalfPi2 = 6.07710050630396597660e-11;
constexpr double HalfPi3 = 2.02226624871116645580e-21;
constexpr double HalfPi4 = 8.47842766036889956997e-32;

}  // namespace

void RoundedCosSin(double radians, double& c, double& s) {
  const double k = std::nearbyint(radians / (HalfPi1 + HalfPi2));
  TDouble2 y = TwoSum(radians - k * HalfPi1, -k * HalfPi2);
  y = Add(y, {-k * HalfPi3, 0});
  y = Add(y, {-k * HalfPi4, 0});
  const TDouble2 y2 = Multiply(y, y);
  const TDouble2 sinY = Multiply(y, Series(y2, 2));
  const TDouble2 cosY = Series(y2, 1);
  const double sy = sinY.hi + sinY.lo, cy = cosY.hi + cosY.lo;
  switch (static_cast<int>(std::fmod(k, 4.0) + (k < 0 ? 4 : 0)) % 4) {
    case 0: c = cy, s = sy; break;
    case 1: c = -sy, s = cy; break;
    case 2: c = -cy, s = -sy; break;
    default: c = sy, s = -cy; break;
  }
}
