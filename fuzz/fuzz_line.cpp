// Single lines: the byte-by-byte rules take any line into at most 32 words,
// the record rules take any words, and the line read as a whole file (the
// reader's own way of taking lines apart) gives the state of the rules.
#include <cstdint>
#include <string>
#include <string_view>

#include "../tests/JwwStateText.h"
#include "FuzzSupport.h"
#include "JwwGaibu.h"
#include "JwwReader.h"
#include "JwwWords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  TJwwWords words;
  words.Split(line);
  FUZZ_CHECK(words.Count() >= 1 && words.Count() <= TJwwWords::MaxWords);
  for (int k = 0; k < words.Count(); ++k) FUZZ_CHECK(words[k].size() <= size);
  // One line: no LF in it, no CR (the line reader drops those) and no Ctrl-Z at its start.
  if (line.find_first_of("\r\n") != std::string_view::npos || (size > 0 && line[0] == '\x1A')) return 0;
  JwwInit();
  JwwParseLine(line);
  const std::string byRules = rv52test::StateText();
  const auto path = ScratchDir() / "line.txt";
  WriteScratch(path, data, size);
  JwwInit();
  FUZZ_CHECK(JwwReadFile(path));
  FUZZ_CHECK(rv52test::StateText() == byRules);
  return 0;
}
