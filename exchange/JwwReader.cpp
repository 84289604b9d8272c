// Reading the host's exchange file: a whole file in blocks, each line taken
// apart where it lies and read by the first record rule that fits
// (JwwRules.cpp). A line takes the first of these ways that takes it; each
// gives what the plain way (JwwParseLine: split byte by byte, then a scan of
// the rules) gives, as the differential test (reading_test.cpp) checks on
// every shape of file.
//
// What each way pays: how many more instructions the reads of the 10 MB
// files take without it (project mix / host mix / long texts; callgrind,
// `MB=10 bench/instructions.sh`, the way taken out in a throwaway build),
// and the tests (reading_test.cpp, reader_test.cpp, rules_test.cpp) seen to
// fail when the way was broken by hand.
//
// | way              | takes                                        | without it         | broken, fails             |
// |------------------|----------------------------------------------|--------------------|---------------------------|
// | TakeFourNumbers  | a bare line of four short decimals: no word  | +33 / +42 / +3 %   | Reading.EdgeFiles,        |
// |                  | list, no rule lookup, numbers kept as digits |                    | Reading.FirstWordsOfEvery |
// | TakeOneWord      | a line of one plain word ("lc5")             | +12 / +6 / +0.4 %  | Reading.* (most)          |
// |   JwwOneWordRule | then an attribute's rule without a lookup    | +7 / +3 / +1 %     | RuleLookup.TheOneWord     |
// | Take             | plain words read off the byte masks          | +39 / +33 / +279 % | Reading.EveryCut          |
// |   TakeText       | from a double quote, the rest of the line    | +33 / +29 / +319 % | Reading.EveryCut          |
// |   TakeWideWords  | from a byte of 0x80 up: Japanese words       | +33 / +8 / +5 %    | ReaderFiles.AnEquals      |
// |   TakeByRules    | any other line, byte by byte                 | (the plain way)    | Reading.EveryCut          |
//
// The rule lookup (JwwRuleLookup.cpp) has ways of its own: the index by the
// first two bytes (+26 / +8 / +5 % without it) and the memo of the last
// short first words (+10 / +7 / +4 %), both held against a scan of the
// table by rules_test.cpp. bench/README.md has the commands and the counts.
#include "JwwReader.h"

#include <array>
#include <cstring>
#include <new>
#include <string>

#include "FileIO.h"
#include "JwwEntities.h"
#include "JwwGaibu.h"
#include "JwwLineSplitter.h"
#include "JwwRuleLookup.h"

namespace {

using TWords = TJwwWords;

TWords& LineWords() {
  static TWords words;
  return words;
}

void Apply(const TWords& words) {
  if (const TJwwRecordRule* rule = JwwRuleFor(words)) rule->apply(words);
}

void ApplyOneWord(std::string_view word, TWords& words) {
  words.Clear(TWords::Padded);
  words.Add(word);
  if (const TJwwRecordRule* rule = JwwOneWordRule(word)) return rule->apply(words);
  Apply(words);
}

// Blocks of this size stay in the processor's second-level cache while
// their lines are taken apart.
constexpr size_t BlockBytes = size_t{256} << 10;

}  // namespace

void JwwParseLine(std::string_view line) {
  TWords& words = LineWords();
  words.Split(line);
  Apply(words);
}

// The buffer holds the unread part of a line and the next block after it;
// a line longer than the buffer doubles it.
bool JwwReadFile(const std::filesystem::path& path) {
  if (!IsFile(path)) return false;
  TBlockReader file(path);
  if (!file.IsOpen()) return false;
  std::string buffer;
  size_t capacity = file.Unread() < BlockBytes ? static_cast<size_t>(file.Unread()) + 1 : BlockBytes;
  size_t begin = 0, end = 0;  // the bytes read and not yet applied
  TWords& words = LineWords();
  for (;;) {
    std::memmove(buffer.data() + TJwwBlock::Lead, buffer.data() + TJwwBlock::Lead + begin, end - begin);
    end -= begin;
    begin = 0;
    if (end == capacity) capacity *= 2;
    try {
      if (buffer.size() < TJwwBlock::Lead + capacity + TJwwBlock::Slack)
        buffer.resize(TJwwBlock::Lead + capacity + TJwwBlock::Slack);
    } catch (const std::bad_alloc&) {
      return false;  // a line longer than memory: what was read stays
    }
    const int64_t got = file.Read(buffer.data() + TJwwBlock::Lead + end, capacity - end);
    if (got < 0) return false;
    end += static_cast<size_t>(got);
    const bool last = file.Unread() == 0;
    TJwwBlock block(buffer.data() + TJwwBlock::Lead, end, last);
    while (begin < end) {
      std::array<TShortDecimal, 4> numbers;
      if (block.TakeFourNumbers(begin, numbers)) {
        JwwStoreBareLine(numbers);
        continue;
      }
      if (std::string_view word; block.TakeOneWord(begin, word)) {
        ApplyOneWord(word, words);
        continue;
      }
      const TJwwLine line = block.Take(begin, words);
      if (line == TJwwLine::Incomplete) break;
      if (line == TJwwLine::EndMark) return true;
      Apply(words);
    }
    if (last) return true;
  }
}
