#include "FileIO.h"

#include <random>
#include <vector>

#include "TestUtil.h"

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <sys/stat.h>
#endif

namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& path, TLoneCr mode, size_t block) {
  TLineReader reader(path, mode, block);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  EXPECT_FALSE(reader.Failed());
  return lines;
}

struct LinesCase {
  std::string bytes;
  std::vector<std::string> dropped;   // lone CR dropped
  std::vector<std::string> endsLine;  // lone CR ends the line
};

TEST(LineReader, SplitsAtLineEndsWhateverTheBlockSize) {
  const LinesCase cases[] = {
      {"", {}, {}},
      {"a", {"a"}, {"a"}},
      {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
      {"a\nb", {"a", "b"}, {"a", "b"}},
      {"a\rb\r\n", {"ab"}, {"a", "b"}},
      {"\r\n\r\n", {"", ""}, {"", ""}},
      {"a\r", {"a"}, {"a"}},
      {"a\r\r\nb", {"a", "b"}, {"a", "", "b"}},
      {"long line " + std::string(100, 'x') + "\nz",
       {"long line " + std::string(100, 'x'), "z"},
       {"long line " + std::string(100, 'x'), "z"}},
  };
  TempDir dir;
  for (size_t block : {1, 2, 3, 7, 4096}) {
    for (const auto& c : cases) {
      WriteBytes(dir / "f", c.bytes);
      EXPECT_EQ(ReadLines(dir / "f", TLoneCr::Dropped, block), c.dropped) << block << " " << c.bytes;
      EXPECT_EQ(ReadLines(dir / "f", TLoneCr::EndsLine, block), c.endsLine) << block << " " << c.bytes;
    }
  }
}

// The rules in their plainest form: lines end at LF (a CR before it belongs
// to the line end), other CRs are dropped or end a line of their own.
std::vector<std::string> ModelLines(const std::string& bytes, TLoneCr mode) {
  std::vector<std::string> lines;
  std::string line;
  bool any = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    any = true;
    if (c == '\n' || (c == '\r' && mode == TLoneCr::EndsLine)) {
      lines.push_back(line);
      line.clear();
      any = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c != '\r') {
      line += c;
    }
  }
  if (any) lines.push_back(line);
  return lines;
}

TEST(LineReader, MatchesTheModelOnRandomFiles) {
  TempDir dir;
  std::mt19937 random(932);
  const std::string alphabet =
      "ab \r\n\r\n\x82\x1A"
      "0123456789abcdefghij";
  for (int i = 0; i < 300; ++i) {
    std::string bytes;
    const size_t length = random() % 200;
    for (size_t k = 0; k < length; ++k) bytes += alphabet[random() % alphabet.size()];
    WriteBytes(dir / "f", bytes);
    for (size_t block : {1, 5, 16, 17, 64, 4096}) {
      ASSERT_EQ(ReadLines(dir / "f", TLoneCr::Dropped, block), ModelLines(bytes, TLoneCr::Dropped)) << block;
      ASSERT_EQ(ReadLines(dir / "f", TLoneCr::EndsLine, block), ModelLines(bytes, TLoneCr::EndsLine)) << block;
    }
  }
}

TEST(LineReader, ReportsAFileThatCannotBeOpened) {
  TempDir dir;
  TLineReader reader(dir / "missing", TLoneCr::Dropped);
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(reader.Failed());
}

int blocksBeforeCancel = 0;
bool CancelAfterSomeBlocks() { return blocksBeforeCancel-- <= 0; }

struct TCancelledRead {
  size_t lines = 0;
  bool failed = false, cancelled = false;
};

// Reads a file of 1000 lines in blocks of 1024 bytes (read: from the path
// to what the reader gave) with a close asked for after 0, 1 and 3 blocks:
// the read stops there, failed and cancelled, with what was read before.
template <typename Read>
void ExpectACloseStopsTheReadAtTheNextBlock(Read read) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  WriteBytes(dir / "f", bytes);
  for (int blocks : {0, 1, 3}) {
    blocksBeforeCancel = blocks;
    SetReadCancel(CancelAfterSomeBlocks);
    const TCancelledRead result = read(dir / "f");
    SetReadCancel(nullptr);
    EXPECT_TRUE(result.failed) << blocks;
    EXPECT_TRUE(result.cancelled) << blocks;
    EXPECT_GE(result.lines, blocks * 80u) << blocks;  // about 110 lines a block
    EXPECT_LT(result.lines, (blocks + 1) * 120u) << blocks;
  }
}

// A close asked for stops the read at the next block; what was read stays.
TEST(LineReader, AReadStopsAtTheBlockAfterACloseIsAskedFor) {
  ExpectACloseStopsTheReadAtTheNextBlock([](const std::filesystem::path& path) {
    TLineReader reader(path, TLoneCr::Dropped, 1024);
    TCancelledRead result;
    for (std::string_view line; reader.Next(line);) ++result.lines;
    result.failed = reader.Failed();
    result.cancelled = reader.Cancelled();
    return result;
  });
}

// Only regular files are read, whatever a link points at; a file is read
// up to the size it had when it was opened.
TEST(LineReader, ReadsRegularFilesOnlyAndOnlyTheirSizeAtOpen) {
  TempDir dir;
  WriteBytes(dir / "f", "a\r\nb\r\n");
  std::filesystem::create_directory(dir / "d");
#ifndef _WIN32
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink(dir / "f", dir / "link");
  for (const char* name : {"fifo", "zero"}) {
    EXPECT_FALSE(IsFile(dir / name)) << name;
    EXPECT_FALSE(TLineReader(dir / name, TLoneCr::Dropped).IsOpen()) << name;
  }
  EXPECT_TRUE(IsFile(dir / "link"));
  EXPECT_EQ(ReadLines(dir / "link", TLoneCr::Dropped, 4), (std::vector<std::string>{"a", "b"}));
#endif
  EXPECT_FALSE(IsFile(dir / "d"));
  EXPECT_FALSE(TLineReader(dir / "d", TLoneCr::Dropped).IsOpen());
  TLineReader reader(dir / "f", TLoneCr::Dropped, 2);
  {
    std::ofstream grow(dir / "f", std::ios::binary | std::ios::app);
    grow << "c\r\nd\r\n";
  }
  std::vector<std::string> lines;
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(reader.Failed());
}

TEST(WriteLinesCrLf, WritesEveryLineWithCrLf) {
  TempDir dir;
  WriteBytes(dir / "out", "old contents that are longer");
  EXPECT_TRUE(WriteLinesCrLf(dir / "out", {"a", "", "b c"}));
  EXPECT_EQ(ReadBytes(dir / "out"), "a\r\n\r\nb c\r\n");
  EXPECT_TRUE(WriteLinesCrLf(dir / "out", {}));
  EXPECT_EQ(ReadBytes(dir / "out"), "");
}

TEST(WriteLinesCrLf, LeavesNoFileInAMissingDirectory) {
  TempDir dir;
  EXPECT_FALSE(WriteLinesCrLf(dir / "no" / "out", {"a"}));
  EXPECT_FALSE(std::filesystem::exists(dir / "no" / "out"));
}

#ifndef _WIN32
// A link is replaced itself: its target is never written. A file or a
// directory named like a temporary file is no temporary file of this write.
TEST(WriteLinesCrLf, ReplacesALinkAndLeavesItsTarget) {
  TempDir dir;
  WriteBytes(dir / "target", "target's own");
  std::filesystem::create_symlink(dir / "target", dir / "out");
  WriteBytes(dir / "out.tmp", "someone's");
  std::filesystem::create_directory(dir / "out.0000000000000000.tmp");
  std::filesystem::create_symlink(dir / "target", dir / "other");
  EXPECT_TRUE(WriteLinesCrLf(dir / "out", {"new"}));
  EXPECT_EQ(ReadBytes(dir / "target"), "target's own");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "out"));
  EXPECT_EQ(ReadBytes(dir / "out"), "new\r\n");
  EXPECT_EQ(ReadBytes(dir / "out.tmp"), "someone's");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 5);  // no temporary file stayed
}

// Temporary names are told from every other name.
TEST(TemporaryPathFor, IsToldFromOtherNames) {
  const std::filesystem::path path = "/a/JWC_TEMP.TXT";
  EXPECT_EQ(TemporaryPathFor(path, 0x0123456789ABCDEFu), "/a/JWC_TEMP.TXT.0123456789abcdef.tmp");
  EXPECT_EQ(TemporaryPathsOf(path).size(), TemporarySlots + 1);
  for (const auto& name : TemporaryPathsOf(path)) EXPECT_TRUE(IsTemporaryPathFor(name, path)) << name;
  for (const char* name : {"/a/JWC_TEMP.TXT.0123456789abcdef.tmp", "/a/JWC_TEMP.TXT.tmp"})
    EXPECT_TRUE(IsTemporaryPathFor(name, path)) << name;
  for (const char* name : {"/a/JWC_TEMP.TXT", "/b/JWC_TEMP.TXT.tmp", "/a/JWC_TEMP.TXT.0123456789ABCDEF.tmp",
                           "/a/JWC_TEMP.TXT.0123456789abcde.tmp", "/a/JWC_TEMP.TXT.0123456789abcdefa.tmp",
                           "/a/JWC_TEMP.TXT.0123456789abcdeg.tmp", "/a/JWC_TEMP.TXT-0123456789abcdef.tmp",
                           "/a/JWC_TEMP.TXT.0123456789abcdef.tm", "/a/rv52.dat.tmp", "/a/JWC_TEMP.TXT.x.tmp"})
    EXPECT_FALSE(IsTemporaryPathFor(name, path)) << name;
}
#endif

#ifdef _WIN32
// A scanner that holds the fresh file open for a moment delays the replace;
// one that never lets go makes it a failed write that keeps the old file.
TEST(WriteLinesCrLf, WaitsForAFileHeldOpenForAMoment) {
  TempDir dir;
  const auto path = dir / "out";
  for (const bool letGo : {true, false}) {
    WriteBytes(path, "old");
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread scanner([&] {
      if (letGo)
        Sleep(300);
      else
        Sleep(3000);
      CloseHandle(held);
    });
    EXPECT_EQ(static_cast<bool>(WriteLinesCrLf(path, {"new"})), letGo);
    scanner.join();
    EXPECT_EQ(ReadBytes(path), letGo ? "new\r\n" : "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.tmp"));
  }
}
#endif

#ifdef _WIN32
// Holds a file as a virus scanner or an indexer does, opened without
// sharing, for ms on a thread of its own. (A locked range is waited for
// too, but Wine does not enforce one against reads.)
class THeldFile {
 public:
  THeldFile(const std::filesystem::path& path, int ms) {
    handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    releaser_ = std::thread([this, ms] {
      Sleep(static_cast<DWORD>(ms));
      CloseHandle(handle_);
    });
  }
  ~THeldFile() { releaser_.join(); }

 private:
  HANDLE handle_;
  std::thread releaser_;
};

// The waits a test saw: how often it was told, and of which file.
struct TSeenWaits {
  int calls = 0;
  std::filesystem::path path;
  bool keepWaiting = true;
};
bool NoteWait(void* context, const std::filesystem::path& path) {
  auto& seen = *static_cast<TSeenWaits*>(context);
  ++seen.calls;
  seen.path = path;
  return seen.keepWaiting;
}

// A file held for a moment is read whole once it is let go, and the waiting
// is told which file it waits for; one held longer than the wait, or a wait
// given up, is a failed read.
TEST(LineReader, WaitsForAFileHeldByAnotherProgram) {
  TempDir dir;
  const auto path = dir / "held";
  WriteBytes(path, "a\r\nb\r\n");
  struct TCase {
    int holdMs, waitMs;
    bool keepWaiting, read;
  };
  const TCase cases[] = {{400, 3000, true, true}, {1500, 500, true, false}, {1500, 3000, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << c.holdMs << " ms, wait " << c.waitMs);
    TSeenWaits seen{0, {}, c.keepWaiting};
    const TBusyFileWait previous = SetBusyFileWait({c.waitMs, NoteWait, &seen});
    std::vector<std::string> lines;
    bool failed = false;
    {
      THeldFile held(path, c.holdMs);
      TLineReader reader(path, TLoneCr::Dropped);
      std::string_view line;
      while (reader.Next(line)) lines.emplace_back(line);
      failed = reader.Failed();
    }
    SetBusyFileWait(previous);
    EXPECT_EQ(failed, !c.read);
    const std::vector<std::string> whole{"a", "b"};
    EXPECT_EQ(lines, c.read ? whole : std::vector<std::string>{});
    EXPECT_GE(seen.calls, 1);
    if (!c.keepWaiting) {
      EXPECT_EQ(seen.calls, 1);
    }
    EXPECT_EQ(seen.path, path);
  }
}

// The replacing side of the same wait: the new content goes in once the
// file is let go; a read-only file is never waited for (Windows refuses to
// replace it, Wine replaces it).
TEST(WriteLinesCrLf, WaitsAsLongAsItIsToldForAHeldFile) {
  TempDir dir;
  const auto path = dir / "out";
  WriteBytes(path, "old");
  TSeenWaits seen;
  const TBusyFileWait previous = SetBusyFileWait({5000, NoteWait, &seen});
  {
    THeldFile held(path, 2000);
    EXPECT_TRUE(WriteLinesCrLf(path, {"new"}));
  }
  EXPECT_EQ(ReadBytes(path), "new\r\n");
  EXPECT_GE(seen.calls, 5);
  seen.calls = 0;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  WriteLinesCrLf(path, {"newer"});
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetBusyFileWait(previous);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary file stays
}
#endif

// Names are compared as the file system compares them.
TEST(SameFileName, ComparesAsTheFileSystemDoes) {
  struct TCase {
    const char8_t *a, *b;
    bool onWindows, elsewhere;
  };
  const TCase cases[] = {
      {u8"d/rv52.txt", u8"d/rv52.txt", true, true},
      {u8"d/jwc_temp.txt", u8"d/JWC_TEMP.TXT", true, false},
      {u8"d/Jwc_Temp.Txt", u8"d/JWC_TEMP.TXT", true, false},
      {u8"d/jwc_temp.txt.tmp", u8"d/JWC_TEMP.TXT", false, false},
      {u8"d/ファイルａ.txt", u8"d/ファイルＡ.TXT", true, false},
      {u8"d/./x/../rv52.dat", u8"d/rv52.dat", true, true},
      {u8"d/rv52.dat", u8"e/rv52.dat", false, false},
      {u8"C:/Tools/rv52", u8"c:\\tools\\RV52", true, false},
      {u8"\\\\?\\C:\\Tools\\rv52", u8"C:\\tools\\rv52", true, false},
      {u8"\\\\?\\UNC\\server\\share\\rv52", u8"\\\\server\\share\\RV52", true, false},
      {u8"\\\\?\\C:\\Tools\\rv52", u8"C:\\Tools\\rv5", false, false},
  };
#ifdef _WIN32
  constexpr bool windows = true;
#else
  constexpr bool windows = false;
#endif
  for (const TCase& c : cases) {
    const std::filesystem::path a(c.a), b(c.b);
    const auto* text = reinterpret_cast<const char*>(c.a);
    EXPECT_EQ(SameFileName(a, b), windows ? c.onWindows : c.elsewhere) << text;
    EXPECT_EQ(SameFileName(b, a), SameFileName(a, b)) << text;
  }
}

TEST(WriteLinesCrLf, LeavesADirectoryInPlace) {
  TempDir dir;
  std::filesystem::create_directory(dir / "d");
  EXPECT_FALSE(WriteLinesCrLf(dir / "d", {"a"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "d"));
}

#ifndef _WIN32
TEST(WriteLinesCrLf, AWriteThatFailsPartWayLeavesTheOldWholeFile) {
  TempDir dir;
  const auto path = dir / "out";
  WriteBytes(path, "the old content");
  const std::vector<std::string> lines(1000, std::string(100, 'x'));
  const int code = WithFileSizeLimit(4096, [&] { return WriteLinesCrLf(path, lines) ? 1 : 0; });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(path), "the old content");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.tmp"));
}
#endif

// The folder of the executable holds the tool's files: its path must name
// the program itself, also from a folder deeper than the classic path limit.
TEST(ExecutablePath, NamesTheRunningProgram) {
  const auto path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(path.has_root_directory()) << path.string();
  EXPECT_TRUE(IsFile(path));
  const auto beside = path.parent_path() / "rv52-beside.tmp";
  EXPECT_TRUE(WriteLinesCrLf(beside, {"x"}));
  EXPECT_EQ(ReadBytes(beside), "x\r\n");
  std::filesystem::remove(beside);
}

}  // namespace
