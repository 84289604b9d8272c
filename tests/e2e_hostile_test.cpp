// The real terminal binary against hostile files and neighbours: FIFOs,
// devices and links where its files belong, a huge exchange file under a
// memory limit, a second instance in the same folder, an executable named
// like one of its own files, a folder path too long for the system. Every
// run is bounded: a hung tool is killed and the case fails.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <set>
#include <thread>

#include "NumText.h"
#include "TestUtil.h"
#include "Unit1.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
  int status = -1;  // exit code, or -1 when killed or hung
  std::string err;
};

// Waits at most 20 s for the child; a hung one is killed.
int WaitBounded(pid_t pid) {
  int status = 0;
  for (int waited = 0; waited < 20000; waited += 5) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the tool hung";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

struct TRunOptions {
  rlim_t memoryLimit = RLIM_INFINITY;  // address space
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool withoutFolderRights = false;   // see GiveUpFolderRights
  std::vector<std::string> tracer{};  // a program that runs the tool (strace and its options)
};

// Runs exe in its folder with the entries on standard input (a file).
TRun RunTool(const fs::path& exe, const std::string& entries, const TRunOptions& options = {}) {
  // Beside the folder, which only the tool's files are to be in; standard
  // error on a pipe, which no file size limit cuts short.
  const fs::path input = exe.parent_path().parent_path() / (exe.parent_path().filename().string() + ".in");
  WriteBytes(input, entries);
  int err[2];
  if (pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int nul = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(nul, 1);
    dup2(err[1], 2);
    close(err[0]);
    if (options.memoryLimit != RLIM_INFINITY) {
      rlimit limit{options.memoryLimit, options.memoryLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.fileSizeLimit != RLIM_INFINITY) {
      signal(SIGXFSZ, SIG_DFL);  // as a shell's ulimit -f leaves it: the tool must ignore it itself
      rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (chdir(exe.parent_path().c_str()) != 0) _exit(126);
    if (options.withoutFolderRights && !GiveUpFolderRights(exe.parent_path())) _exit(126);
    if (!options.tracer.empty()) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak checker cannot run traced
    std::vector<const char*> argv;
    for (const auto& word : options.tracer) argv.push_back(word.c_str());
    argv.push_back(exe.c_str());
    argv.push_back(nullptr);
    execv(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(err[1]);
  TRun run;
  run.status = WaitBounded(pid);
  if (options.withoutFolderRights) RestoreFolderRights(exe.parent_path());
  fcntl(err[0], F_SETFL, O_NONBLOCK);  // a grandchild that kept the pipe open holds nothing up
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<size_t>(n));
  close(err[0]);
  fs::remove(input);
  return run;
}

class Hostile : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path exe = dir / "rv52";
  void SetUp() override { fs::copy_file(RV52_BINARY, exe); }
  fs::path Exchange() const { return dir / "JWC_TEMP.TXT"; }
};

bool IsRegular(const fs::path& path) { return fs::is_regular_file(fs::symlink_status(path)); }

// What standard error says when the element could not be written for the host.
const std::string ElementLost = "要素をJWC_TEMP.TXTに書き込めませんでした";

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The previous run left the line command at its continuation from 10,20.
std::string ContinuationState() {
  std::string state = "192\r\n107\r\n443\r\n120\r\n11\r\n3\r\n11\r\n10\r\n20\r\n1\r\n1\r\n0\r\n0\r\n0\r\n10\r\n20\r\n";
  for (int k = 4; k < 40; ++k) state += "\r\n";
  return state;
}

// The last run's state (the line's continuation from 10,20), its log and
// its history beside the tool.
void WriteLastRunsFiles(const fs::path& folder) {
  WriteBytes(folder / "rv52.dat", ContinuationState());
  WriteBytes(folder / "rv52.txt", "old\r\n");
  WriteBytes(folder / "rv52.his", "L\r\n");
}

// Every file in the folder writable by everyone, so that a user without
// the folder's rights may still write them.
void OpenEveryFileToAll(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
}

// Things that are no regular file, made at a file's name.
struct TNoFile {
  const char* name;
  void (*make)(const fs::path& at, const fs::path& dir);
};
const TNoFile noFiles[] = {
    {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
    {"a link to a FIFO",
     [](const fs::path& at, const fs::path& d) {
       ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0644), 0);
       fs::create_symlink(d / "fifo", at);
     }},
    {"a link to /dev/zero", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }},
    {"a dangling link", [](const fs::path& at, const fs::path& d) { fs::create_symlink(d / "nothing", at); }},
};

// Something that is no regular file where a file is read: it counts as
// missing, the run ends normally, and the exchange path then holds a
// regular "hq" (the link or FIFO itself replaced).
TEST_F(Hostile, NoRegularFileIsReadAndNoneHangs) {
  for (const char* file : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his"}) {
    for (const TNoFile& c : noFiles) {
      SCOPED_TRACE(std::string(file) + " is " + c.name);
      for (const char* name : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his", "fifo"}) fs::remove(dir / name);
      c.make(dir / file, dir.path());
      const TRun run = RunTool(exe, "L\n0,0\n100,0\n");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(ReadBytes(Exchange()), "lc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nhr\r\n");  // no host's file
      for (const char* name : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his"})
        EXPECT_TRUE(IsRegular(dir / name)) << name;
      EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n0,0\r\n100,0\r\n");
    }
  }
}

// The lock file is only ever opened to be locked: something else at its
// name neither holds the run nor gets a file made elsewhere.
TEST_F(Hostile, NoLockFileHoldsTheRunOrIsMadeElsewhere) {
  for (const TNoFile& c : noFiles) {
    SCOPED_TRACE(std::string("rv52.lock is ") + c.name);
    for (const char* name : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his", "rv52.lock", "fifo"})
      fs::remove(dir / name);
    c.make(dir / "rv52.lock", dir.path());
    EXPECT_EQ(RunTool(exe, "L\n0,0\n100,0\n").status, 0);
    EXPECT_EQ(ReadBytes(Exchange()), "lc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nhr\r\n");
    EXPECT_FALSE(fs::exists(dir / "nothing"));
  }
}

// Closing at once (no entry): a FIFO or device exchange file still ends as
// a regular "hq".
TEST_F(Hostile, AnExchangeFifoEndsAsHq) {
  ASSERT_EQ(mkfifo(Exchange().c_str(), 0644), 0);
  EXPECT_EQ(RunTool(exe, "").status, 0);
  EXPECT_TRUE(IsRegular(Exchange()));
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
}

// A host file that another program keeps appending to is read up to the
// size it had when opened: the run ends as usual. The appender holds the
// host's file open before the tool starts, so it appends to that file even
// once the tool has put its "hq" in its place.
TEST_F(Hostile, AFileBeingAppendedToIsReadOnlyAsFarAsItWas) {
  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  const int fd = open(Exchange().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const pid_t appender = fork();
  if (appender == 0) {
    const std::string block(1 << 16, '\n');
    for (int i = 0; i < 20000; ++i)  // bounded: about 1.3 GB at most
      if (write(fd, block.data(), block.size()) < 0) break;
    _exit(0);
  }
  close(fd);
  const TRun run = RunTool(exe, "L\n0,0\n100,0\n");
  kill(appender, SIGKILL);
  waitpid(appender, nullptr, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadBytes(Exchange()), "0 0 100 0\r\nhr\r\n");
}

#ifndef RV52_SANITIZED  // the sanitizers' shadow memory does not fit a small address space
// 1 GB of NUL bytes without a line end (sparse: no disk space) at each file
// under a 400 MB memory limit: the read fails as a read, the run goes on. A
// file of the tool's own that could not be read is kept as it is, and the
// feedback line says so.
TEST_F(Hostile, AHugeFileUnderAMemoryLimit) {
  const struct {
    off_t lineEnd;  // where a CR LF ends the first line; 0: none in 1 GB
    rlim_t limit;
  } sizes[] = {
      {0, rlim_t{400} << 20},
      // A line the reader's buffer holds but a copy of it does not fit.
      {off_t{250} << 20, rlim_t{450} << 20},
  };
  for (const auto& size : sizes) {
    for (const char* name : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his"}) {
      SCOPED_TRACE(std::string(name) + " with a line end at " + std::to_string(size.lineEnd));
      for (const char* file : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his"}) fs::remove(dir / file);
      // The long line comes where the state file's text begins, after the
      // numbers of an idle state with the default attributes.
      const std::string before = size.lineEnd != 0 && std::string(name) == "rv52.dat"
                                     ? "192\r\n107\r\n443\r\n120\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n"
                                     : "";
      WriteBytes(dir / name, before);
      const int fd = open((dir / name).c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      const auto end = static_cast<off_t>(before.size()) + size.lineEnd;
      ASSERT_EQ(ftruncate(fd, size.lineEnd == 0 ? off_t{1} << 30 : end), 0);
      if (size.lineEnd != 0) {
        ASSERT_EQ(pwrite(fd, "\r\n", 2, end), 2);
      }
      close(fd);
      const TRun run = RunTool(exe, "L\n0,0\n100,0\n", {.memoryLimit = size.limit});
      EXPECT_EQ(run.status, 0) << run.err;
      // The log is not read without a state file, and then is replaced.
      const bool hosts = std::string(name) == "JWC_TEMP.TXT", kept = !hosts && std::string(name) != "rv52.txt";
      EXPECT_EQ(run.err, hosts  ? "rv52: JWC_TEMP.TXTを読めませんでした ― 既定の設定で続けます\n"
                         : kept ? "rv52: " + std::string(name) + "を読めませんでした ― そのまま残します\n"
                                : "");
      // Nothing of the host's could be read: the default attributes.
      EXPECT_EQ(ReadBytes(Exchange()), "lc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nhr\r\n");
      if (kept) {
        EXPECT_EQ(fs::file_size(dir / name), static_cast<uintmax_t>(size.lineEnd == 0 ? off_t{1} << 30 : end + 2));
      }
      EXPECT_EQ(ReadBytes(dir / "rv52.txt"), Sj("線分(LINE)作図\r\n始点：0,0\r\n終点：100,0\r\n"));
      if (std::string(name) != "rv52.his") {
        EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n0,0\r\n100,0\r\n");
      }
      fs::remove(dir / "rv52.unsaved");  // the state of a run whose state file was kept unread
    }
  }
}
#endif

// A link at each file is followed for reading and never for writing: the
// link is replaced by the new file and its target stays as it was.
TEST_F(Hostile, LinksAreReadButTheirTargetsNeverWritten) {
  TempDir elsewhere;
  const std::string targets[] = {"hk 0\r\nlc5\r\n", "1\r\n2\r\n300\r\n200\r\n0\r\n0\r\n0\r\n0\r\n0\r\n3\r\n",
                                 "a line of the old log\r\n", "C\r\n"};
  const char* names[] = {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his"};
  for (int i = 0; i < 4; ++i) {
    WriteBytes(elsewhere / names[i], targets[i]);
    fs::create_symlink(elsewhere / names[i], dir / names[i]);
  }
  EXPECT_EQ(RunTool(exe, "L\n0,0\n100,0\n").status, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ReadBytes(elsewhere / names[i]), targets[i]) << names[i];
    EXPECT_TRUE(IsRegular(dir / names[i])) << names[i];
  }
  // The links were read: the host's colour 5 replaced by the state's 3,
  // the line type 0 of the state's missing line, the state's bounds.
  EXPECT_EQ(ReadBytes(Exchange()), "lc3\r\nlt0\r\nlw0\r\n0 0 100 0\r\nhr\r\n");
  EXPECT_EQ(FileLines(ReadBytes(dir / "rv52.dat"), StateLeft, StateMode), "1\r\n2\r\n300\r\n200\r\n11\r\n");
  EXPECT_EQ(ReadBytes(dir / "rv52.txt").substr(0, 23), "a line of the old log\r\n");
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "C\r\nL\r\n0,0\r\n100,0\r\n");
}

// The executable named like a file it would write or lock is never read,
// written or removed; the other files work as usual.
TEST_F(Hostile, TheExecutableIsNeverItsOwnFile) {
  const std::string original = ReadBytes(exe);
  for (const char* name : {"tool.dat", "tool.txt", "tool.his", "tool.lock", "JWC_TEMP.TXT", "JWC_TEMP.TXT.tmp",
                           "tool.dat.tmp", "tool.his.tmp"}) {
    SCOPED_TRACE(name);
    const fs::path renamed = dir / name;
    fs::copy_file(exe, renamed);
    fs::permissions(renamed, fs::perms::owner_all);
    const TRun run = RunTool(renamed, "L\n0,0\n100,0\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(renamed), original);
    fs::remove(renamed);
    for (const char* file : {"JWC_TEMP.TXT", "tool.dat", "tool.txt", "tool.his", "tool.lock"}) fs::remove(dir / file);
  }
}

// A second instance in the same folder ends at once: the host that started
// it with a new file gets exactly "hq" back, never its own input, and
// nothing else is touched; a file that is already an answer stays as it is.
TEST_F(Hostile, ASecondInstanceAnswersHqAndTouchesNothingElse) {
  WriteBytes(Exchange(), "hk 0\r\n");
  WriteBytes(dir / "rv52.his", "C\r\n");
  TPipedTool first;
  ASSERT_TRUE(StartPiped(exe, first));
  char prompt[16];
  ASSERT_GT(read(first.out, prompt, sizeof prompt), 0);  // the first shows its prompt
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
  const auto files = [this] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    return names;
  };
  const auto before = files();
  const std::string hostsInputs[] = {"hk 30\r\nlc5\r\n", "hq\r\n", "lc5\r\n0 0 100 0\r\nhr\r\n"};
  for (const std::string& input : hostsInputs) {
    SCOPED_TRACE(input);
    WriteBytes(Exchange(), input);
    const bool answers = input.rfind("hk", 0) == 0;
    const TRun second = RunTool(exe, "L\n0,0\n100,0\n");
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another rv52"), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("answered the host with \"hq\"") != std::string::npos, answers) << second.err;
    EXPECT_EQ(ReadBytes(Exchange()), answers ? "hq\r\n" : input);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(ReadBytes(dir / "rv52.his"), "C\r\n");
  }
  // A temporary file beside the files of a running instance may be its
  // own write in progress: only the lock's holder removes one.
  WriteBytes(dir / "rv52.his.tmp", "half");
  EXPECT_EQ(RunTool(exe, "").status, 1);
  EXPECT_TRUE(fs::exists(dir / "rv52.his.tmp"));
  fs::remove(dir / "rv52.his.tmp");
  WriteBytes(Exchange(), "hq\r\n");
  const std::string entries = "L\n0,0\n100,0\n";
  EXPECT_EQ(write(first.in, entries.data(), entries.size()), static_cast<ssize_t>(entries.size()));
  close(first.in);
  EXPECT_EQ(WaitBounded(first.pid), 0);
  close(first.out);
  EXPECT_EQ(ReadBytes(Exchange()), "lc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nhr\r\n");
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "C\r\nL\r\n0,0\r\n100,0\r\n");
  EXPECT_EQ(RunTool(exe, "").status, 0);  // the lock went with the first
}

// The tool reads even a large host file on its one thread and starts no
// other, from start to exit, not even for its signals in line mode: strace
// sees no clone at all. The file's attributes are the host's.
TEST_F(Hostile, ALargeFileIsReadOnTheOneThread) {
  std::string host = "lc5\r\nlt1\r\nlw0\r\n";
  while (host.size() < (8u << 20)) host += "1234.5678 -2345.6789 3456.789 -4567.8912\r\nci 1 2 3\r\n";
  WriteBytes(Exchange(), host);
  WriteBytes(dir / "entries.txt", "L\n0,0\n100,0\n");
  const fs::path trace = dir / "trace.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open((dir / "entries.txt").c_str(), O_RDONLY);
    const int nul = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(nul, 1);
    dup2(nul, 2);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    // The leak checker of a sanitizer build cannot run under ptrace.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execlp("strace", "strace", "-f", "-qq", "-o", trace.c_str(), "-e", "trace=clone,clone3,fork,vfork", exe.c_str(),
           nullptr);
    _exit(127);
  }
  ASSERT_EQ(WaitBounded(pid), 0) << "strace is needed";
  EXPECT_EQ(ReadBytes(trace), "") << "the tool started a thread or a process";
  EXPECT_EQ(ReadBytes(Exchange()), "0 0 100 0\r\nhr\r\n");
}

// A file size limit makes the writes past it fail like a full disk; the
// tool is not killed by SIGXFSZ, and the early "hq" stays.
TEST_F(Hostile, AFileSizeLimitIsAFailedWrite) {
  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  const TRun run = RunTool(exe, "L\n0,0\n100,0\n", {.fileSizeLimit = 10});
  EXPECT_EQ(run.status, 1);  // the element did not reach the host
  EXPECT_NE(run.err.find(ElementLost), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
  EXPECT_FALSE(fs::exists(dir / "rv52.dat"));
  EXPECT_FALSE(fs::exists(dir / "JWC_TEMP.TXT.tmp"));
}

// The numbers of a file of CR LF lines of blank-separated fields that do
// not read back as a double: "INF", "NAN", or a value that its 15 digits
// round beyond the double range ("1.79769313486232E308").
std::string UnreadableNumbers(const std::string& text) {
  std::string unreadable;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find_first_of(" \r\n", at);
    const std::string field = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    double value = 0;
    const bool numeric = !field.empty() && (std::isdigit(static_cast<unsigned char>(field[0])) || field[0] == '-');
    if ((numeric && !ParseReal(field, value)) || field.find("INF") != std::string::npos ||
        field.find("NAN") != std::string::npos)
      unreadable += field + " ";
  }
  return unreadable;
}

// Points and values whose turned or written text overflows reach the host
// as no record at all: refused as they are typed, with their reason, as a
// typo is.
TEST_F(Hostile, NoInfinityOrNanReachesTheHost) {
  struct Case {
    const char* host;
    const char* entries;
    bool refusedTooLarge;  // said so on standard error
  };
  const std::string tooLarge = "値が大きすぎます";
  for (const Case c :
       {Case{"hk 45\r\n", "L\n1.7e308,1.7e308\n0,0\n", true}, Case{"hk 45\r\n", "C\n1\n1.7e308,1.7e308\n", true},
        Case{"hk 45\r\n", "P\n1.7e308,1.7e308\n", true}, Case{"hk 0\r\n", "A\n0,0\n1e-300\n1e300\n0\n90\n0\n", false},
        // Finite, but its 15 digits round past the largest double.
        Case{"hk 0\r\n", "L\n0,0\n1.7976931348623157e308,0\n", true},
        Case{"hk 0\r\n", "P\n-1.7976931348623155e308,0\n", true},
        Case{"hk 0\r\n", "C\n1.7976931348623157e308\n0,0\n", true},
        Case{"hk 0\r\n", "M\n1.7976931348623157e308\n0\n1\n0,0\n", true},
        Case{"hk 0\r\n", "E\n1\n1.7976931348623157e308\n0\n0,0\n", true}}) {
    SCOPED_TRACE(c.entries);
    WriteBytes(Exchange(), c.host);
    fs::remove(dir / "rv52.dat");
    const TRun run = RunTool(exe, c.entries);
    EXPECT_EQ(run.status, 0);
    const std::string out = ReadBytes(Exchange());
    EXPECT_EQ(UnreadableNumbers(out), "") << out;
    const std::string state = ReadBytes(dir / "rv52.dat");
    EXPECT_EQ(UnreadableNumbers(state), "") << state;
    if (c.refusedTooLarge) {
      EXPECT_NE(run.err.find(tooLarge), std::string::npos) << run.err;
    }
  }
}

// Inside a folder whose path is longer than the system's path limit the
// executable's own path cannot be found: the tool says so and writes
// nothing, not even into the current folder.
TEST_F(Hostile, AFolderPathTooLongForTheSystem) {
  const std::string binary = ReadBytes(exe);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(100);
    const std::string segment(200, 'd');
    int depth = 0;
    for (; depth < 25; ++depth)
      if (mkdir(segment.c_str(), 0755) != 0 || chdir(segment.c_str()) != 0) _exit(101);
    const int fd = open("rv52", O_WRONLY | O_CREAT | O_TRUNC, 0755);
    if (fd < 0 || write(fd, binary.data(), binary.size()) != static_cast<ssize_t>(binary.size())) _exit(102);
    close(fd);
    const pid_t tool = fork();
    if (tool == 0) {
      const int nul = open("/dev/null", O_RDWR);
      dup2(nul, 0);
      dup2(nul, 1);
      dup2(nul, 2);
      execl("./rv52", "rv52", nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(tool, &status, 0);
    const bool wroteHere = access("JWC_TEMP.TXT", F_OK) == 0 || access("rv52.dat", F_OK) == 0;
    // Clean up from inside: the whole path is too long for a removal from outside.
    unlink("rv52");
    unlink("rv52.lock");
    for (; depth > 0; --depth)
      if (chdir("..") != 0 || rmdir(segment.c_str()) != 0) _exit(103);
    _exit(wroteHere ? 104 : WIFEXITED(status) ? WEXITSTATUS(status) : 105);
  }
  EXPECT_EQ(WaitBounded(pid), 2);  // 2: said why and ended
}

// Directories named like temporary files beside the tool's files take no
// file's place: every file is written, the directories stay.
TEST_F(Hostile, DirectoriesNamedLikeTemporaryFilesChangeNothing) {
  const char* names[] = {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his"};
  for (const char* name : names) fs::create_directory(dir / (std::string(name) + ".tmp"));
  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  const TRun run = RunTool(exe, "L\n0,0\n100,0\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(Exchange()), "0 0 100 0\r\nhr\r\n");
  EXPECT_EQ(FileLines(ReadBytes(dir / "rv52.dat"), StateMode, StateStep), "11\r\n3\r\n");
  EXPECT_EQ(ReadBytes(dir / "rv52.txt"), Sj("線分(LINE)作図\r\n始点：0,0\r\n終点：100,0\r\n"));
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n0,0\r\n100,0\r\n");
  for (const char* name : names) EXPECT_TRUE(fs::is_directory(dir / (std::string(name) + ".tmp"))) << name;
}

// A failure of any write or rename at close: when the exchange file could
// not take the element, the run says so and ends with 1, and the state and
// the log stay as they were, so that the next run asks for the same point
// again; when a later file fails, the element has reached the host.
TEST_F(Hostile, AFailedExchangeWriteKeepsTheStateAndSaysWhy) {
  const fs::path strace = "/usr/bin/strace";
  ASSERT_TRUE(fs::exists(strace)) << "strace is missing";
  const std::string host = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n", output = "10 20 100 100\r\nhr\r\n";
  const std::string state = ContinuationState(), log = "old\r\n", history = "L\r\n";
  const auto layOut = [&] {
    WriteBytes(Exchange(), host);
    WriteBytes(dir / "rv52.dat", state);
    WriteBytes(dir / "rv52.txt", log);
    WriteBytes(dir / "rv52.his", history);
  };
  std::vector<std::pair<const char*, const char*>> failures = {
      {"rename", "ENOSPC"}, {"rename", "EIO"}, {"rename", "EACCES"}};
#ifndef RV52_SANITIZED  // the sanitizers write to a pipe of their own to look at memory, and stop when that fails
  failures.insert(failures.end(), {{"write", "ENOSPC"}, {"write", "EIO"}});
#endif
  for (const auto& [call, error] : failures) {
    int lost = 0;
    for (int n = 1; n <= 20; ++n) {  // a run makes 5 renames and about 10 writes
      SCOPED_TRACE(std::string(call) + " fails with " + error + " at its call " + std::to_string(n));
      layOut();
      const std::string inject = std::string(call) + ":error=" + error + ":when=" + std::to_string(n);
      const TRun run = RunTool(exe, "100,100\n",
                               {.tracer = {strace.string(), "-f", "-o", "/dev/null", "-e", std::string("trace=") + call,
                                           "-e", "inject=" + inject}});
      if (run.status == 0) {
        EXPECT_EQ(ReadBytes(Exchange()), output);
        continue;
      }
      ++lost;
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(ElementLost), std::string::npos) << run.err;
      EXPECT_NE(ReadBytes(Exchange()), output);
      EXPECT_NE(ReadBytes(Exchange()), host);  // never the host's input
      EXPECT_EQ(ReadBytes(dir / "rv52.dat"), state);
      EXPECT_EQ(ReadBytes(dir / "rv52.txt"), log);
      WriteBytes(Exchange(), host);
      EXPECT_EQ(RunTool(exe, "100,100\n").status, 0);
      EXPECT_EQ(ReadBytes(Exchange()), output);
      if (HasFailure()) return;
    }
    EXPECT_GT(lost, 0) << call << " never failed the exchange file";
  }
}

// The "hq" written as soon as the host's file is read fails (its rename, or
// its write): a close without an element still leaves "hq", never the
// host's input.
TEST_F(Hostile, ACloseWithoutAnElementLeavesHqWhenTheEarlyHqFailed) {
  const fs::path strace = "/usr/bin/strace";
  ASSERT_TRUE(fs::exists(strace)) << "strace is missing";
  std::vector<std::pair<const char*, const char*>> failures = {{"rename", "EIO"}, {"rename", "EACCES"}};
#ifndef RV52_SANITIZED  // the sanitizers write to a pipe of their own, and stop when that fails
  failures.push_back({"write", "ENOSPC"});
#endif
  for (const auto& [call, error] : failures) {
    SCOPED_TRACE(std::string(call) + " fails with " + error);
    WriteBytes(Exchange(), "hk 0\r\nlc5\r\n0 0 1 1\r\n");
    const std::string inject = std::string(call) + ":error=" + error + ":when=1";
    const TRun run = RunTool(exe, "", {.tracer = {strace.string(), "-f", "-o", "/dev/null", "-e",
                                                   std::string("trace=") + call, "-e", "inject=" + inject}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("JWC_TEMP.TXTに書けませんでした"), std::string::npos) << run.err;  // the early "hq" failed
    EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
  }
}

// A state that cannot be saved at the close (a directory has taken its
// place) leaves a mark, and the next start says so and what it goes on
// from; the next saved state removes the mark. A mark that is not the
// tool's own (damaged, or a directory) says nothing and holds nothing up.
TEST_F(Hostile, AStateThatCouldNotBeSavedIsSaidAtTheNextStart) {
  const fs::path mark = dir / "rv52.unsaved";
  const std::string older = "rv52: 前回の状態をrv52.datに保存できなかったため、その前の状態から続けます\n";
  const std::string fresh = "rv52: 前回の状態をrv52.datに保存できなかったため、初めから始めます\n";
  const std::string line = "lc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nhr\r\n";
  fs::create_directory(dir / "rv52.dat");
  TRun run = RunTool(exe, "L\n0,0\n100,0\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("rv52.datに書けませんでした"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(Exchange()), line);
  EXPECT_TRUE(IsRegular(mark));
  fs::remove(dir / "rv52.dat");
  struct TCase {
    bool olderState;  // a state file of an earlier run is there
    const char* said;
  };
  for (const TCase& c : {TCase{false, fresh.c_str()}, TCase{true, older.c_str()}}) {
    SCOPED_TRACE(c.olderState ? "an older state" : "no state");
    const std::string markText = ReadBytes(mark);
    if (c.olderState) WriteBytes(dir / "rv52.dat", ContinuationState());
    fs::create_directory(dir / "rv52.dat.0000000000000000.tmp");  // the state is saved all the same
    run = RunTool(exe, "\x1B\n");  // idle at once: nothing but the notice is said
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.said);
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_EQ(FileLines(ReadBytes(dir / "rv52.dat"), StateMode, StateStep), "0\r\n0\r\n");
    WriteBytes(mark, markText);  // as if the save had failed again
    fs::remove(dir / "rv52.dat.0000000000000000.tmp");
  }
  for (const bool asDirectory : {false, true}) {
    SCOPED_TRACE(asDirectory ? "a directory" : "a damaged mark");
    fs::remove(mark);
    if (asDirectory)
      fs::create_directory(mark);
    else
      WriteBytes(mark, "rv52: the last st");
    run = RunTool(exe, "\x1B\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(fs::is_directory(mark), asDirectory);
  }
}

// A folder that refuses new files (its user may write the files in it, but
// make none): every file that exists is written in place, the exchange file
// first, and nothing new appears; the files that are missing stay missing.
TEST_F(Hostile, AFolderThatRefusesNewFilesIsWrittenInPlace) {
  for (const bool withFiles : {true, false}) {
    SCOPED_TRACE(withFiles ? "with the tool's files" : "without them");
    for (const char* name : {"rv52.dat", "rv52.txt", "rv52.his", "rv52.lock"}) fs::remove(dir / name);
    WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
    if (withFiles) WriteLastRunsFiles(dir.path());
    OpenEveryFileToAll(dir.path());
    const auto before = Names(dir.path());
    const TRun run = RunTool(exe, withFiles ? "100,100\n" : "L\n10,20\n100,100\n", {.withoutFolderRights = true});
    EXPECT_EQ(run.status, 0) << run.err;
    // Said for the early "hq", and again at the close only when an entry
    // taken meanwhile cleared it: never once a file. The state that cannot
    // be made there is said after it.
    const std::string inPlace = "rv52: フォルダに新しいファイルを作れないため、ファイルをその場で上書きしました\n";
    const std::string noState = "rv52: rv52.datに書けませんでした ― 空き容量と権限を確かめてください\n";
    EXPECT_EQ(run.err, withFiles ? inPlace : inPlace + inPlace + noState);
    EXPECT_EQ(ReadBytes(Exchange()), "10 20 100 100\r\nhr\r\n");
    EXPECT_EQ(Names(dir.path()), before);
    if (!withFiles) continue;
    EXPECT_EQ(FileLines(ReadBytes(dir / "rv52.dat"), StateMode, StateBaseY), "11\r\n3\r\n11\r\n100\r\n100\r\n");
    EXPECT_EQ(ReadBytes(dir / "rv52.txt"), Sj("old\r\n終点：100,100\r\n"));
    EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n100,100\r\n");
  }
}

// A shared folder with the sticky bit: anyone may make files in it, but
// none may replace another user's file, even one all may write. Each file
// is written in place then, the exchange file first, and the host never
// reads its own input back.
TEST_F(Hostile, AStickyFolderOfAnotherUsersFilesIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes the files of another user than the tool's";
  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  WriteLastRunsFiles(dir.path());
  WriteBytes(dir / "rv52.lock", "");
  OpenEveryFileToAll(dir.path());
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  const auto before = Names(dir.path());
  const TRun run = RunTool(exe, "100,100\n", {.withoutFolderRights = true});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("その場で上書きしました"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(Exchange()), "10 20 100 100\r\nhr\r\n");
  EXPECT_EQ(FileLines(ReadBytes(dir / "rv52.dat"), StateMode, StateBaseY), "11\r\n3\r\n11\r\n100\r\n100\r\n");
  EXPECT_EQ(ReadBytes(dir / "rv52.txt"), Sj("old\r\n終点：100,100\r\n"));
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n100,100\r\n");
  EXPECT_EQ(Names(dir.path()), before);  // no temporary file stays
}

// The same folder with an exchange file its user may not write either: the
// element is lost, which the run says (not that files were written in
// place), and the state and the log stay; the history still takes the entry.
TEST_F(Hostile, AFolderThatRefusesNewFilesAndAnExchangeFileThatRefusesWrites) {
  const std::string host = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n";
  WriteBytes(Exchange(), host);
  WriteLastRunsFiles(dir.path());
  OpenEveryFileToAll(dir.path());
  fs::permissions(Exchange(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const TRun run = RunTool(exe, "100,100\n", {.withoutFolderRights = true});
  EXPECT_EQ(run.status, 1);
  // The early "hq" that failed is said at the start, the lost element at the close.
  EXPECT_EQ(run.err,
            "rv52: JWC_TEMP.TXTに書けませんでした ― 空き容量と権限を確かめてください\nrv52: " + ElementLost + "\n");
  EXPECT_EQ(ReadBytes(Exchange()), host);  // nothing could replace or remove it
  EXPECT_EQ(ReadBytes(dir / "rv52.dat"), ContinuationState());
  EXPECT_EQ(ReadBytes(dir / "rv52.txt"), "old\r\n");
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n100,100\r\n");
}

// The same folder on a disk that fills while the element is written over
// the early "hq": the host never gets a part of an element (the first
// fields of a record read as another one), nor an empty file, but "hq"
// again; the run says the element is lost, and the state and the log stay.
TEST_F(Hostile, AFolderThatRefusesNewFilesOnAFullDiskLeavesHqNotPartOfTheElement) {
  const std::string host = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n";
  // The element is "10 20 100 100\r\nhr\r\n": cut at its fourth, tenth and
  // last byte; "hq\r\n" always fits.
  for (const rlim_t limit : {rlim_t{4}, rlim_t{10}, rlim_t{18}}) {
    SCOPED_TRACE("files end at byte " + std::to_string(limit));
    WriteBytes(Exchange(), host);
    WriteLastRunsFiles(dir.path());
    OpenEveryFileToAll(dir.path());
    const TRun run = RunTool(exe, "100,100\n", {.fileSizeLimit = limit, .withoutFolderRights = true});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(ElementLost), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
    EXPECT_EQ(ReadBytes(dir / "rv52.dat"), ContinuationState());
    EXPECT_EQ(ReadBytes(dir / "rv52.txt"), "old\r\n");
  }
}

// A lock file that is a link, or none the folder lets the tool make: the
// first instance still holds the folder's lock, and a second ends at once.
// A folder its user may enter but neither read nor add to has no lock of
// its own to give: the executable is locked instead.
TEST_F(Hostile, ALinkOrAFolderWithoutRightsStillLocks) {
  TempDir elsewhere;
  const struct {
    const char* name;
    bool withoutFolderRights;
    bool folderUnreadable;
  } cases[] = {{"a dangling link", false, false},
               {"a link to a file", false, false},
               {"no rights to the folder", true, false},
               {"no rights to the folder, which cannot even be listed", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("rv52.lock: ") + c.name);
    for (const char* name : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt", "rv52.his", "rv52.lock"}) fs::remove(dir / name);
    WriteBytes(elsewhere / "target", "kept");
    if (std::string(c.name) == "a dangling link") fs::create_symlink(elsewhere / "nothing", dir / "rv52.lock");
    if (std::string(c.name) == "a link to a file") fs::create_symlink(elsewhere / "target", dir / "rv52.lock");
    WriteBytes(Exchange(), "hk 0\r\n");
    fs::permissions(Exchange(), fs::perms::all);
    // Root gives up its rights by becoming nobody, for whom the folder's
    // others bits count; anyone else takes its own bits away here.
    const bool asNobody = geteuid() == 0;
    if (c.folderUnreadable) fs::permissions(dir.path(), asNobody ? fs::perms(0711) : fs::perms::owner_exec);
    const bool withoutFolderRights = c.withoutFolderRights && (asNobody || !c.folderUnreadable);
    TPipedTool first;
    ASSERT_TRUE(StartPiped(exe, first, withoutFolderRights));
    char prompt[16];
    ASSERT_GT(read(first.out, prompt, sizeof prompt), 0);  // the first shows its prompt
    const TRun second = RunTool(exe, "L\n0,0\n100,0\n", {.withoutFolderRights = withoutFolderRights});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another rv52"), std::string::npos) << second.err;
    EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
    const std::string entries = "L\n0,0\n100,0\n";
    EXPECT_EQ(write(first.in, entries.data(), entries.size()), static_cast<ssize_t>(entries.size()));
    close(first.in);
    EXPECT_EQ(WaitBounded(first.pid), 0);
    close(first.out);
    if (c.withoutFolderRights) RestoreFolderRights(dir.path());
    if (c.folderUnreadable) fs::permissions(dir.path(), fs::perms(0755));
    EXPECT_EQ(ReadBytes(Exchange()), "lc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nhr\r\n");
    EXPECT_EQ(ReadBytes(elsewhere / "target"), "kept");
    EXPECT_FALSE(fs::exists(elsewhere / "nothing"));
    EXPECT_EQ(IsRegular(dir / "rv52.lock"), !c.withoutFolderRights);
  }
}

}  // namespace
