// Reading a whole file must leave the exchange state exactly as the plain
// way does: the file's lines one by one from the line reader, each split by
// the byte-by-byte rules (JwwParseLine), up to a Ctrl-Z line. Compared over
// the fuzz corpus, the samples, generated drawings of many sizes, files of
// edge lines, every cut of a small file, and lines across the reader's
// block borders; then a cancel, and a file that changes while it is read.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../bench/ExchangeGenerator.h"
#include "FileIO.h"
#include "JwwGaibu.h"
#include "JwwReader.h"
#include "JwwStateText.h"
#include "TestUtil.h"

namespace {

namespace fs = std::filesystem;
using rv52test::FirstDifference;
using rv52test::StateText;

// The reader's block: lines are placed across its borders.
constexpr size_t Block = size_t{256} << 10;

// The plain way, from a reset state: at most maxLines lines.
std::string PlainState(const fs::path& path, size_t maxLines = SIZE_MAX) {
  JwwInit();
  TLineReader reader(path, TLoneCr::Dropped);
  std::string_view line;
  for (size_t n = 0; n < maxLines && reader.Next(line); ++n) {
    if (!line.empty() && line[0] == '\x1A') break;
    JwwParseLine(line);
  }
  EXPECT_FALSE(reader.Failed());
  return StateText();
}

void ExpectSameAsPlain(const fs::path& path, const std::string& what) {
  const std::string expected = PlainState(path);
  JwwInit();
  EXPECT_TRUE(JwwReadFile(path)) << what;
  const std::string actual = StateText();
  if (expected != actual) ADD_FAILURE() << what << ": the state differs at " << FirstDifference(expected, actual);
}

void ExpectSameAsPlain(const fs::path& path, std::string_view bytes, const std::string& what) {
  WriteBytes(path, bytes);
  ExpectSameAsPlain(path, what);
}

// ---- Files that stress the edges -----------------------------------------

class TEdgeFile {
 public:
  explicit TEdgeFile(uint32_t seed) : random_(seed) {}

  std::string Number() {
    static const char* const shapes[] = {"0",
                                         "-0",
                                         "1e5",
                                         "-2.5E-3",
                                         "1E+300",
                                         "1e400",
                                         "+1",
                                         ".5",
                                         "-.5",
                                         "-",
                                         "+",
                                         "1.2.3",
                                         "5.",
                                         "1e",
                                         "1e+",
                                         "-1.5e-310",
                                         "007",
                                         "0x10",
                                         "4-",
                                         ".",
                                         "--1",
                                         "1e-400",
                                         "+.5e+2",
                                         "12345678901234567890",
                                         "0.1234567890123456789",
                                         "99999999999999999999999.5",
                                         "-9999.9999"};
    if (Pick(3) == 0) return shapes[Pick(std::size(shapes))];
    return std::to_string(Pick(20001)) + "." + std::to_string(Pick(10000));
  }
  std::string Numbers(int n) {
    std::string text;
    for (int k = 0; k < n; ++k) {
      if (k > 0) text += Pick(8) == 0 ? "\t" : Pick(9) == 0 ? "  " : " ";
      text += Number();
    }
    return text;
  }
  // CP932 texts, some with a lead byte cut off by the line's end.
  std::string Text() {
    static const char* const texts[] = {"\x95\xBD\x96\xCA\x90\x7D",
                                        "\x95\xC7 900",
                                        "a=b",
                                        "\x82\xA0\x81\x40x",
                                        "\"quoted\" \"",
                                        " lead \x81",
                                        "\xFE\xFF bytes",
                                        "tab\there",
                                        "\x81\x40\x82\x9F\x82",
                                        "x\x1Ay",
                                        "\x82\x0D\x0Ay",
                                        "\x95\xC7 \x90\xA1 abc",
                                        "\x82\xA0\t\x82\xA2 ",
                                        "\xA0\xDF\xFD x",
                                        "\x81\x7F\x81\x3F",
                                        "\x82\xA0=1",
                                        "\x82\xA0\"x y",
                                        "\x82\xA0\r\r\n"};
    return texts[Pick(std::size(texts))];
  }

  std::string Line() {
    const char hex[] = "0123456789ABCDEF";
    switch (Pick(40)) {
      case 0: return "hk " + Number();
      case 1: return "hs " + Numbers(16 + Pick(2));
      case 2: return "hzs " + Numbers(2);
      case 3: return std::string(Pick(2) ? "hcw " : "hch ") + Numbers(10);
      case 4: return std::string(Pick(2) ? "hcd " : "hcc ") + Numbers(10);
      case 5: return Pick(2) ? "bz" : "hn " + Numbers(4);
      case 6: return std::string("lg") + hex[Pick(16)] + (Pick(3) == 0 ? " 7" : "");
      case 7: return std::string("ly") + hex[Pick(16)];
      case 8: return "lc" + std::to_string(Pick(12)) + (Pick(3) == 0 ? " 3" : "");
      case 9: return (Pick(2) ? "lt" : "lw") + std::to_string(Pick(10));
      case 10: return (Pick(2) ? "lgn" : "lyn") + Text();
      case 11: return Pick(2) ? "cn" + std::to_string(Pick(12)) : "cn0 " + Numbers(4);
      case 12: return Pick(2) ? "cn$" + Text() : "cc" + std::to_string(Pick(10));
      case 13: return "z" + std::to_string(1 + Pick(5));
      case 14: return "pn" + std::to_string(Pick(10));
      case 15: return "pl";
      case 16: return "msg";
      case 17: return "#";
      case 18: {
        static const char* const suffixes[] = {"", "-", "ln", "ci", "ch"};
        return "hp" + std::to_string(Pick(101)) + suffixes[Pick(5)] + " " + Numbers(2);
      }
      case 19: return "hhp" + std::to_string(Pick(99)) + (Pick(2) ? "ln" : "");
      case 20: return "ci " + Numbers(Pick(2) ? 3 : 7) + (Pick(6) == 0 ? " " : "");
      case 21: {
        static const char* const keys[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
        return std::string(keys[Pick(10)]) + " " + Numbers(4) + (Pick(2) ? " \"" : " ") + Text();
      }
      case 22: return "pt " + Numbers(Pick(2) ? 2 : 5);
      case 23: return "BL " + Numbers(2) + " \"" + Text();
      case 24: return "sl " + Numbers(4 + 2 * Pick(3));
      case 25: {
        static const char* const keys[] = {"sc", "se", "so", "sg"};
        return std::string(keys[Pick(4)]) + " " + Numbers(8);
      }
      case 26: return Pick(2) ? "file=C:\\\x90\x7D\x96\xCA\\\x95\xBD\x96\xCA\x90\x7D.cad" : "  xfile= " + Text();
      case 27: return (Pick(2) ? "sl " : "hs ") + Numbers(30 + Pick(10)) + (Pick(2) ? " \"" + Text() : "");
      case 28: return "ch 1 2 3 4 \"" + std::string(70 + Pick(300), 'x') + Text();  // across windows
      case 29: return "";
      case 30: return Pick(2) ? "   " : "\t";
      case 31: return "zz " + Numbers(2);
      case 32: return "lc10 " + std::to_string(Pick(10));
      case 33: return Numbers(4) + (Pick(2) ? " " : "\t ");
      case 34: return Pick(2) ? "\"" + Text() : "ch 1\"" + Text();
      case 35: return std::string(1, static_cast<char>(Pick(256))) + Numbers(3);
      case 36: return AlmostBare();
      case 37: return OneWord();
      default: return Numbers(4);  // a bare line
    }
  }

  // Short decimals, and texts just outside their shape.
  std::string ShortNumber() {
    static const char* const shapes[] = {"-1234567890123456",
                                         "1234567890123456",
                                         "12345678901234567",
                                         "-123456789.0123456",
                                         "1.234567890123456",
                                         "12345678.9",
                                         "-.5",
                                         ".",
                                         "-",
                                         "5.",
                                         "0.",
                                         "00012",
                                         "1-2",
                                         "1..2",
                                         "1e5",
                                         "9007199254740993",
                                         "-0.0",
                                         "x1",
                                         "1x"};
    if (Pick(4) == 0) return shapes[Pick(std::size(shapes))];
    return (Pick(2) ? "-" : "") + std::to_string(Pick(100000)) + (Pick(4) ? "." + std::to_string(Pick(1000)) : "");
  }
  // Lines that nearly are four short decimals between blanks.
  std::string AlmostBare() {
    const int n = Pick(4) ? 4 : static_cast<int>(3 + 2 * Pick(2));  // three and five as well
    std::string text = Pick(8) == 0 ? "\t" : "";
    for (int k = 0; k < n; ++k) {
      if (k > 0) text += Pick(6) == 0 ? "\t" : Pick(6) == 0 ? " \t " : " ";
      text += ShortNumber();
    }
    switch (Pick(10)) {
      case 0: text += " "; break;
      case 1: text += "\t"; break;
      case 2: text.insert(Pick(text.size() + 1), 1, '\0'); break;
      case 3: text.insert(Pick(text.size() + 1), 1, '\r'); break;
      case 4: text += "\x81\x40"; break;
      default: break;
    }
    return text;
  }
  // Lines of one word: attribute changes and their near misses.
  std::string OneWord() {
    static const char* const words[] = {
        "lc",    "lcx",  "lc-3",   "lc$A", "lc007", "lc99999999999", "lc10",      "lt",    "lt+2", "lw",  "lw25",
        "lw1.5", "lg",   "lgn",    "lgA",  "lgZ",   "lg10",          "ly",        "lyn",   "lyF",  "lyf", "l",
        "lz3",   "pl",   "msg",    "#",    "cn3",   "pn2",           "z1",        "hhp12", "bz",   "ci",  "1.5",
        "-",     "lgnX", "lynABC", "lc 3", "lt\t4", "lw5 ",          "lc\x82\xA0"};
    return words[Pick(std::size(words))];
  }

  // Lines with every kind of line end, lone CRs inside some, a Ctrl-Z line
  // in some files, and sometimes no line end after the last line.
  std::string File(size_t targetBytes) {
    std::string out;
    const bool endMark = Pick(3) == 0;
    const size_t endMarkAt = endMark ? Pick(targetBytes) : SIZE_MAX;
    bool marked = false;
    while (out.size() < targetBytes) {
      std::string line = Line();
      if (!marked && out.size() >= endMarkAt) {
        line = Pick(2) ? "\x1A" : Pick(2) ? "\r\x1A" + Line() : "\x1A" + Line();
        marked = true;
      }
      if (Pick(10) == 0 && !line.empty()) line.insert(Pick(line.size() + 1), "\r");
      static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\n", "\r\r\n", "\r"};
      out += line + ends[Pick(std::size(ends))];
    }
    if (Pick(2) == 0) out += Line() + (Pick(2) ? "" : "\r");  // no final LF
    return out;
  }

  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
};

class Reading : public ::testing::Test {
 protected:
  void TearDown() override {
    SetReadCancel(nullptr);
    JwwInit();
  }
  TempDir dir_;
  fs::path file_ = dir_ / "JWC_TEMP.TXT";
};

TEST_F(Reading, TheFuzzCorpusAndTheSamplesReadAsPlain) {
  size_t files = 0;
  for (const char* folder : {"fuzz/corpus/reader", "fuzz/corpus/line", "fuzz/regressions/reader", "samples"}) {
    const fs::path path = fs::path(RV52_SOURCE_DIR) / folder;
    if (!fs::is_directory(path)) continue;
    for (const auto& entry : fs::directory_iterator(path)) {
      ExpectSameAsPlain(entry.path(), entry.path().string());
      ++files;
    }
  }
  EXPECT_GT(files, 0u);
}

TEST_F(Reading, GeneratedDrawingsOfManySizesReadAsPlain) {
  for (size_t bytes : {size_t{0}, size_t{100}, size_t{4000}, Block - 1, Block + 1, 3 * Block + 7, size_t{3} << 20}) {
    ExpectSameAsPlain(file_, GenerateExchange(bytes), "project mix of " + std::to_string(bytes));
    ExpectSameAsPlain(file_, GenerateHostMix(bytes, 3), "host mix of " + std::to_string(bytes));
    ExpectSameAsPlain(file_, GenerateLongTexts(bytes), "long texts of " + std::to_string(bytes));
  }
}

TEST_F(Reading, EdgeFilesReadAsPlain) {
  for (uint32_t seed = 1; seed <= 60; ++seed)
    ExpectSameAsPlain(file_, TEdgeFile(seed).File(seed % 4 == 0 ? 600 * 1024 : 12 * 1024),
                      "edge file " + std::to_string(seed));
}

// Every cut of a file: each line end, CR, lead byte and quote once at the
// file's very end.
TEST_F(Reading, EveryCutOfASmallFileReadsAsPlain) {
  const std::string bytes = TEdgeFile(99).File(1500) +
                            "hk 1.5\r\npl\r\n1 2 3 4 \r\n5 6\r7 8\n#\r\nmsg\r\ncs 1 2 1 0 \"\x82\xA0\x82\r\nci 1 2 3\r";
  for (size_t size = 0; size <= bytes.size(); ++size)
    ExpectSameAsPlain(file_, bytes.substr(0, size), "cut at " + std::to_string(size));
}

// The lines of an edge file, each once across the border between the
// reader's first and second block, and across the border where a line
// longer than the block doubles it.
TEST_F(Reading, LinesAcrossTheBlockBordersReadAsPlain) {
  TEdgeFile edges(7);
  const std::string tail = edges.File(6 * 1024);
  for (size_t before = 0; before <= 200; ++before) {
    // Bare lines up to the border, less `before` bytes.
    std::string head;
    while (head.size() + 50 < Block - before) head += "1234.5678 -2345.6789 3456.789 -4567.8912\r\n";
    head += std::string(Block - before - head.size() - 2, 'z') + "\r\n";
    ExpectSameAsPlain(file_, head + tail, "border " + std::to_string(before) + " bytes into the edge lines");
  }
  for (size_t before : {size_t{0}, size_t{1}, size_t{2}, size_t{63}, size_t{64}, size_t{65}}) {
    const std::string longText = "ch 1 2 3 4 \"" + std::string(2 * Block - before - 13 - 1, 'x') + "\n";
    ExpectSameAsPlain(file_, longText + tail,
                      "a long line ending " + std::to_string(before) + " bytes before 2 blocks");
  }
}

// Bare lines, their near misses and lines of one word, each line end once
// at every byte of a window of masks and at the block's border, with every
// kind of line end and without a final one.
TEST_F(Reading, ShortLinesAtEveryWindowOffsetReadAsPlain) {
  TEdgeFile edges(17);
  std::string lines;
  for (int k = 0; k < 400; ++k) {
    const size_t kind = edges.Pick(3);
    lines += kind == 0 ? edges.AlmostBare() : kind == 1 ? edges.OneWord() : edges.Numbers(4);
    static const char* const ends[] = {"\r\n", "\n", "\r\n", "\r", "\r\r\n"};
    lines += ends[edges.Pick(std::size(ends))];
  }
  for (size_t shift = 0; shift < 70; ++shift) {
    const std::string head = shift == 0 ? "" : std::string(shift - 1, 'x') + "\n";
    ExpectSameAsPlain(file_, head + lines, "lines after " + std::to_string(shift) + " bytes");
    ExpectSameAsPlain(file_, head + lines.substr(0, lines.size() - (lines.back() == '\n' ? 1 : 0)),
                      "lines after " + std::to_string(shift) + " bytes, the last LF cut");
    // The same lines across the border of the first block.
    const std::string filler = std::string(Block - 2 - 2 * lines.size() / 3 - shift, 'z') + "\r\n";
    ExpectSameAsPlain(file_, filler + lines, "lines across the block border, shift " + std::to_string(shift));
  }
  // The last line of the file on its own, without a line end.
  for (const std::string last : {"1 2 3 4", "-1.5 2.25 3 -4.125", "1 2 3 4 5", "lc7", "ly3", "1 2 3 4\r"})
    ExpectSameAsPlain(file_, "lc1\r\n" + last, "a last line " + last);
}

// Lines longer than many blocks: a text, a word of digits, a line of blanks,
// and a line of NUL bytes, each between ordinary lines.
TEST_F(Reading, LinesOfManyBlocksReadAsPlain) {
  const std::string lines[] = {"ch 1 2 3 4 \"" + std::string(3 << 20, '\x82'), "1 2 3 " + std::string(3 << 20, '7'),
                               std::string(3 << 20, ' ') + "1 2 3 4", std::string(3 << 20, '\0')};
  for (const std::string& line : lines)
    ExpectSameAsPlain(file_, "lc4\r\n" + line + "\r\nci 1 2 3\r\n", "a line of " + std::to_string(line.size()));
}

// First words of up to eight bytes, several sharing their first seven, some
// of CP932 bytes or with a NUL, each with every word count up to beyond the
// list's 32: a word that takes another rule, or none, with another count or
// another byte is read by its own. Read twice, the second time after a reset.
TEST_F(Reading, FirstWordsOfEveryCountReadAsPlain) {
  const char* const firstWords[] = {"ci",
                                    "pt",
                                    "sl",
                                    "hp12ln",
                                    "hp12ln-",
                                    "hp12ln-x",
                                    "1234567",
                                    "12345678",
                                    "1234568",
                                    "abcdefg",
                                    "abcdefgh",
                                    "abcdefgi",
                                    "lgnabcd",
                                    "lgnabcde",
                                    "cn$abcd",
                                    "cn$abcde",
                                    "\x82\xA0\x82\xA0\x82\xA0x",
                                    "\x82\xA0\x82\xA0\x82\xA0xy"};
  std::string bytes;
  for (const std::string word : firstWords) {
    for (int count = 1; count <= 34; ++count) {
      bytes += word;
      for (int k = 1; k < count; ++k) bytes += k % 3 ? " 7" : " 1.5";
      bytes += "\r\n";
    }
  }
  bytes += std::string("ci\0 1 2 3\r\nci 1 2 3\r\n\0ci 1 2 3\r\n", 32);
  ExpectSameAsPlain(file_, bytes, "first words");
  ExpectSameAsPlain(file_, bytes, "first words again");
}

// A second read without a reset goes on in the first read's context (pl and
// msg groups left open, the current layer, the text settings).
TEST_F(Reading, ASecondReadGoesOnInTheFirstReadsContext) {
  WriteBytes(dir_ / "a.txt", TEdgeFile(31).File(8 * 1024) + "\r\npl\r\n1 2 3 4\r\nmsg\r\nlg5\r\ncn7\r\n");
  WriteBytes(dir_ / "b.txt", "5 6 7 8\r\ncs 1 2 3 4 \"x\r\n" + TEdgeFile(32).File(8 * 1024));
  PlainState(dir_ / "a.txt");
  TLineReader reader(dir_ / "b.txt", TLoneCr::Dropped);
  std::string_view line;
  while (reader.Next(line) && (line.empty() || line[0] != '\x1A')) JwwParseLine(line);
  const std::string expected = StateText();
  JwwInit();
  EXPECT_TRUE(JwwReadFile(dir_ / "a.txt"));
  EXPECT_TRUE(JwwReadFile(dir_ / "b.txt"));
  const std::string actual = StateText();
  if (expected != actual) ADD_FAILURE() << "the state differs at " << FirstDifference(expected, actual);
}

int readsBeforeCancel = 0;
bool CancelAfterSomeReads() { return readsBeforeCancel-- <= 0; }

// A close asked for stops the read before its next block: the whole lines
// of the blocks read before are applied, the line cut by the border is not.
TEST_F(Reading, ACancelKeepsTheWholeLinesOfTheBlocksReadBefore) {
  std::string bytes;
  std::vector<size_t> lineEnds;  // one past each LF
  TEdgeFile edges(9);
  while (bytes.size() < 4 * Block) {
    bytes += (lineEnds.size() % 7 == 0 ? "ci " + edges.Numbers(3) : edges.Numbers(4)) + "\r\n";
    lineEnds.push_back(bytes.size());
  }
  WriteBytes(file_, bytes);
  size_t readEnd = 0;  // bytes read after `reads` reads: a block less the line carried over
  for (int reads = 0; reads <= 3; ++reads) {
    const auto lines =
        static_cast<size_t>(std::upper_bound(lineEnds.begin(), lineEnds.end(), readEnd) - lineEnds.begin());
    const std::string expected = PlainState(file_, lines);
    readsBeforeCancel = reads;
    SetReadCancel(CancelAfterSomeReads);
    JwwInit();
    EXPECT_FALSE(JwwReadFile(file_)) << reads;
    SetReadCancel(nullptr);
    const std::string actual = StateText();
    if (expected != actual)
      ADD_FAILURE() << reads << " reads: the state differs at " << FirstDifference(expected, actual);
    const size_t carried = readEnd - (lines == 0 ? 0 : lineEnds[lines - 1]);
    readEnd += Block - carried;
  }
}

// A host may still be writing, or cutting, the file: the read ends on what
// it finds, without a crash or a hang, and never goes past the size the
// file had when it was opened.
TEST_F(Reading, AFileThatShrinksOrGrowsWhileItIsRead) {
  const std::string bytes = GenerateHostMix(3 << 20, 21);
  // Appended lines alike, so that what a read saw of them follows from the
  // entities it added: the size at the open may fall inside the append.
  std::string appended;
  for (int k = 0; k < 20000; ++k) appended += "ci 1 2 3\r\n";
  WriteBytes(file_, bytes);
  PlainState(file_);
  const size_t entities = Jww.EntOrder.size();
  for (int round = 0; round < 12; ++round) {
    WriteBytes(file_, bytes);
    const bool shrink = round % 2 == 0;
    std::atomic<bool> reading{false};
    std::thread writer([&] {
      while (!reading) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(300 * (round / 2)));
      std::error_code error;
      if (shrink) {
        fs::resize_file(file_, bytes.size() / static_cast<size_t>(2 + round % 5), error);
      } else {
        std::ofstream out(file_, std::ios::binary | std::ios::app);
        out.write(appended.data(), static_cast<std::streamsize>(appended.size()));
      }
    });
    JwwInit();
    reading = true;
    const bool ok = JwwReadFile(file_);
    const size_t readEntities = Jww.EntOrder.size();
    const std::string state = StateText();
    writer.join();
    EXPECT_TRUE(ok) << round;
    if (shrink) {
      EXPECT_LE(readEntities, entities) << round;
      continue;
    }
    // What a grown file gave is the plain reading of one of its prefixes.
    ASSERT_GE(readEntities, entities) << round;
    bool matched = false;
    const size_t added = readEntities - entities;
    for (size_t size = added == 0 ? 0 : (added - 1) * 10;
         !matched && size <= std::min(appended.size(), (added + 1) * 10); ++size) {
      WriteBytes(dir_ / "prefix.txt", bytes + appended.substr(0, size));
      matched = PlainState(dir_ / "prefix.txt") == state;
    }
    EXPECT_TRUE(matched) << round << ": the state is no plain reading of a part of the file";
  }
}

}  // namespace
