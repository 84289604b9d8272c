// rv52-host: a stand-in for the host CAD program. It keeps a drawing and the
// host's current settings, and in a loop writes the exchange file beside the
// tool, starts the tool and waits for it, reads the file back and applies its
// records, until the tool answers "hq" (or leaves no file).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "FileIO.h"
#include "HostDrawing.h"
#include "MyFunc.h"
#include "Platform.h"
#include "Svg.h"
#include "Version.h"

namespace fs = std::filesystem;

namespace {

struct TOptions {
  fs::path tool;
  bool wine = false;
  fs::path drawing;
  fs::path svg = "drawing.svg";
  fs::path trace;
  fs::path firstExchange;
  fs::path log;
  double axis = 0;
  bool axisGiven = false;
  size_t select = SIZE_MAX;  // the whole drawing
  int runs = 1000;
};

constexpr const char* Usage =
    "usage: rv52-host [--tool PATH] [--wine] [--drawing FILE] [--svg FILE] [--axis DEGREES]\n"
    "                 [--select N] [--trace DIR] [--first-exchange FILE] [--runs N] [--log FILE]\n"
    "       rv52-host --help | --version\n"
    "A stand-in for the host CAD program: it writes JWC_TEMP.TXT beside the tool, starts\n"
    "the tool, reads the element back into its drawing and starts the tool again.\n"
    "  --tool     the tool to start (default: rv52 beside this program)\n"
    "  --wine     start rv52.exe (beside this program, or --tool) under Wine\n"
    "  --drawing  the drawing to start from (it must exist; an empty file is an empty\n"
    "             drawing); it is saved back after each element\n"
    "  --svg      the picture written after each element (default drawing.svg)\n"
    "  --axis     the host's axis angle in degrees\n"
    "  --select   pass only the last N elements to the tool as its selection (default:\n"
    "             all of them; 0: none)\n"
    "  --trace    keep every exchange file written and read in DIR\n"
    "  --first-exchange FILE  give the tool this exchange file at its first start\n"
    "  --runs     start the tool at most N times\n"
    "  --log      append each one-line summary to FILE as well\n"
    "The last summary reaches the tool in the environment variable RV52_HOST_NOTE.\n";

enum class TParsed { Run, Done, Wrong };

// A usage error: named on standard error, with the way to the usage text.
TParsed Wrong(const std::string& what) {
  std::cerr << "rv52-host: " << what << "\ntry: rv52-host --help\n";
  return TParsed::Wrong;
}

struct TValued {
  const char* Name;
  std::function<void(const std::string&)> Set;
};

std::vector<TValued> ValuedOptions(TOptions& o) {
  return {
      {"--tool", [&](const std::string& v) { o.tool = v; }},
      {"--drawing", [&](const std::string& v) { o.drawing = v; }},
      {"--svg", [&](const std::string& v) { o.svg = v; }},
      {"--trace", [&](const std::string& v) { o.trace = v; }},
      {"--first-exchange", [&](const std::string& v) { o.firstExchange = v; }},
      {"--log", [&](const std::string& v) { o.log = v; }},
      {"--axis",
       [&](const std::string& v) {
         o.axis = TextToFloat(v);
         o.axisGiven = true;
       }},
      {"--select", [&](const std::string& v) { o.select = static_cast<size_t>(std::max(0, TextToInt(v))); }},
      {"--runs", [&](const std::string& v) { o.runs = TextToInt(v); }},
  };
}

// An option's value is the next argument, unless that is missing, empty or
// itself an option: "--tool --wine" is a forgotten path, not a tool named
// "--wine".
bool HasValue(int argc, char** argv, int i) {
  if (i + 1 >= argc) return false;
  const std::string_view next = argv[i + 1];
  return !next.empty() && next.substr(0, 2) != "--";
}

TParsed ParseOptions(int argc, char** argv, TOptions& o) {
  const std::vector<TValued> valued = ValuedOptions(o);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << Usage;
      return TParsed::Done;
    }
    if (arg == "--version") {
      std::cout << "rv52-host " << Rv52Version << "\n";
      return TParsed::Done;
    }
    if (arg == "--wine") {
      o.wine = true;
      continue;
    }
    const auto option = std::find_if(valued.begin(), valued.end(), [&](const TValued& v) { return arg == v.Name; });
    if (option == valued.end()) return Wrong("unknown option " + arg);
    if (!HasValue(argc, argv, i)) return Wrong(arg + " needs a value");
    option->Set(argv[++i]);
  }
  if (o.tool.empty()) o.tool = ExecutablePath().parent_path() / (o.wine ? "rv52.exe" : "rv52");
  return TParsed::Run;
}

// The files the session starts from must be there: a mistyped name would
// otherwise start an empty drawing and then overwrite the name with it.
bool InputFilesExist(const TOptions& o) {
  const std::pair<const char*, const fs::path*> inputs[] = {
      {"tool", &o.tool}, {"drawing", &o.drawing}, {"first exchange file", &o.firstExchange}};
  for (const auto& [what, path] : inputs) {
    if (path->empty() || fs::is_regular_file(*path)) continue;
    std::cerr << "rv52-host: no " << what << " at " << path->string() << "\n";
    return false;
  }
  return true;
}

std::vector<std::string> ReadRecordLines(const fs::path& path) {
  std::vector<std::string> lines;
  TLineReader reader(path, TLoneCr::Dropped);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

bool IsAxisLine(const std::string& line) { return line == "hk" || line.rfind("hk ", 0) == 0; }

// The host's axis angle: --axis, or else the first exchange file's own.
double HostAxisAngle(const TOptions& o) {
  if (o.axisGiven || o.firstExchange.empty()) return o.axis;
  const std::vector<std::string> lines = ReadRecordLines(o.firstExchange);
  const auto axis = std::find_if(lines.begin(), lines.end(), IsAxisLine);
  return axis == lines.end() ? 0 : TextToFloat(std::string_view(*axis).substr(2));
}

// The first exchange file carries the host's axis angle as the later ones
// do: with --axis, the file's own "hk" line gives way to it (or it is
// added after the drawing's name); without, the file is copied as it is.
void WriteFirstExchange(const TOptions& o, const fs::path& exchange) {
  std::error_code error;
  if (!o.axisGiven) {
    fs::copy_file(o.firstExchange, exchange, fs::copy_options::overwrite_existing, error);
    return;
  }
  std::vector<std::string> lines = ReadRecordLines(o.firstExchange);
  const std::string hk = "hk " + FloatToText(o.axis);
  const auto axis = std::find_if(lines.begin(), lines.end(), IsAxisLine);
  if (axis != lines.end())
    *axis = hk;
  else
    lines.insert(lines.begin() + (!lines.empty() && lines[0].rfind("file=", 0) == 0 ? 1 : 0), hk);
  WriteLinesCrLf(exchange, lines);
}

// The loader the build found, unless the environment names another.
const char* WineLoader() {
  const char* wine = std::getenv("RV52_WINE");
  return wine && *wine ? wine : RV52_WINE_LOADER;
}

int RunTool(const TOptions& o) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string tool = o.tool.string();
    if (o.wine) {
      const char* wine = WineLoader();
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

// The one-line summaries of the session: on standard output, in the log
// when there is one, and the last of them for the tool's next start, whose
// full-screen window would otherwise hide it.
class TSummaries {
 public:
  explicit TSummaries(const fs::path& log) {
    if (!log.empty()) Log.open(log, std::ios::binary | std::ios::app);
  }
  void Say(const std::string& text) {
    std::cout << "rv52-host: " << text << std::endl;
    if (Log.is_open()) Log << text << "\n" << std::flush;
    setenv("RV52_HOST_NOTE", text.c_str(), 1);
  }

 private:
  std::ofstream Log;
};

std::string Number(size_t n) { return FloatToText(static_cast<double>(n)); }

// The drawing's name in the exchange file when the session keeps no file.
constexpr const char* UntitledDrawing = "C:\\\x90\x7D\x96\xCA\\\x96\xB3\x91\xE8.cad";  // C:\図面\無題.cad

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  const TParsed parsed = ParseOptions(argc, argv, options);
  if (parsed != TParsed::Run) return parsed == TParsed::Done ? 0 : 2;
  if (!InputFilesExist(options)) return 2;
  TSummaries summaries(options.log);
  TDrawing drawing;
  drawing.AxisAngle = HostAxisAngle(options);
  if (!options.drawing.empty()) {
    ApplyRecords(drawing, ReadRecordLines(options.drawing));
    summaries.Say(Number(drawing.Elements.size()) + " elements from " + options.drawing.string());
  }
  WriteText(options.svg, DrawingSvg(drawing));

  const fs::path exchange = options.tool.parent_path() / "JWC_TEMP.TXT";
  const std::string drawingName = options.drawing.empty() ? UntitledDrawing : options.drawing.string();
  for (int run = 1; run <= options.runs; ++run) {
    std::error_code error;
    if (run == 1 && !options.firstExchange.empty())
      WriteFirstExchange(options, exchange);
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
      summaries.Say("added element " + Number(i + 1) + ": " + Describe(drawing.Elements[i]));
    // A shape of several elements in one run is counted: the last summary
    // is what the tool's next start shows.
    if (result.Added > 1)
      summaries.Say("the run added " + Number(result.Added) + " elements: " + Number(before + 1) + " to " +
                    Number(drawing.Elements.size()));
    if (result.Added > 0 || result.Ended > 0) {
      WriteText(options.svg, DrawingSvg(drawing));
      if (!options.drawing.empty()) WriteLinesCrLf(options.drawing, DrawingLines(drawing));
    }
    if (result.Quit || result.Ended == 0) break;
  }
  summaries.Say("the session ended with " + Number(drawing.Elements.size()) +
                " elements; picture: " + options.svg.string());
  return 0;
}
