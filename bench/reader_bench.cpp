// Reading speed of the exchange file against the floor of converting its
// numbers with std::from_chars alone; the number format's cost per call.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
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

// The views in numbers point into text, so text must not change or move once they are taken, and a
// copied sample would still view the original's text.
struct TSample {
  fs::path path;
  size_t bytes = 0;
  std::vector<std::string_view> numbers;  // every number word of the file
  std::string text;
};

// Judges by the first character alone, so a lone "-" passes as well; an empty word is refused
// before its first character is read.
bool LooksNumeric(std::string_view word) {
  return !word.empty() && (word[0] == '-' || (word[0] >= '0' && word[0] <= '9'));
}

// hostMix: the generator with more integers, short decimals and texts.
const TSample& Sample(size_t megabytes, bool hostMix = false) {
  // Each size and mix is generated once and kept until the process ends. A std::map never moves
  // its elements, so a returned reference stays good while further samples are added.
  static std::map<std::pair<size_t, bool>, TSample> samples;
  TSample& s = samples[{megabytes, hostMix}];
  if (s.bytes > 0) return s;
  s.text = hostMix ? GenerateHostMix(megabytes << 20) : GenerateExchange(megabytes << 20);
  s.bytes = s.text.size();
  s.path = fs::temp_directory_path() /
           ("rv52-bench-" + std::string(hostMix ? "host-" : "") + std::to_string(megabytes) + "mb.txt");
  // The stream is a temporary: it is flushed and closed at the end of this statement, before a
  // benchmark opens the file.
  std::ofstream(s.path, std::ios::binary).write(s.text.data(), static_cast<std::streamsize>(s.text.size()));
  // The numbers, split out once: the floor converts only these.
  size_t start = 0;
  // The index runs one past the last byte, so a word that ends with the file is taken too. Between
  // '\r' and '\n' the word is empty, and LooksNumeric drops it.
  for (size_t i = 0; i <= s.text.size(); ++i) {
    if (i == s.text.size() || s.text[i] == ' ' || s.text[i] == '\r' || s.text[i] == '\n') {
      const std::string_view word(s.text.data() + start, i - start);
      if (LooksNumeric(word)) s.numbers.push_back(word);
      start = i + 1;
    }
  }
  return s;
}

void ReadSample(benchmark::State& state, const TSample& s) {
  for (auto _ : state) {
    state.PauseTiming();  // releasing the previous read's tables is no reading
    JwwInit();
    state.ResumeTiming();
    benchmark::DoNotOptimize(JwwReadFile(s.path));
    benchmark::DoNotOptimize(Jww.EntOrder.size());
  }
  // The whole file's size counts for each iteration, so the rate reads as file bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
  // Read before the closing JwwInit, which releases the tables of the last read.
  state.counters["entities"] = static_cast<double>(Jww.EntOrder.size());
  JwwInit();
}
void ReadFile(benchmark::State& state) { ReadSample(state, Sample(static_cast<size_t>(state.range(0)))); }
void ReadHostMix(benchmark::State& state) { ReadSample(state, Sample(static_cast<size_t>(state.range(0)), true)); }
BENCHMARK(ReadFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadHostMix)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rate is reckoned on the whole file's bytes, not only on those of its numbers, so it compares
// directly with ReadFile at the same size.
void FromCharsFloor(benchmark::State& state) {
  const TSample& s = Sample(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (std::string_view n : s.numbers) {
      // std::from_chars leaves v alone when it finds no number, so such a word adds 0.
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

// Peak resident memory of reading the file once, in a process of its own
// (read_peak), as a multiple of the file's size.
void PeakMemory(benchmark::State& state) {
  const TSample& s = Sample(static_cast<size_t>(state.range(0)));
  double ratio = 0;
  for (auto _ : state) {
    const std::string command = std::string(RV52_READ_PEAK) + " " + s.path.string();
    FILE* pipe = popen(command.c_str(), "r");
    long kilobytes = 0;
    // ru_maxrss is taken as KB: 300000 KB for a file of 104857600 bytes gives about 2.93. If the
    // launch or the scan fails, the ratio stays 0.
    if (pipe != nullptr && std::fscanf(pipe, "%ld", &kilobytes) == 1)
      ratio = kilobytes * 1024.0 / static_cast<double>(s.bytes);
    if (pipe != nullptr) pclose(pipe);
  }
  state.counters["peak_rss_per_file_byte"] = ratio;
}
BENCHMARK(PeakMemory)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<double> RandomDoubles() {
  // The fixed seed gives the same values in every run. Random bit patterns spread over all
  // exponents, and infinities and NaNs are drawn again.
  std::mt19937_64 random(11);
  std::vector<double> values;
  // The count must stay a power of two: the callers wrap their index with the mask 4095.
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
  // The texts are made before the timed loop, so only their conversion back is measured.
  std::vector<std::string> texts;
  for (double v : RandomDoubles()) texts.push_back(FloatToText(v));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TextToFloat(texts[i++ & 4095]));
}
BENCHMARK(TextToFloatCall);

}  // namespace

BENCHMARK_MAIN();
