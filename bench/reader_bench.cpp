// Reading speed of the exchange file against the floor of converting its
// numbers with std::from_chars alone; the number format's cost per call.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "ExchangeGenerator.h"
#include "JwwGaibu.h"
#include "MyFunc.h"

namespace fs = std::filesystem;

namespace {

struct TSample {
  fs::path path;
  size_t bytes = 0;
  std::vector<std::string_view> numbers;  // every number word of the file
  std::string text;
};

bool LooksNumeric(std::string_view word) {
  return !word.empty() && (word[0] == '-' || (word[0] >= '0' && word[0] <= '9'));
}

const TSample& Sample(size_t megabytes) {
  static std::map<size_t, TSample> samples;
  TSample& s = samples[megabytes];
  if (s.bytes > 0) return s;
  s.text = GenerateExchange(megabytes << 20);
  s.bytes = s.text.size();
  s.path = fs::temp_directory_path() / ("rv52-bench-" + std::to_string(megabytes) + "mb.txt");
  std::ofstream(s.path, std::ios::binary).write(s.text.data(), static_cast<std::streamsize>(s.text.size()));
  // The numbers, split out once: the floor converts only these.
  size_t start = 0;
  for (size_t i = 0; i <= s.text.size(); ++i) {
    if (i == s.text.size() || s.text[i] == ' ' || s.text[i] == '\r' || s.text[i] == '\n') {
      const std::string_view word(s.text.data() + start, i - start);
      if (LooksNumeric(word)) s.numbers.push_back(word);
      start = i + 1;
    }
  }
  return s;
}

void ReadFile(benchmark::State& state) {
  const TSample& s = Sample(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    JwwInit();
    benchmark::DoNotOptimize(JwwReadFile(s.path));
    benchmark::DoNotOptimize(Jww.EntOrder.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
  state.counters["entities"] = static_cast<double>(Jww.EntOrder.size());
  JwwInit();
}
BENCHMARK(ReadFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void FromCharsFloor(benchmark::State& state) {
  const TSample& s = Sample(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (std::string_view n : s.numbers) {
      double v = 0;
      std::from_chars(n.data(), n.data() + n.size(), v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
  state.counters["numbers"] = static_cast<double>(s.numbers.size());
}
BENCHMARK(FromCharsFloor)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory of a process that reads the file once, as a multiple
// of the file's size (measured in a child so that nothing else counts).
void PeakMemory(benchmark::State& state) {
  const TSample& s = Sample(static_cast<size_t>(state.range(0)));
  double ratio = 0, baseline = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      rusage before{};
      getrusage(RUSAGE_SELF, &before);
      JwwInit();
      JwwReadFile(s.path);
      rusage after{};
      getrusage(RUSAGE_SELF, &after);
      const long values[2] = {before.ru_maxrss, after.ru_maxrss};
      if (write(fds[1], values, sizeof values) != sizeof values) _exit(1);
      _exit(0);
    }
    long values[2] = {0, 0};
    if (read(fds[0], values, sizeof values) != sizeof values) values[0] = values[1] = 0;
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    baseline = static_cast<double>(values[0]) * 1024;
    ratio = static_cast<double>(values[1]) * 1024 / static_cast<double>(s.bytes);
  }
  state.counters["peak_rss_per_file_byte"] = ratio;
  state.counters["rss_before_MB"] = baseline / (1 << 20);
}
BENCHMARK(PeakMemory)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<double> RandomDoubles() {
  std::mt19937_64 random(11);
  std::vector<double> values;
  while (values.size() < 4096) {
    uint64_t bits = random();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  return values;
}

void FloatToTextCall(benchmark::State& state) {
  const auto values = RandomDoubles();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FloatToText(values[i++ & 4095]));
}
BENCHMARK(FloatToTextCall);

void TextToFloatCall(benchmark::State& state) {
  std::vector<std::string> texts;
  for (double v : RandomDoubles()) texts.push_back(FloatToText(v));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TextToFloat(texts[i++ & 4095]));
}
BENCHMARK(TextToFloatCall);

}  // namespace

BENCHMARK_MAIN();
