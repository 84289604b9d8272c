#include "MyFunc.h"

#include <cmath>

std::string StripBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      if (i + 1 >= text.size()) {  // a lone lead byte: keep it, read no further
        result += text[i];
        break;
      }
      const bool fullWidthSpace = c == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x40;
      if (!fullWidthSpace) result.append(text.substr(i, 2));
      i += 2;
    } else {
      if (c > 0x20) result += text[i];
      ++i;
    }
  }
  return result;
}

namespace {

// Double-double arithmetic (Dekker, Knuth): a value is Hi + Lo with
// |Lo| <= half an ulp of Hi. The rotation is computed in the widest type
// there is, and long double is not the same type everywhere: the 80-bit
// extended type with GCC and MinGW on x86, a plain 64-bit double with
// MSVC, a 128-bit quad on some other targets, each with the sine and cosine
// of its own library. In long double the points would differ from build to
// build, and an MSVC build would round every step to a double. Double-double
// gives about 106 bits, more than any of them, from doubles alone, so every
// build computes the same bits: no long double, no fused multiply-add.
struct TDd {
  double Hi = 0;
  double Lo = 0;
};

TDd TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

TDd QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Veltkamp's split into two halves of 26 bits each: 134217729 = 2^27 + 1.
TDd Split(double a) {
  const double c = 134217729.0 * a;
  const double hi = c - (c - a);
  return {hi, a - hi};
}

TDd TwoProd(double a, double b) {
  const double p = a * b;
  // The split of a huge factor would overflow: such a product keeps only
  // its rounded value.
  if (std::fabs(a) > 0x1p995 || std::fabs(b) > 0x1p995) return {p, 0};
  const TDd x = Split(a), y = Split(b);
  return {p, ((x.Hi * y.Hi - p) + x.Hi * y.Lo + x.Lo * y.Hi) + x.Lo * y.Lo};
}

TDd Add(TDd x, TDd y) {
  const TDd s = TwoSum(x.Hi, y.Hi);
  const TDd t = TwoSum(x.Lo, y.Lo);
  const TDd u = QuickTwoSum(s.Hi, s.Lo + t.Hi);
  return QuickTwoSum(u.Hi, u.Lo + t.Lo);
}

TDd Neg(TDd x) { return {-x.Hi, -x.Lo}; }

TDd Mul(TDd x, TDd y) {
  const TDd p = TwoProd(x.Hi, y.Hi);
  return QuickTwoSum(p.Hi, p.Lo + (x.Hi * y.Lo + x.Lo * y.Hi));
}

TDd Div(TDd x, double d) {
  const double q1 = x.Hi / d;
  const TDd p = TwoProd(q1, d);
  const double q2 = (((x.Hi - p.Hi) - p.Lo) + x.Lo) / d;
  return QuickTwoSum(q1, q2);
}

// pi/2 in three doubles (the first two are the usual pair).
constexpr double HalfPi1 = 0x1.921fb54442d18p+0;
constexpr double HalfPi2 = 0x1.1a62633145c07p-54;
constexpr double HalfPi3 = -0x1.f1976b7ed8fbcp-110;

// t - k pi/2 for the integer k nearest to t / (pi/2); quadrant is k mod 4.
// Exact enough for |t| below 2^40 or so; beyond, still the same bits on
// every build.
TDd Reduce(double t, int& quadrant) {
  const double k = std::nearbyint(t / HalfPi1);
  const double kMod4 = k - 4.0 * std::floor(k / 4.0);
  quadrant = static_cast<int>(kMod4);
  TDd r = Add({t, 0}, Neg(TwoProd(k, HalfPi1)));
  r = Add(r, Neg(TwoProd(k, HalfPi2)));
  return Add(r, Neg(TwoProd(k, HalfPi3)));
}

// sin r and cos r for |r| <= pi/4 by their Taylor series; the terms fall
// below 2^-110 by r^27/27!.
void SinCosKernel(TDd r, TDd& sine, TDd& cosine) {
  const TDd r2 = Mul(r, r);
  sine = r;
  cosine = {1, 0};
  TDd sineTerm = r, cosineTerm = {1, 0};
  for (int n = 2; n <= 28; n += 2) {
    cosineTerm = Neg(Div(Mul(cosineTerm, r2), static_cast<double>((n - 1) * n)));
    sineTerm = Neg(Div(Mul(sineTerm, r2), static_cast<double>(n * (n + 1))));
    cosine = Add(cosine, cosineTerm);
    sine = Add(sine, sineTerm);
  }
}

void SinCos(double t, TDd& sine, TDd& cosine) {
  if (!std::isfinite(t)) {
    sine = cosine = {std::nan(""), 0};
    return;
  }
  int quadrant = 0;
  TDd s, c;
  SinCosKernel(Reduce(t, quadrant), s, c);
  switch (quadrant) {
    case 0: sine = s, cosine = c; break;
    case 1: sine = c, cosine = Neg(s); break;
    case 2: sine = Neg(s), cosine = Neg(c); break;
    default: sine = Neg(c), cosine = s; break;
  }
}

double Rounded(TDd x) { return x.Hi + x.Lo; }

}  // namespace

double CosAccurate(double t) {
  TDd s, c;
  SinCos(t, s, c);
  return Rounded(c);
}

double SinAccurate(double t) {
  TDd s, c;
  SinCos(t, s, c);
  return Rounded(s);
}

double WithinATurn(double degrees) {
  if (!(std::fabs(degrees) >= 360)) return degrees;
  const double rest = std::fmod(degrees, 360.0);
  return rest == 0 ? 0.0 : rest;  // no -0 either
}

void RotatePoint(double x, double y, double cx, double cy, double angle, double& outX, double& outY) {
  // pi as the rotation has always taken it, 3.1415926535897932385: the value
  // nearest to pi with a 64-bit significand (the x86 extended type's), which
  // Hi + Lo hold exactly. A more precise pi would move t by one unit in its
  // last place for about one angle in ten thousand (none of the whole
  // degrees), and so the points of those turns.
  constexpr TDd pi = {0x1.921fb54442d18p+1, 0x1.1a8p-53};
  // A huge angle in radians would lose its turns, or overflow.
  const double t = Rounded(Mul(Div({WithinATurn(angle), 0}, 180), pi));
  TDd s, c;
  SinCos(t, s, c);
  const TDd dx = TwoSum(x, -cx);
  const TDd dy = TwoSum(y, -cy);
  outX = Rounded(Add({cx, 0}, Add(Mul(c, dx), Neg(Mul(s, dy)))));
  outY = Rounded(Add({cy, 0}, Add(Mul(s, dx), Mul(c, dy))));
}
