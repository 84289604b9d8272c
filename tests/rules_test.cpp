// The record rules and the ways of finding them fast, on their own. The
// differential test (reading_test.cpp) compares the whole-file reader with
// JwwParseLine, but both go through the rule table, the index, the memo and
// JwwFits: a fault there shows only here. Each part is held against a plain
// scan of the table written in this file, by the rules as the table states
// them, not through the code that runs them.
#include <set>
#include <string>
#include <vector>

#include "../bench/ExchangeGenerator.h"
#include "JwwGaibu.h"
#include "JwwReader.h"
#include "JwwRuleLookup.h"
#include "JwwRules.h"
#include "MyFunc.h"
#include "TestUtil.h"

namespace {

namespace fs = std::filesystem;

// ---- The plain scan ------------------------------------------------------

// Whether key is in w0 at a character's start: double-byte characters are
// stepped over whole.
bool PlainContains(std::string_view w0, std::string_view key) {
  for (size_t i = 0; i < w0.size(); i += IsLeadByte(static_cast<unsigned char>(w0[i])) ? 2 : 1)
    if (w0.substr(i).starts_with(key)) return true;
  return false;
}

bool PlainFits(const TJwwRecordRule& rule, std::string_view w0, int n) {
  if (n < rule.minWords) return false;
  if (rule.exactWords != 0 && n != rule.exactWords) return false;
  switch (rule.test) {
    case TJwwKeyTest::Contains: return PlainContains(w0, rule.key);
    case TJwwKeyTest::Is: return w0 == rule.key;
    case TJwwKeyTest::StartsWith: return w0.starts_with(rule.key);
    case TJwwKeyTest::Any: return true;
  }
  return false;
}

// The first rule a line of first word w0 and n words fits, scanning the
// whole table in its order; an empty line fits none.
const TJwwRecordRule* PlainFirstRule(std::string_view w0, int n) {
  if (n == 1 && w0.empty()) return nullptr;
  for (const TJwwRecordRule& rule : JwwRecordRules())
    if (PlainFits(rule, w0, n)) return &rule;
  return nullptr;
}

// Words as the reader's splitters leave them: views into a buffer with
// sixteen readable bytes before each word's end, as the memo needs. The
// first word w0, then n - 1 words "1".
class TPaddedWords {
 public:
  TPaddedWords(std::string_view w0, int n) : bytes_(16, ' ') {
    bytes_ += w0;
    for (int k = 1; k < n; ++k) bytes_ += " 1";
    bytes_ += std::string(16, ' ');
    words_.Clear(TJwwWords::Padded);
    words_.Add(std::string_view(bytes_).substr(16, w0.size()));
    for (int k = 1; k < n && k < TJwwWords::MaxWords; ++k)
      words_.Add(std::string_view(bytes_).substr(16 + w0.size() + 2 * k - 1, 1));
  }
  const TJwwWords& Words() const { return words_; }

 private:
  std::string bytes_;
  TJwwWords words_;
};

std::string Describe(const TJwwRecordRule* rule) {
  if (rule == nullptr) return "no rule";
  return "rule " + std::to_string(rule - JwwRecordRules().data()) + " \"" + std::string(rule->key) + "\" min " +
         std::to_string(rule->minWords) + " exact " + std::to_string(rule->exactWords);
}

// ---- Every rule's condition at its edges -----------------------------------

// The rule a case expects, as the table states it.
struct TExpected {
  TJwwKeyTest test;
  std::string_view key;
  int minWords;
  int exactWords;
};

const TJwwRecordRule* RuleOf(const std::optional<TExpected>& expected) {
  if (!expected) return nullptr;
  for (const TJwwRecordRule& rule : JwwRecordRules())
    if (rule.test == expected->test && rule.key == expected->key && rule.minWords == expected->minWords &&
        rule.exactWords == expected->exactWords)
      return &rule;
  ADD_FAILURE() << "no such rule in the table: " << expected->key;
  return nullptr;
}

struct TRuleCase {
  std::string line;
  std::optional<TExpected> rule;
};

using K = TJwwKeyTest;
const TExpected FileRule{K::Contains, "file=", 0, 1};
const TExpected BareLine{K::Any, "", 0, 4};

const std::vector<TRuleCase> RuleCases = {
    {"file=C:\\a.cad", FileRule},
    {"xfile=C:\\a.cad", FileRule},  // anywhere in a longer first word
    {"\x82"
     "file=C:\\a.cad",
     std::nullopt},  // 'f' is the second byte of a character
    {"\x82\xA0"
     "file=C:\\a.cad",
     FileRule},  // after a whole character
    {"fil=C:\\a.cad", std::nullopt},
    {"hk", std::nullopt},  // one word too few
    {"hk 30", TExpected{K::Is, "hk", 2, 0}},
    {"hk 30 40", TExpected{K::Is, "hk", 2, 0}},
    {"hkx 30", std::nullopt},
    {"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", std::nullopt},
    {"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", TExpected{K::Is, "hs", 17, 0}},
    {"hzs 1 2", TExpected{K::Is, "hzs", 3, 0}},
    {"hcc 1 2 3 4 5 6 7 8 9", std::nullopt},
    {"hcc 1 2 3 4 5 6 7 8 9 10", TExpected{K::Is, "hcc", 11, 0}},
    {"bz", TExpected{K::Is, "bz", 0, 0}},
    {"hn 1 2 3", BareLine},  // one word too few for "hn": four words, a bare line
    {"hn 1 2 3 4", TExpected{K::Is, "hn", 5, 0}},
    {"lgn", TExpected{K::StartsWith, "lgn", 0, 0}},  // "lgn" before "lg"
    {"lgn\x96\xBC", TExpected{K::StartsWith, "lgn", 0, 0}},
    {"lg", TExpected{K::StartsWith, "lg", 0, 0}},
    {"lg3 5", TExpected{K::StartsWith, "lg", 0, 0}},
    {"lgm", TExpected{K::StartsWith, "lg", 0, 0}},
    {"lyn1", TExpected{K::StartsWith, "lyn", 0, 0}},
    {"lyf", TExpected{K::StartsWith, "ly", 0, 0}},
    {"lc10 3", TExpected{K::StartsWith, "lc", 0, 0}},
    {"lt2", TExpected{K::StartsWith, "lt", 0, 0}},
    {"lw25", TExpected{K::StartsWith, "lw", 0, 0}},
    {"l", std::nullopt},
    {"cn$<font>", TExpected{K::StartsWith, "cn$", 0, 0}},  // "cn$" before "cn"
    {"cn3", TExpected{K::StartsWith, "cn", 0, 0}},
    {"cn0 1 2 3 4", TExpected{K::StartsWith, "cn", 0, 0}},  // not a bare line: "cn" comes first
    {"cc5", TExpected{K::StartsWith, "cc", 0, 0}},
    {"z1", TExpected{K::Is, "z1", 0, 0}},
    {"z5", TExpected{K::Is, "z5", 0, 0}},
    {"z6", std::nullopt},
    {"z1x", std::nullopt},
    {"pn3", TExpected{K::StartsWith, "pn", 0, 0}},
    {"pl", TExpected{K::Is, "pl", 0, 0}},
    {"msg", TExpected{K::Is, "msg", 0, 0}},
    {"#", TExpected{K::Is, "#", 0, 0}},
    {"hp1", std::nullopt},
    {"hp1 10", std::nullopt},
    {"hp1 10 20", TExpected{K::StartsWith, "hp", 3, 0}},
    {"hp1ln 10 20 30", TExpected{K::StartsWith, "hp", 3, 0}},
    {"hhp5", TExpected{K::StartsWith, "hhp", 0, 0}},
    {"ci 1 2", std::nullopt},
    {"ci 1 2 3", TExpected{K::Is, "ci", 0, 4}},
    {"ci 1 2 3 4", std::nullopt},  // 5 to 7 words: neither circle nor arc
    {"ci 1 2 3 4 5", std::nullopt},
    {"ci 1 2 3 4 5 6", std::nullopt},
    {"ci 1 2 3 4 5 6 7", TExpected{K::Is, "ci", 8, 0}},
    {"ci 1 2 3 4 5 6 7 8", TExpected{K::Is, "ci", 8, 0}},
    {"ch 1 2 3 4", std::nullopt},
    {"ch 1 2 3 4 text", TExpected{K::Is, "ch", 6, 0}},
    {"c2 1 2 3 4 text", TExpected{K::Is, "c2", 6, 0}},
    {"c3 1 2 3 4 text", std::nullopt},
    {"pt 1", std::nullopt},
    {"pt 1 2", TExpected{K::Is, "pt", 0, 3}},
    {"pt 1 2 3", TExpected{K::Any, "", 0, 4}},  // four words, a bare line
    {"pt 1 2 3 4", std::nullopt},
    {"pt 1 2 3 4 5", TExpected{K::Is, "pt", 6, 0}},
    {"BL 1 2 name", TExpected{K::Is, "BL", 4, 0}},
    {"bl 1 2 name", BareLine},
    {"sl 1 2 3 4", TExpected{K::Is, "sl", 0, 5}},
    {"sl 1 2 3 4 5", std::nullopt},
    {"sl 1 2 3 4 5 6", TExpected{K::Is, "sl", 0, 7}},
    {"sl 1 2 3 4 5 6 7", std::nullopt},
    {"sl 1 2 3 4 5 6 7 8", TExpected{K::Is, "sl", 9, 0}},
    {"sc 1 2 3 4 5 6 7 8", TExpected{K::Is, "sc", 9, 0}},
    {"sg 1 2 3 4 5 6 7", std::nullopt},
    {"1 2 3 4", BareLine},
    {"1 2 3", std::nullopt},
    {"1 2 3 4 5", std::nullopt},
    {"1 2 3 ", BareLine},  // the blank after the last word makes an empty fourth
    {"", std::nullopt},
    {"  ", std::nullopt},
};

TEST(RecordRules, EachConditionAtItsEdges) {
  for (const TRuleCase& c : RuleCases) {
    TJwwWords words;
    words.Split(c.line);
    const TJwwRecordRule* expected = RuleOf(c.rule);
    EXPECT_EQ(Describe(PlainFirstRule(words[0], words.Count())), Describe(expected)) << "plain scan of: " << c.line;
    EXPECT_EQ(Describe(JwwFirstRuleFor(words)), Describe(expected)) << "index of: " << c.line;
    for (int pass = 0; pass < 2; ++pass)  // a miss of the memo, then a hit
      EXPECT_EQ(Describe(JwwRuleFor(words)), Describe(expected)) << "memo of: " << c.line;
  }
}

// The case of the faulty index: a first word that holds "file=" anywhere
// sets the path from its sixth byte, in a whole file as line by line.
TEST(RecordRules, FileInsideALongerFirstWordSetsThePath) {
  TempDir dir;
  const fs::path file = dir / "JWC_TEMP.TXT";
  WriteBytes(file, "hk 30\r\nxfile=C:\\a.cad\r\nlc3\r\n");
  JwwInit();
  ASSERT_TRUE(JwwReadFile(file));
  EXPECT_EQ(Jww.FilePath, "=C:\\a.cad");
  JwwInit();
  JwwParseLine("xfile=C:\\a.cad");
  EXPECT_EQ(Jww.FilePath, "=C:\\a.cad");
  JwwInit();
}

// ---- The index, the memo and JwwFits against the plain scan -----------------

void AddFirstWords(std::string_view text, std::set<std::string>& words) {
  size_t at = 0;
  while (at < text.size()) {
    size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) lf = text.size();
    std::string_view line = text.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    TJwwWords split;
    split.Split(line);
    words.insert(std::string(split[0]));
    at = lf + 1;
  }
}

// Every first word of the fuzz corpus, the samples and the generated
// drawings, and every key of the table with a byte more, a byte less and a
// byte before it.
std::set<std::string> CorpusFirstWords() {
  std::set<std::string> words;
  for (const char* folder : {"fuzz/corpus/reader", "fuzz/corpus/line", "fuzz/regressions", "samples"}) {
    const fs::path path = fs::path(RV52_SOURCE_DIR) / folder;
    if (!fs::is_directory(path)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(path))
      if (entry.is_regular_file()) AddFirstWords(ReadBytes(entry.path()), words);
  }
  AddFirstWords(GenerateExchange(200000), words);
  AddFirstWords(GenerateHostMix(200000), words);
  AddFirstWords(GenerateLongTexts(200000), words);
  for (const TJwwRecordRule& rule : JwwRecordRules()) {
    const std::string key(rule.key);
    for (const std::string& word : {key, key + "1", key + "n", key + "=", "x" + key, "\x82" + key, "\x82\xA0" + key})
      words.insert(word);
    if (!key.empty()) words.insert(key.substr(0, key.size() - 1));
  }
  return words;
}

TEST(RuleLookup, IndexMemoAndFitsAgreeWithAPlainScanForEveryFirstWordOfTheCorpus) {
  const std::set<std::string> firstWords = CorpusFirstWords();
  ASSERT_GT(firstWords.size(), 100u);
  const auto rules = JwwRecordRules();
  for (const std::string& w0 : firstWords) {
    for (int n = 1; n <= TJwwWords::MaxWords; ++n) {
      const TPaddedWords padded(w0, n);
      const TJwwWords& words = padded.Words();
      const std::string what = "\"" + w0 + "\" with " + std::to_string(n) + " words";
      for (const TJwwRecordRule& rule : rules)
        if (JwwFits(rule, words) != PlainFits(rule, w0, n))
          ADD_FAILURE() << "JwwFits of " << Describe(&rule) << " on " << what;
      const std::string expected = Describe(PlainFirstRule(w0, n));
      EXPECT_EQ(Describe(JwwFirstRuleFor(words)), expected) << "index: " << what;
      EXPECT_EQ(Describe(JwwRuleFor(words)), expected) << "memo, first: " << what;
      EXPECT_EQ(Describe(JwwRuleFor(words)), expected) << "memo, again: " << what;
    }
  }
}

// A memo entry is kept by the first word's bytes and the count: words that
// differ in one of them alone, taken in turn, must not share an entry.
TEST(RuleLookup, TheMemoTellsApartWordsThatDifferInOneByteOrInTheCount) {
  const std::vector<std::pair<std::string, int>> turns = {
      {"ci", 4}, {"ci", 8}, {"ci", 5}, {"ci", 4}, {"pt", 3}, {"pt", 6}, {"pt", 4}, {"lg", 1},  {"lgn", 1},
      {"lg", 1}, {"sl", 5}, {"sl", 7}, {"sl", 9}, {"sl", 8}, {"hk", 1}, {"hk", 2}, {"hp1", 3}, {"hhp1", 3}};
  for (int round = 0; round < 3; ++round)
    for (const auto& [w0, n] : turns) {
      const TPaddedWords padded(w0, n);
      EXPECT_EQ(Describe(JwwRuleFor(padded.Words())), Describe(PlainFirstRule(w0, n))) << w0 << " with " << n;
    }
}

// ---- The one-word shortcut -------------------------------------------------

// Every plain word of three and four bytes that starts with "l": where the
// shortcut gives a rule, it is the one the table gives a line of that word.
TEST(RuleLookup, TheOneWordShortcutGivesTheRuleOfTheTable) {
  std::string bytes;
  for (int c = 0x21; c < 0x80; ++c)
    if (c != '"' && c != '=') bytes += static_cast<char>(c);
  size_t shortcuts = 0;
  for (char second : bytes)
    for (char third : bytes)
      for (const std::string& word : {std::string{'l', second, third}, std::string{'l', second, third, '1'},
                                      std::string{'l', second, third, 'n'}}) {
        const TJwwRecordRule* rule = JwwOneWordRule(word);
        if (rule == nullptr) continue;
        ++shortcuts;
        EXPECT_EQ(Describe(rule), Describe(PlainFirstRule(word, 1))) << word;
      }
  EXPECT_GT(shortcuts, 0u);
  // The attribute changes that fill a drawing take it.
  for (const char* word : {"lg3", "ly9", "lc10", "lt2", "lw25"}) EXPECT_NE(JwwOneWordRule(word), nullptr) << word;
}

}  // namespace
