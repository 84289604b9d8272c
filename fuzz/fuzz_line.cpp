// Single lines: the tokenizer's ways agree, and the record rules take any
// line. The input is viewed in place, so a read past its end is caught; the
// in-place way gets a copy followed by the bytes it may read.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "JwwGaibu.h"
#include "JwwWords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  TJwwWords fast, rules;
  fast.Split(line);
  rules.SplitWithRules(line);
  FUZZ_CHECK(fast.Count() == rules.Count());
  FUZZ_CHECK(fast.HasEquals() == rules.HasEquals() || fast.Count() == TJwwWords::MaxWords);
  FUZZ_CHECK(fast.Count() >= 1 && fast.Count() <= TJwwWords::MaxWords);
  for (int k = 0; k < fast.Count(); ++k) FUZZ_CHECK(fast[k] == rules[k]);
  const std::string lying = std::string(line) + std::string(TJwwWords::Slack, 'w');
  TJwwWords inPlace;
  inPlace.SplitInPlace(std::string_view(lying.data(), size));
  FUZZ_CHECK(inPlace.Count() == rules.Count());
  for (int k = 0; k < inPlace.Count(); ++k) FUZZ_CHECK(inPlace[k] == rules[k]);
  static bool initialised = false;
  if (!initialised || Jww.EntOrder.size() > 100000) {
    JwwInit();
    initialised = true;
  }
  JwwParseLine(line);
  return 0;
}
