// The host stand-in's drawing: elements with their attributes, the host's
// current settings, and the record lines both are read from and written as.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TShape { Line, Point, Marker, Circle, Arc };

struct TAttributes {
  int32_t Lg = 0, Ly = 0, Lc = 1, Lt = 1, Lw = 0, Pn = 1;
};

struct TElement {
  TShape Shape = TShape::Line;
  std::vector<double> Numbers;  // the record's numbers in record order
  TAttributes Attr;             // colour is Pn for points and markers
};

struct TDrawing {
  std::vector<TElement> Elements;
  TAttributes Current;
  double AxisAngle = 0;
};

// What reading records did.
struct TReadResult {
  size_t Added = 0;                  // elements added
  size_t Ended = 0;                  // "hr" lines: elements completed
  bool Quit = false;                 // "hq": the session ends
  std::vector<std::string> Unknown;  // records skipped
};

// Applies record lines in order: attribute records change the current
// settings, geometry records add elements with them.
TReadResult ApplyRecords(TDrawing& drawing, const std::vector<std::string>& lines);

// The exchange file a host writes before it starts the tool: its header,
// its current attributes and, optionally, the last elements as a selection.
std::vector<std::string> ExchangeLines(const TDrawing& drawing, const std::string& drawingPath, size_t selection);

// A drawing file: every element with all of its attributes, then "hr".
std::vector<std::string> DrawingLines(const TDrawing& drawing);

std::string Describe(const TElement& element);
const char* ShapeName(TShape shape);
