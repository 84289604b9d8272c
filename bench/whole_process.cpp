// Whole-process figures as a user meets them: every run is a fresh process
// reading its file just written, as the host leaves it. For files of 1, 10
// and 50 MB (10^6 bytes) from the three generators, the real rv52 is paired
// run by run with `wc -l` of the same file; then the typical start (a 10 KB
// host file, a state file, a log of 100 lines, one entry) against the start
// floor (start_floor: the same file I/O in plain C); then that start in a
// folder crowded with 20 000 other files against one of its own. Medians
// throughout.
// With an earlier rv52 as well, each of its runs is paired with the same
// run of the one measured.
// Usage: whole_process <rv52> <start_floor> [runs] [start runs] [earlier rv52]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ExchangeGenerator.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
  double seconds = 0;
  double peakBytes = 0;
};

// Runs argv with stdin from the file `in` (or /dev/null) and stdout to
// /dev/null; the wall-clock time from fork to reaped exit and the peak
// resident set of the child.
TRun Spawn(const std::vector<std::string>& argv, const std::string& in, const std::string& dir) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    const int input = open(in.c_str(), O_RDONLY);
    const int output = open("/dev/null", O_WRONLY);
    dup2(input, 0);
    dup2(output, 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto t1 = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0};
  return {std::chrono::duration<double>(t1 - t0).count(), static_cast<double>(usage.ru_maxrss) * 1024.0};
}

// A child's peak resident set counts the pages of the process it was forked
// from until its exec: forked from this program while it holds the
// generated files, the tool would seem to need as much. So every run is
// forked by a small launcher, itself forked before anything is generated,
// which takes its requests on a pipe: the words of a run, each ended by a
// NUL byte, and an empty word after them.
class TLauncher {
 public:
  TLauncher() {
    int requests[2], replies[2];
    if (pipe(requests) != 0 || pipe(replies) != 0) std::exit(1);
    if (fork() == 0) {
      close(requests[1]);
      close(replies[0]);
      Serve(requests[0], replies[1]);
      _exit(0);
    }
    close(requests[0]);
    close(replies[1]);
    requests_ = requests[1];
    replies_ = replies[0];
  }
  ~TLauncher() { close(requests_); }

  TRun Run(const std::vector<std::string>& argv, const std::string& in, const std::string& dir) {
    std::string request = dir + '\0' + in + '\0';
    for (const auto& a : argv) request += a + '\0';
    request += '\0';
    TRun run;
    if (!WriteAll(requests_, request.data(), request.size()) || !ReadAll(replies_, &run, sizeof run)) std::exit(1);
    return run;
  }

 private:
  static bool WriteAll(int fd, const void* data, size_t size) {
    for (auto* p = static_cast<const char*>(data); size > 0;) {
      const ssize_t n = write(fd, p, size);
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }
  static bool ReadAll(int fd, void* data, size_t size) {
    for (auto* p = static_cast<char*>(data); size > 0;) {
      const ssize_t n = read(fd, p, size);
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }
  static void Serve(int requests, int replies) {
    std::vector<std::string> words;
    std::string word;
    for (char c; ReadAll(requests, &c, 1);) {
      if (c != '\0') {
        word += c;
        continue;
      }
      // The folder may be empty; no other word is.
      if (!word.empty() || words.empty()) {
        words.push_back(std::move(word));
        word.clear();
        continue;
      }
      const TRun run = Spawn({words.begin() + 2, words.end()}, words[1], words[0]);
      if (!WriteAll(replies, &run, sizeof run)) return;
      words.clear();
    }
  }

  int requests_ = -1;
  int replies_ = -1;
};

TLauncher* launcher = nullptr;

TRun Run(const std::vector<std::string>& argv, const std::string& in = "/dev/null", const fs::path& dir = {}) {
  const TRun run = launcher->Run(argv, in, dir.string());
  if (run.seconds < 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A tool as the user starts it: its own copy in a folder of its own, where
// it finds its exchange file and keeps its state and log.
struct TTool {
  fs::path dir;
  std::string exe;
};

TTool Install(const fs::path& dir, const char* exe) {
  fs::create_directories(dir);
  fs::copy_file(fs::absolute(exe), dir / "rv52");
  return {dir, (dir / "rv52").string()};
}

// A fresh exchange file and no state: the tool reads it, finds no entry on
// its input and writes the exchange file back at close.
TRun ReadRun(const TTool& tool, const std::string& text) {
  fs::remove(tool.dir / "rv52.dat");
  fs::remove(tool.dir / "rv52.txt");
  WriteFile(tool.dir / "JWC_TEMP.TXT", text);
  return Run({tool.exe});
}

struct TSeries {
  std::vector<double> seconds, peaks, ratios;
  void Add(const TRun& run, double bytes, double pairedSeconds) {
    seconds.push_back(run.seconds);
    peaks.push_back(run.peakBytes / bytes);
    ratios.push_back(run.seconds / pairedSeconds);
  }
};

std::string Generate(int mix, size_t bytes) {
  return mix == 0 ? GenerateExchange(bytes) : mix == 1 ? GenerateHostMix(bytes) : GenerateLongTexts(bytes);
}
const char* const MixNames[] = {"project mix", "host mix", "long texts"};

void ReadingFigures(const TTool& tool, const TTool* earlier, int runs) {
  if (runs <= 0) return;  // RUNS=0: the typical start alone
  std::printf("| file | rv52 MB/s | wc -l MB/s | rv52 / wc -l | peak / file |%s\n",
              earlier ? " earlier MB/s | earlier / wc -l | earlier peak / file |" : "");
  std::printf("|---|---|---|---|---|%s\n", earlier ? "---|---|---|" : "");
  const std::string exchange = (tool.dir / "JWC_TEMP.TXT").string();
  for (int mix = 0; mix < 3; ++mix) {
    for (size_t megabytes : {1, 10, 50}) {
      const std::string text = Generate(mix, megabytes * 1000 * 1000);
      const double bytes = static_cast<double>(text.size());
      TSeries rv52, wc, before;
      for (int r = 0; r < runs; ++r) {
        const TRun t = ReadRun(tool, text);
        WriteFile(exchange, text);
        const TRun w = Run({"/usr/bin/wc", "-l", exchange});
        rv52.Add(t, bytes, w.seconds);
        wc.Add(w, bytes, w.seconds);
        if (earlier) before.Add(ReadRun(*earlier, text), bytes, w.seconds);
      }
      std::printf("| %s %zu MB | %.0f | %.0f | %.2f | %.2f |", MixNames[mix], megabytes,
                  bytes / Median(rv52.seconds) / 1e6, bytes / Median(wc.seconds) / 1e6, Median(rv52.ratios),
                  Median(rv52.peaks));
      if (earlier)
        std::printf(" %.0f | %.2f | %.2f |", bytes / Median(before.seconds) / 1e6, Median(before.ratios),
                    Median(before.peaks));
      std::printf("\n");
      std::fflush(stdout);
    }
  }
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// The files of a typical start: a 10 KB host file, a state file that
// continues a line, a log of 100 lines, and the entry that ends the line.
struct TStartFiles {
  std::string host, state, log;
  fs::path entry;

  void LayOut(const fs::path& dir) const {
    WriteFile(dir / "JWC_TEMP.TXT", host);
    WriteFile(dir / "rv52.dat", state);
    WriteFile(dir / "rv52.txt", log);
  }
  // One start of the tool, which must draw the segment.
  TRun Start(const TTool& tool) const {
    LayOut(tool.dir);
    const TRun run = Run({tool.exe}, entry.string());
    if (ReadFile(tool.dir / "JWC_TEMP.TXT") != "100 0 100 50\r\nhr\r\n") {
      std::fprintf(stderr, "%s did not draw the segment\n", tool.exe.c_str());
      std::exit(1);
    }
    return run;
  }
};

TStartFiles StartFiles(const fs::path& work) {
  std::mt19937 random(52);
  std::vector<std::string> host = {"hk 0", "lg0", "ly0", "lc1", "lt1", "lw0"};
  for (size_t size = 0; size < 10 * 1024;) {
    std::string line;
    for (int k = 0; k < 4; ++k) {
      std::uniform_int_distribution<int> whole(-9999, 9999), fraction(1000, 9999);
      if (k > 0) line += ' ';
      line.append(std::to_string(whole(random))).append(".").append(std::to_string(fraction(random)));
    }
    size += line.size() + 2;
    host.push_back(line);
  }
  std::vector<std::string> state = {"192", "107", "443", "120", "11", "3", "0",   "100",
                                    "0",   "1",   "1",   "0",   "0",  "0", "100", "0"};
  state.resize(52);
  std::vector<std::string> log;
  for (int i = 0; i < 100; ++i)
    log.push_back(std::string("\x8F\x49\x93\x5F\x81\x46").append(std::to_string(i)).append(",0"));  // "終点："
  TStartFiles files{Crlf(host), Crlf(state), Crlf(log), work / "entry.txt"};
  WriteFile(files.entry, "100,50\n");
  return files;
}

void StartFigure(const TTool& tool, const std::string& floor, const TTool* earlier, int runs) {
  if (runs <= 0) return;
  const fs::path floorDir = tool.dir.parent_path() / "floor";
  fs::create_directories(floorDir);
  const TStartFiles files = StartFiles(tool.dir.parent_path());
  const auto& entry = files.entry;
  const auto start = [&files](const TTool& t) { return files.Start(t); };
  const auto fresh = [&files](const fs::path& dir) { files.LayOut(dir); };
  std::vector<double> ratios, earlierRatios, seconds, floorSeconds;
  for (int r = 0; r < runs; ++r) {
    const TRun t = start(tool);
    fresh(floorDir);
    const TRun f = Run({floor}, entry.string(), floorDir);
    ratios.push_back(t.seconds / f.seconds);
    seconds.push_back(t.seconds);
    floorSeconds.push_back(f.seconds);
    if (earlier) earlierRatios.push_back(start(*earlier).seconds / f.seconds);
  }
  std::printf("\ntypical start, median of %d paired runs: rv52 %.0f us, floor %.0f us, rv52 / floor %.2f\n", runs,
              Median(seconds) * 1e6, Median(floorSeconds) * 1e6, Median(ratios));
  if (earlier) std::printf("typical start, earlier rv52 / floor: %.2f\n", Median(earlierRatios));
}

// The typical start in a folder that also holds 20 000 other files (a
// folder of drawings) against the same start in a folder of its own, run
// by run: a start must not look at the files that are not its own.
void CrowdedFigure(const fs::path& work, const char* exe, const char* earlierExe, int runs) {
  if (runs <= 0) return;
  constexpr int others = 20000;
  const TStartFiles files = StartFiles(work);
  const TTool alone = Install(work / "alone", exe), crowded = Install(work / "crowded", exe);
  for (int i = 0; i < others; ++i) WriteFile(crowded.dir / ("drawing" + std::to_string(i) + ".jww"), "");
  std::optional<TTool> earlierAlone, earlierCrowded;
  if (earlierExe) {
    earlierAlone = Install(work / "alone-earlier", earlierExe);
    earlierCrowded = Install(work / "crowded-earlier", earlierExe);
    for (int i = 0; i < others; ++i) WriteFile(earlierCrowded->dir / ("drawing" + std::to_string(i) + ".jww"), "");
  }
  std::vector<double> aloneSeconds, crowdedSeconds, ratios, earlierRatios;
  for (int r = 0; r < runs; ++r) {
    const TRun a = files.Start(alone), c = files.Start(crowded);
    aloneSeconds.push_back(a.seconds);
    crowdedSeconds.push_back(c.seconds);
    ratios.push_back(c.seconds / a.seconds);
    if (earlierCrowded)
      earlierRatios.push_back(files.Start(*earlierCrowded).seconds / files.Start(*earlierAlone).seconds);
  }
  std::printf("\nstart among %d files, median of %d paired runs: alone %.0f us, crowded %.0f us, crowded / alone %.2f\n",
              others, runs, Median(aloneSeconds) * 1e6, Median(crowdedSeconds) * 1e6, Median(ratios));
  if (earlierCrowded) std::printf("start among %d files, earlier rv52 crowded / alone: %.2f\n", others, Median(earlierRatios));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: whole_process <rv52> <start_floor> [runs] [start runs] [earlier rv52]\n");
    return 2;
  }
  TLauncher small;
  launcher = &small;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  const int startRuns = argc > 4 ? std::atoi(argv[4]) : 300;
  // TMPDIR chooses the file system (a tmpfs takes the disk out of the figures).
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rv52-whole-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path work = pattern;
  const TTool tool = Install(work / "now", argv[1]);
  std::optional<TTool> earlier;
  if (argc > 5) earlier = Install(work / "earlier", argv[5]);
  ReadingFigures(tool, earlier ? &*earlier : nullptr, runs);
  StartFigure(tool, fs::absolute(argv[2]).string(), earlier ? &*earlier : nullptr, startRuns);
  CrowdedFigure(work, argv[1], argc > 5 ? argv[5] : nullptr, startRuns);
  fs::remove_all(work);
  return 0;
}
