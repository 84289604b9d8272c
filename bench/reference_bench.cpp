// A reference into a selection of a million entities against an ordinary
// typed point: each goes through the form's point entry as a typed entry
// does. A reference reads two entities and never walks the file's tables,
// so it costs about what the ordinary entry costs, wherever the entity lies.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "JwwGaibu.h"
#include "JwwReader.h"
#include "Unit1.h"

namespace {

constexpr int Entities = 1000000;

// A million entities of mixed kinds, as a host's selection of lines,
// circles, points and texts; the last line runs from (0,999999) to (1,0).
void FillSelection() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  JwwInit();
  std::string line;
  for (int i = 1; i <= Entities; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: line = "ci " + n + " 0 5"; break;
      case 1: line = "pt " + n + " 1"; break;
      case 2: line = "ch " + n + " 0 1 0 text"; break;
      default: line = "0 " + n + " 1 0"; break;
    }
    JwwParseLine(line);
  }
}

void Point(benchmark::State& state, const char* entry) {
  FillSelection();
  TForm1 form(std::filesystem::temp_directory_path() / "rv52-reference-bench" / "rv52");
  double x = 0, y = 0;
  for (auto _ : state) {
    form.FBaseX = 3;
    form.FBaseY = 4;
    benchmark::DoNotOptimize(form.GetPoint(x, y, entry));
    benchmark::DoNotOptimize(x);
  }
}

// The whole entry as the user makes it: a radius submitted at the circle's
// prompt, echoed, logged and the centre asked for.
void Radius(benchmark::State& state, const char* entry) {
  FillSelection();
  TForm1 form(std::filesystem::temp_directory_path() / "rv52-reference-bench" / "rv52");
  for (auto _ : state) {
    form.FMode = ModeCircle;
    form.FStep = CircleStep::Radius;
    form.Submit(entry);
    benchmark::DoNotOptimize(form.FArgs[CircleStep::SlotRadius]);
  }
}

}  // namespace

BENCHMARK_CAPTURE(Radius, typed, "5");
BENCHMARK_CAPTURE(Radius, last_circle, "#1000000R");
BENCHMARK_CAPTURE(Radius, last_circle_arithmetic, "#1000000R*2+#999996R");
BENCHMARK_CAPTURE(Point, typed, "100,50");
BENCHMARK_CAPTURE(Point, typed_arithmetic, "@910*3,0");
BENCHMARK_CAPTURE(Point, first_entity, "#1");
BENCHMARK_CAPTURE(Point, last_line_end, "#999999E");
BENCHMARK_CAPTURE(Point, middle_circle_foot, "#500000F");
BENCHMARK_CAPTURE(Point, crossing_far_apart, "#3#999999");
BENCHMARK_CAPTURE(Point, last_with_offset, "#999999S@#999996R<45");
BENCHMARK_MAIN();
