// The records of the exchange: text sizes, reference points, and one
// readable record for each kind of entity the host sends. The entity tables
// keep them in a compact form and hand out these records.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

struct TJwwTextSize {
  double Width = 0;
  double Height = 0;
  double Spacing = 0;
  int32_t Color = 0;
};

struct TJwwHp {
  bool Used = false;
  double X = 0;
  double Y = 0;
  int32_t Kind = 0;  // 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

struct TJwwAttr {
  int32_t HpNo = 0;
  int32_t Lg = 0;
  int32_t Ly = 0;
  int32_t Lc = 0;
  int32_t Lt = 0;
  int32_t Lw = 0;
  int32_t ZFlags = 0;
  // All seven at once: most entities compare their block with the last one.
  bool operator==(const TJwwAttr& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(TJwwAttr) == 7 * sizeof(int32_t));

struct TJwwOrder {
  int32_t Kind = 0;   // entity kind 1-15
  int32_t Index = 0;  // position in that kind's table
};

struct TJwwEntLine {
  TJwwAttr Attr;
  int32_t PlNo = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TJwwEntCircle {
  TJwwAttr Attr;
  double X = 0, Y = 0, Radius = 0;
};

struct TJwwEntArc {
  TJwwAttr Attr;
  double X = 0, Y = 0, Radius = 0, StartAngle = 0, EndAngle = 0, Flatness = 0, Tilt = 0;
};

struct TJwwEntText {
  TJwwAttr Attr;
  int32_t Kind = 0;
  int32_t Cc = 0;
  int32_t Cn = 0;
  double Width = 0, Height = 0, Spacing = 0;
  std::array<double, 4> Values{};
  std::string FontName;
  std::string Text;
};

struct TJwwEntPoint {
  TJwwAttr Attr;
  double X = 0, Y = 0;
};

struct TJwwEntMarker {
  TJwwAttr Attr;
  double X = 0, Y = 0, Scale = 0, Angle = 0;
  int32_t MarkerKind = 0;
};

struct TJwwEntDim {
  TJwwAttr Attr;
  TJwwEntLine Line;
  TJwwEntText DimText;
};

struct TJwwEntBlk {
  TJwwAttr Attr;
  double X = 0, Y = 0;
  std::string Name;
};

template <int N>
struct TJwwEntSl {
  TJwwAttr Attr;
  int32_t Lc10 = 0;
  std::array<double, N> Values{};
};
using TJwwEntSl4 = TJwwEntSl<4>;
using TJwwEntSl6 = TJwwEntSl<6>;
using TJwwEntSl8 = TJwwEntSl<8>;
using TJwwEntSo = TJwwEntSl<8>;
using TJwwEntSg = TJwwEntSl<8>;

struct TJwwEntSc {
  TJwwAttr Attr;
  int32_t Lc10 = 0;
  std::array<double, 7> Values{};
  int32_t IntValue = 0;
};
using TJwwEntSe = TJwwEntSc;
