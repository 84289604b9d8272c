// rv52-host: a stand-in for the host CAD program. It keeps a drawing and the
// host's current settings, and in a loop writes the exchange file beside the
// tool, starts the tool and waits for it, reads the file back and applies its
// records, until the tool answers "hq" (or leaves no file).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Drawing.h"
#include "FileIO.h"
#include "MyFunc.h"
#include "Platform.h"
#include "Svg.h"

namespace fs = std::filesystem;

namespace {

struct TOptions {
  fs::path tool;
  bool wine = false;
  fs::path drawing;
  fs::path svg = "drawing.svg";
  fs::path trace;
  fs::path firstExchange;
  double axis = 0;
  size_t select = 0;
  int runs = 1000;
};

void Usage() {
  std::cerr << "usage: rv52-host [--tool PATH] [--wine] [--drawing FILE] [--svg FILE] [--axis DEGREES]\n"
               "                 [--select N] [--trace DIR] [--first-exchange FILE] [--runs N]\n"
               "  --tool     the tool to start (default: rv52 beside this program)\n"
               "  --wine     start rv52.exe (beside this program, or --tool) under Wine\n"
               "  --drawing  the drawing to start from; it is saved back after each element\n"
               "  --svg      the picture written after each element (default drawing.svg)\n"
               "  --axis     the host's axis angle in degrees\n"
               "  --select   pass the last N elements to the tool as a selection\n"
               "  --trace    keep every exchange file written and read in DIR\n"
               "  --first-exchange FILE  give the tool this exchange file at its first start\n"
               "  --runs     start the tool at most N times\n";
}

bool ParseOptions(int argc, char** argv, TOptions& o) {
  const fs::path self = ExecutablePath();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--tool")
      o.tool = value();
    else if (arg == "--wine")
      o.wine = true;
    else if (arg == "--drawing")
      o.drawing = value();
    else if (arg == "--svg")
      o.svg = value();
    else if (arg == "--trace")
      o.trace = value();
    else if (arg == "--first-exchange")
      o.firstExchange = value();
    else if (arg == "--axis")
      o.axis = TextToFloat(value());
    else if (arg == "--select")
      o.select = static_cast<size_t>(std::max(0, TextToInt(value())));
    else if (arg == "--runs")
      o.runs = TextToInt(value());
    else {
      Usage();
      return false;
    }
  }
  if (o.tool.empty()) o.tool = self.parent_path() / (o.wine ? "rv52.exe" : "rv52");
  return true;
}

std::vector<std::string> ReadRecordLines(const fs::path& path) {
  std::vector<std::string> lines;
  TLineReader reader(path, TLoneCr::Dropped);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

int RunTool(const TOptions& o) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string tool = o.tool.string();
    if (o.wine) {
      const char* wine = "/usr/lib/wine/wine64";
      execl(wine, wine, tool.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
    }
    std::perror("rv52-host: cannot start the tool");
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void Keep(const TOptions& o, int run, const char* what, const fs::path& file) {
  if (o.trace.empty()) return;
  std::error_code error;
  fs::create_directories(o.trace, error);
  char name[32];
  std::snprintf(name, sizeof name, "%03d-%s.txt", run, what);
  fs::copy_file(file, o.trace / name, fs::copy_options::overwrite_existing, error);
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) return 2;
  if (!fs::exists(options.tool)) {
    std::cerr << "rv52-host: no tool at " << options.tool.string() << "\n";
    return 2;
  }
  TDrawing drawing;
  drawing.AxisAngle = options.axis;
  if (!options.drawing.empty() && fs::exists(options.drawing)) {
    ApplyRecords(drawing, ReadRecordLines(options.drawing));
    std::cerr << "rv52-host: " << drawing.Elements.size() << " elements from " << options.drawing.string() << "\n";
  }
  WriteText(options.svg, DrawingSvg(drawing));

  const fs::path exchange = options.tool.parent_path() / "JWC_TEMP.TXT";
  const std::string drawingName = options.drawing.empty() ? "untitled.jww" : options.drawing.string();
  for (int run = 1; run <= options.runs; ++run) {
    std::error_code error;
    if (run == 1 && !options.firstExchange.empty())
      fs::copy_file(options.firstExchange, exchange, fs::copy_options::overwrite_existing, error);
    else
      WriteLinesCrLf(exchange, ExchangeLines(drawing, drawingName, options.select));
    Keep(options, run, "to-tool", exchange);
    const int status = RunTool(options);
    if (status != 0) std::cerr << "rv52-host: the tool ended with status " << status << "\n";
    if (!fs::exists(exchange)) {
      std::cerr << "rv52-host: the tool left no exchange file; the session ends\n";
      break;
    }
    Keep(options, run, "from-tool", exchange);
    const size_t before = drawing.Elements.size();
    const TReadResult result = ApplyRecords(drawing, ReadRecordLines(exchange));
    fs::remove(exchange, error);
    for (const auto& line : result.Unknown)
      std::cerr << "rv52-host: skipped a record it does not know: " << line << "\n";
    for (size_t i = before; i < drawing.Elements.size(); ++i)
      std::cout << "rv52-host: added element " << i + 1 << ": " << Describe(drawing.Elements[i]) << std::endl;
    if (result.Added > 0 || result.Ended > 0) {
      WriteText(options.svg, DrawingSvg(drawing));
      if (!options.drawing.empty()) WriteLinesCrLf(options.drawing, DrawingLines(drawing));
    }
    if (result.Quit || result.Ended == 0) break;
  }
  std::cout << "rv52-host: the session ended with " << drawing.Elements.size()
            << " elements; picture: " << options.svg.string() << std::endl;
  return 0;
}
