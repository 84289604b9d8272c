// A reference into a selection of a million entities against an ordinary
// typed point: each goes through the form's point entry as a typed entry
// does. A reference reads two entities and never walks the file's tables,
// so it costs about what the ordinary entry costs, wherever the entity lies.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "Interpreter.h"
#include "JwwGaibu.h"
#include "JwwReader.h"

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

// The interpreter's window: the log lines and prompts go nowhere.
struct TNoWindow : TInterpreterWindow {
  void AddLog(const std::string&) override {}
  void SetPrompt(const std::string&) override {}
  void ClearInput() override {}
  void Refuse(const TResult&) override {}
  void HelpShown(size_t) override {}
  void HandOver() override {}
};

// A state file's text: idle, or at the mode and step given, the base point
// at (3, 4).
std::string StateText(int mode, int step) {
  std::string text = "192\r\n107\r\n443\r\n120\r\n";
  for (const int line : {mode, step, 0, 3, 4, 1, 1, 0}) text += std::to_string(line) + "\r\n";
  return text;
}

void Point(benchmark::State& state, const char* entry) {
  FillSelection();
  TNoWindow window;
  TInterpreter run(window, StateText(0, 0));
  for (auto _ : state) {
    const auto point = run.GetPoint(entry);
    benchmark::DoNotOptimize(point);
  }
}

// The whole entry as the user makes it: a radius entered at the circle's
// prompt, echoed, logged and the centre asked for, in an interpreter that
// a state file left at that prompt.
void Radius(benchmark::State& state, const char* entry) {
  FillSelection();
  TNoWindow window;
  const std::string atRadius = StateText(ModeCircle, 1);
  for (auto _ : state) {
    TInterpreter run(window, atRadius);
    run.ExecCommand(entry);
    benchmark::DoNotOptimize(run.Fields().FArgs[3]);
  }
}

// What Radius spends before the entry: the interpreter built from the state
// file's text, to be taken off its figures.
void StartAtRadius(benchmark::State& state) {
  TNoWindow window;
  const std::string atRadius = StateText(ModeCircle, 1);
  for (auto _ : state) {
    TInterpreter run(window, atRadius);
    benchmark::DoNotOptimize(run.Fields().FStep);
  }
}

}  // namespace

BENCHMARK(StartAtRadius);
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
