// Writes a generated exchange file to standard output: the mix (project,
// host or texts) and the size in bytes from the command line, so that
// instruction counts and peaks are taken on the very files the
// benchmarks read.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ExchangeGenerator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: generate_exchange project|host|texts <bytes>\n");
    return 2;
  }
  const std::string_view mix = argv[1];
  const size_t bytes = std::strtoull(argv[2], nullptr, 10);
  const std::string text = mix == "project" ? GenerateExchange(bytes)
                           : mix == "host"  ? GenerateHostMix(bytes)
                           : mix == "texts" ? GenerateLongTexts(bytes)
                                            : std::string();
  if (text.empty() && bytes != 0) return 2;
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
