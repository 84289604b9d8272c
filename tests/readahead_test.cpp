// Reading a whole file with worker threads must leave the exchange state
// exactly as reading it line by line does, whatever the chunk size, the
// number of workers and the threads' timing; a cancel, or a file that
// changes while it is read, must end the read without a crash or a hang.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../bench/ExchangeGenerator.h"
#include "FileIO.h"
#include "JwwGaibu.h"
#include "JwwStateText.h"
#include "NumText.h"
#include "Platform.h"
#include "TestUtil.h"

namespace {

using rv52test::FirstDifference;
using rv52test::StateText;

#define EXPECT_SAME_STATE(expected, actual, what)                                                  \
  do {                                                                                             \
    const std::string& e_ = (expected);                                                            \
    const std::string& a_ = (actual);                                                              \
    if (e_ != a_) ADD_FAILURE() << (what) << ": the state differs at " << FirstDifference(e_, a_); \
  } while (false)

// ---- Reading, bounded ----------------------------------------------------

// A read that hangs must fail the run at once, not eat the CI's budget: the
// hung thread cannot be stopped, so the process ends.
template <typename Body>
auto Bounded(Body body, std::chrono::seconds limit = std::chrono::seconds(120)) {
  auto result = std::async(std::launch::async, body);
  if (result.wait_for(limit) != std::future_status::ready) {
    std::fputs("readahead_test: a read did not end in time (hang)\n", stderr);
    std::abort();
  }
  return result.get();
}

// The earlier way: line by line from the line reader, up to a Ctrl-Z line.
std::string ReferenceState(const std::filesystem::path& path, size_t maxLines = SIZE_MAX) {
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

struct TRead {
  bool ok;
  std::string state;
};

TRead ReadState(const std::filesystem::path& path, TJwwReadPlan plan) {
  return Bounded([&] {
    JwwInit();
    const bool ok = JwwReadFile(path, plan);
    return TRead{ok, StateText()};
  });
}

std::string PlanName(const TJwwReadPlan& plan) {
  return "workers " + std::to_string(plan.workers) + ", chunk " + std::to_string(plan.chunkBytes);
}

// Chunk sizes from 1 byte to a few KB, spread evenly on a log scale.
size_t RandomChunkBytes(std::mt19937& random) {
  const int bits = std::uniform_int_distribution<int>(0, 12)(random);
  return std::uniform_int_distribution<size_t>(size_t{1} << bits, size_t{2} << bits)(random) - (bits == 0 ? 1 : 0);
}

// Reads path threaded with 1 to 4 workers and random chunks, and on the
// calling thread, and compares each with the line-by-line reading.
void ExpectAllWaysAgree(const std::filesystem::path& path, std::mt19937& random, const std::string& what) {
  const std::string expected = ReferenceState(path);
  std::vector<TJwwReadPlan> plans = {{64 * 1024, 0}, {RandomChunkBytes(random), 0}};
  for (int workers = 1; workers <= 4; ++workers) plans.push_back({RandomChunkBytes(random), workers});
  for (const TJwwReadPlan& plan : plans) {
    const TRead read = ReadState(path, plan);
    EXPECT_TRUE(read.ok) << what << ", " << PlanName(plan);
    EXPECT_SAME_STATE(expected, read.state, what + ", " + PlanName(plan));
  }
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
                                         "12345678901234567890",
                                         "5.",
                                         "1e",
                                         "1e+",
                                         "-1.5e-310",
                                         "007",
                                         "0x10",
                                         "0.1234567890123456789",
                                         "-9999.9999",
                                         "1.",
                                         "4-",
                                         ".",
                                         "--1",
                                         "1e-400",
                                         "99999999999999999999999.5",
                                         "+.5e+2"};
    if (Pick(3) == 0) return shapes[Pick(std::size(shapes))];
    return std::to_string(Pick(20001)) + "." + std::to_string(Pick(10000));
  }
  std::string Numbers(int n) {
    std::string text;
    for (int k = 0; k < n; ++k) text += (k == 0 ? "" : Pick(8) == 0 ? "\t" : " ") + Number();
    return text;
  }
  // A CP932 text, sometimes with a lead byte cut off by the line's end.
  std::string Text() {
    static const char* const texts[] = {"\x95\xBD\x96\xCA\x90\x7D", "\x95\xC7 900",  "a=b",
                                        "\x82\xA0\x81\x40x",        "\"quoted\" \"", " lead \x81",
                                        "\xFE\xFF bytes",           "tab\there"};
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
      case 6: return std::string("lg") + hex[Pick(16)];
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
      case 20: return "ci " + Numbers(Pick(2) ? 3 : 7);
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
      case 27: return (Pick(2) ? "sl " : "hs ") + Numbers(33 + Pick(10));              // more than 32 words
      case 28: return "ch 1 2 3 4 \"" + std::string(2000 + Pick(6000), 'x') + Text();  // longer than chunks
      case 29: return "";
      case 30: return Pick(2) ? "   " : "\t";
      case 31: return "zz " + Numbers(2);
      case 32: return "lc10 " + std::to_string(Pick(10));
      default: return Numbers(4);  // a bare line
    }
  }

  // Lines with every kind of line end, lone CRs inside some, a Ctrl-Z line
  // in some files, and sometimes no line end after the last line.
  std::string File(size_t targetBytes) {
    std::string out;
    const bool endMark = Pick(3) == 0;
    const size_t endMarkAt = endMark ? Pick(static_cast<int>(targetBytes)) : SIZE_MAX;
    bool marked = false;
    while (out.size() < targetBytes) {
      std::string line = Line();
      if (!marked && out.size() >= endMarkAt) {
        line = Pick(2) ? "\x1A" : "\x1A" + Line();
        marked = true;
      }
      if (Pick(10) == 0 && !line.empty()) line.insert(Pick(static_cast<int>(line.size()) + 1), "\r");
      static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\n", "\r\r\n", "\r"};
      out += line + ends[Pick(std::size(ends))];
    }
    if (Pick(2) == 0) out += Line() + (Pick(2) ? "" : "\r");  // no final LF
    return out;
  }

 private:
  int Pick(size_t n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random_); }
  std::mt19937 random_;
};

// ---- The tests -------------------------------------------------------------

class ReadAhead : public ::testing::Test {
 protected:
  void TearDown() override {
    SetReadCancel(nullptr);
    JwwInit();
  }
  TempDir dir_;
  std::mt19937 random_{5200};
};

TEST_F(ReadAhead, GeneratedDrawingsReadAsLineByLine) {
  WriteBytes(dir_ / "exchange.txt", GenerateExchange(400 * 1024));
  WriteBytes(dir_ / "hostmix.txt", GenerateHostMix(400 * 1024));
  ExpectAllWaysAgree(dir_ / "exchange.txt", random_, "GenerateExchange");
  ExpectAllWaysAgree(dir_ / "hostmix.txt", random_, "GenerateHostMix");
}

// Past a few megabytes the default plan starts threads of its own.
TEST_F(ReadAhead, TheDefaultPlanOnALargeFileReadsAsLineByLine) {
  WriteBytes(dir_ / "large.txt", GenerateHostMix(5 << 20));
  const std::string expected = ReferenceState(dir_ / "large.txt");
  const TRead read = ReadState(dir_ / "large.txt", {});
  EXPECT_TRUE(read.ok);
  EXPECT_SAME_STATE(expected, read.state, "default plan");
}

TEST_F(ReadAhead, EdgeFilesReadAsLineByLine) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TEdgeFile edges(seed);
    WriteBytes(dir_ / "edges.txt", edges.File(seed % 4 == 0 ? 60 * 1024 : 6 * 1024));
    ExpectAllWaysAgree(dir_ / "edges.txt", random_, "edge file " + std::to_string(seed));
  }
}

// A file of size bytes read in chunks of every size from 1 to size + 1, on
// 0 to maxWorkers workers, comes out as read line by line.
void ExpectEveryChunkSizeAgrees(const std::filesystem::path& path, size_t size, int maxWorkers,
                                const std::string& what) {
  const std::string expected = ReferenceState(path);
  for (size_t chunk = 1; chunk <= size + 1; ++chunk)
    for (int workers = 0; workers <= maxWorkers; ++workers) {
      const TRead read = ReadState(path, {chunk, workers});
      EXPECT_TRUE(read.ok) << what << ", " << PlanName({chunk, workers});
      EXPECT_SAME_STATE(expected, read.state, what + ", " + PlanName({chunk, workers}));
    }
}

// Every chunk size up to the file's own puts each line end, lone CR and the
// Ctrl-Z line at a chunk's border once.
TEST_F(ReadAhead, EveryChunkBorderOfASmallFile) {
  const std::string bytes =
      "hk 1.5\r\npl\r\n1 2 3 4\r\n\r\n5 6\r7 8\n#\r\nmsg\r\n1 2 3 4\r\ncs 1 2 1 0 \"\x82\xA0\r\n"
      "hp3ln .5 -\r\n\r\r\n" +
      std::string(40, 'z') + "\r\nci +1 1e5 1.2.3\r\n\x1A\r\nci 9 9 9\r\nlast 1 2 3";
  WriteBytes(dir_ / "small.txt", bytes);
  ExpectEveryChunkSizeAgrees(dir_ / "small.txt", bytes.size(), 3, "small file");
}

// Files of a few bytes, read in chunks of every size up to theirs.
TEST_F(ReadAhead, TinyFilesReadAsLineByLine) {
  const std::string files[] = {
      "",         "\n",         "\r",           "\r\n",       "\x1A",          "\x1A\r\nci 1 2 3",
      "ci 1 2 3", "ci 1 2 3\r", "\r\rci 1 2 3", "\n\n\n\n\n", "1 2 3 4\r\x1A", "pl\n1 2 3 4"};
  for (const std::string& bytes : files) {
    WriteBytes(dir_ / "tiny.txt", bytes);
    ExpectEveryChunkSizeAgrees(dir_ / "tiny.txt", bytes.size(), 4,
                               "tiny file of " + std::to_string(bytes.size()) + " bytes");
  }
}

// A second read without a reset goes on in the first read's context (pl and
// msg groups left open, the current layer, the text settings).
TEST_F(ReadAhead, ASecondReadGoesOnInTheFirstReadsContext) {
  WriteBytes(dir_ / "a.txt", TEdgeFile(31).File(8 * 1024) + "\r\npl\r\n1 2 3 4\r\nmsg\r\nlg5\r\ncn7\r\n");
  WriteBytes(dir_ / "b.txt", "5 6 7 8\r\ncs 1 2 3 4 \"x\r\n" + TEdgeFile(32).File(8 * 1024));
  ReferenceState(dir_ / "a.txt");
  TLineReader reader(dir_ / "b.txt", TLoneCr::Dropped);
  std::string_view line;
  while (reader.Next(line) && (line.empty() || line[0] != '\x1A')) JwwParseLine(line);
  const std::string expected = StateText();
  for (int workers = 0; workers <= 4; ++workers) {
    const TJwwReadPlan plan{RandomChunkBytes(random_), workers};
    const std::string state = Bounded([&] {
      JwwInit();
      EXPECT_TRUE(JwwReadFile(dir_ / "a.txt", plan));
      EXPECT_TRUE(JwwReadFile(dir_ / "b.txt", plan));
      return StateText();
    });
    EXPECT_SAME_STATE(expected, state, "second read, " + PlanName(plan));
  }
}

// Keeps every core busy while it lives, so that the readers' threads are
// preempted at odd places.
class TBusyCores {
 public:
  TBusyCores() {
    for (int k = std::max(AvailableCores(), 2); k > 0; --k)
      threads_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) spins_.fetch_add(1, std::memory_order_relaxed);
      });
  }
  ~TBusyCores() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> spins_{0};
  std::vector<std::thread> threads_;
};

void ExpectSameOverRounds(const std::filesystem::path& path, int rounds, std::mt19937& random,
                          const std::string& what) {
  const std::string expected = ReferenceState(path);
  for (int round = 0; round < rounds; ++round) {
    const TJwwReadPlan plan{RandomChunkBytes(random), 1 + round % 4};
    const TRead read = ReadState(path, plan);
    EXPECT_TRUE(read.ok) << what << ", " << PlanName(plan);
    EXPECT_SAME_STATE(expected, read.state, what + ", round " + std::to_string(round) + ", " + PlanName(plan));
  }
}

TEST_F(ReadAhead, SameStateOverManyRoundsIdleAndWithEveryCoreBusy) {
  WriteBytes(dir_ / "edges.txt", TEdgeFile(77).File(20 * 1024));
  WriteBytes(dir_ / "hostmix.txt", GenerateHostMix(100 * 1024, 3));
  ExpectSameOverRounds(dir_ / "edges.txt", 50, random_, "idle, edges");
  ExpectSameOverRounds(dir_ / "hostmix.txt", 50, random_, "idle, host mix");
  TBusyCores busy;
  ExpectSameOverRounds(dir_ / "edges.txt", 20, random_, "busy, edges");
  ExpectSameOverRounds(dir_ / "hostmix.txt", 20, random_, "busy, host mix");
}

std::atomic<int> readsBeforeCancel{0};
bool CancelAfterSomeReads() { return readsBeforeCancel.fetch_sub(1) <= 0; }

// A read cancelled at its read after the first `reads` fails and leaves the
// state of the file's first `lines` lines.
void ExpectCancelKeeps(const std::filesystem::path& path, const TJwwReadPlan& plan, int reads, size_t lines) {
  const std::string expected = ReferenceState(path, lines);
  readsBeforeCancel = reads;
  SetReadCancel(CancelAfterSomeReads);
  const TRead read = ReadState(path, plan);
  SetReadCancel(nullptr);
  const std::string what = "cancel after " + std::to_string(reads) + " reads, " + PlanName(plan);
  EXPECT_FALSE(read.ok) << what;
  EXPECT_SAME_STATE(expected, read.state, what);
}

// Lines shorter than a chunk: each chunk is one read, so a cancel after N
// reads leaves exactly the lines whose LF lies in the first N chunks' bytes.
TEST_F(ReadAhead, ACancelAppliesTheWholeLinesOfTheChunksReadBefore) {
  std::string bytes;
  std::vector<size_t> lineEnds;  // one past each LF
  TEdgeFile edges(9);
  while (bytes.size() < 16 * 1024) {
    std::string line = edges.Numbers(4);
    if (bytes.size() % 7 == 0) line = "ci " + edges.Numbers(3);
    bytes += line + "\r\n";
    lineEnds.push_back(bytes.size());
  }
  WriteBytes(dir_ / "f.txt", bytes);
  const size_t chunk = 512;
  for (int workers = 0; workers <= 4; ++workers)
    for (int reads : {0, 1, 2, 5, 17}) {
      const size_t lines =
          static_cast<size_t>(std::upper_bound(lineEnds.begin(), lineEnds.end(), reads * chunk) - lineEnds.begin());
      ExpectCancelKeeps(dir_ / "f.txt", {chunk, workers}, reads, lines);
    }
}

// A cancel while a line longer than the chunk is being read drops that
// line; the chunks before it stay applied.
TEST_F(ReadAhead, ACancelInsideALongLineKeepsTheChunksBeforeIt) {
  const size_t chunk = 512;
  std::string bytes;
  for (int k = 0; k < 320; ++k) bytes += "ci 1 2 " + std::to_string(1000 + k) + ".00\r\n";  // 16 bytes each
  ASSERT_EQ(bytes.size(), 10 * chunk);
  bytes += "ch 1 2 3 4 \"" + std::string(100 * 1024, 'x') + "\r\nci 7 7 7\r\n";
  WriteBytes(dir_ / "f.txt", bytes);
  for (int workers = 0; workers <= 4; ++workers)
    for (int reads : {9, 10, 11, 12, 15}) {
      ExpectCancelKeeps(dir_ / "f.txt", {chunk, workers}, reads, reads >= 10 ? 320 : 32 * static_cast<size_t>(reads));
    }
}

// A host may still be writing, or cutting, the file: the read ends on what
// it finds, without a crash or a hang, and never goes past the size the
// file had when it was opened.
TEST_F(ReadAhead, AFileThatShrinksOrGrowsWhileItIsRead) {
  const std::string bytes = GenerateHostMix(60 * 1024, 21);
  // Appended lines alike, so that what a read saw of them follows from the
  // entities it added: the size at the open may fall inside the append.
  std::string appended;
  for (int k = 0; k < 2000; ++k) appended += "ci 1 2 3\r\n";
  WriteBytes(dir_ / "f.txt", bytes);
  ReferenceState(dir_ / "f.txt");
  const size_t entities = Jww.EntOrder.size();
  auto seenOfAppend = [&](const std::string& state, size_t added) {
    const size_t line = 10;
    for (size_t size = added == 0 ? 0 : (added - 1) * line; size <= std::min(appended.size(), (added + 1) * line);
         ++size) {
      WriteBytes(dir_ / "prefix.txt", bytes + appended.substr(0, size));
      if (ReferenceState(dir_ / "prefix.txt") == state) return true;
    }
    return false;
  };
  for (int round = 0; round < 24; ++round) {
    WriteBytes(dir_ / "f.txt", bytes);
    const bool shrink = round % 2 == 0;
    std::atomic<bool> reading{false};
    std::thread writer([&] {
      while (!reading) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(100 * (round / 2)));
      std::error_code error;
      if (shrink) {
        std::filesystem::resize_file(dir_ / "f.txt", bytes.size() / static_cast<size_t>(2 + round % 5), error);
      } else {
        std::ofstream file(dir_ / "f.txt", std::ios::binary | std::ios::app);
        file.write(appended.data(), static_cast<std::streamsize>(appended.size()));
      }
    });
    const TJwwReadPlan plan{RandomChunkBytes(random_) + 64, 1 + round % 4};
    const TRead read = Bounded([&] {
      JwwInit();
      reading = true;
      const bool ok = JwwReadFile(dir_ / "f.txt", plan);
      return TRead{ok, StateText()};
    });
    const size_t readEntities = Jww.EntOrder.size();
    writer.join();
    const std::string what = std::string(shrink ? "shrinks" : "grows") + ", " + PlanName(plan);
    EXPECT_TRUE(read.ok) << what;
    if (shrink)
      EXPECT_LE(readEntities, entities) << what;
    else if (readEntities < entities || !seenOfAppend(read.state, readEntities - entities))
      ADD_FAILURE() << what << ": the state is no line-by-line reading of a part of the file";
  }
}

// A sanitizer maps far more address space than it uses: no limit on it
// then means out of memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RV52_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RV52_SANITIZER 1
#endif
#endif

#if !defined(_WIN32) && !defined(RV52_SANITIZER)
// The bytes of address space the process has mapped now.
size_t MappedBytes() {
  const std::string statm = ReadBytes("/proc/self/statm");
  return static_cast<size_t>(TextToInt(statm.substr(0, statm.find(' ')))) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Out of memory on a worker (the words of a long text) or on the calling
// thread (the chunk, the text's record): the read fails or throws
// bad_alloc, and never crashes or hangs. Each limit runs in a child.
TEST_F(ReadAhead, OutOfMemoryDuringAThreadedReadFailsCleanly) {
  WriteBytes(dir_ / "f.txt", GenerateHostMix(64 * 1024) + "ch 1 2 3 4 \"" + std::string(24 << 20, '\x82') + "\r\n" +
                                 GenerateHostMix(64 * 1024, 2));
  for (size_t extra : {8u, 40u, 72u, 104u, 136u, 200u}) {
    const pid_t pid = fork();
    if (pid == 0) {
      const rlim_t limit = MappedBytes() + (extra << 20);
      rlimit rl{limit, limit};
      setrlimit(RLIMIT_AS, &rl);
      try {
        JwwInit();
        _exit(JwwReadFile(dir_ / "f.txt", {4096, 3}) ? 0 : 1);
      } catch (const std::bad_alloc&) {
        _exit(2);
      }
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
      if (waited == 6000) {  // 60 s
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the read hung with " << extra << " MB to spare";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(WIFEXITED(status)) << "the read crashed with " << extra << " MB to spare";
  }
}
#endif

}  // namespace
