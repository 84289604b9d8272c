// The drawing as an SVG picture: y axis up, one shape per element.
#pragma once

#include <string>

#include "HostDrawing.h"

std::string DrawingSvg(const TDrawing& drawing);
