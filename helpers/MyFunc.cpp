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

void RotatePoint(double x, double y, double cx, double cy, double angle, double& outX, double& outY) {
  const long double pi = 3.1415926535897932385L;
  const double t = static_cast<double>(static_cast<long double>(angle) / 180 * pi);
  const long double c = std::cos(static_cast<long double>(t));
  const long double s = std::sin(static_cast<long double>(t));
  const long double dx = static_cast<long double>(x) - cx;
  const long double dy = static_cast<long double>(y) - cy;
  outX = static_cast<double>(cx + c * dx - s * dy);
  outY = static_cast<double>(cy + s * dx + c * dy);
}
