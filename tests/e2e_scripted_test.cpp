// End-to-end runs of the real terminal binary in scripted mode: a copy of
// it alone in a temporary directory, entries on standard input, files and
// standard output compared byte for byte.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "TestUtil.h"
#include "Unit1.h"

namespace {

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;
};

class Scripted : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path exe = dir / "rv52";

  void SetUp() override { std::filesystem::copy_file(RV52_BINARY, exe); }

  std::filesystem::path Exchange() const { return dir / "JWC_TEMP.TXT"; }
  std::string State() const { return ReadBytes(dir / "rv52.dat"); }
  std::string Log() const { return Cp932ToUtf8(ReadBytes(dir / "rv52.txt")); }

  // Runs the binary with input on standard input (from a file, so that the
  // tool's own reads can be checked to stop at the right byte).
  RunResult Run(const std::string& input, off_t* consumed = nullptr, rlim_t fileSizeLimit = RLIM_INFINITY) {
    const auto inputPath = dir / "input";
    const auto errPath = dir / "stderr";
    WriteBytes(inputPath, input);
    int in = open(inputPath.c_str(), O_RDONLY);
    int pipeOut[2];
    EXPECT_EQ(pipe(pipeOut), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in, 0);
      dup2(pipeOut[1], 1);
      dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      close(pipeOut[0]);
      if (fileSizeLimit != RLIM_INFINITY) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execl(exe.c_str(), "rv52", nullptr);
      _exit(127);
    }
    close(pipeOut[1]);
    RunResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeOut[0], buffer, sizeof buffer)) > 0;)
      result.out.append(buffer, static_cast<size_t>(n));
    close(pipeOut[0]);
    waitpid(pid, &result.status, 0);
    if (consumed) *consumed = lseek(in, 0, SEEK_CUR);
    close(in);
    result.err = ReadBytes(errPath);
    std::filesystem::remove(errPath);
    return result;
  }
};

TEST_F(Scripted, FirstRunWithNoFilesWritesHq) {
  const RunResult r = Run("");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "＞");
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
  std::string state = "192\r\n107\r\n443\r\n120\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n";
  for (int k = 0; k < 40; ++k) state += "\r\n";
  EXPECT_EQ(State(), state);
  EXPECT_EQ(ReadBytes(dir / "rv52.txt"), "");
}

TEST_F(Scripted, ALineAndItsContinuation) {
  WriteBytes(Exchange(), "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n");
  RunResult r = Run("l\n0,0\r\n100,0\nnot read\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "＞l\n線分(LINE)作図\n"
            "始点≫0,0\n始点：0,0\n"
            "終点≫100,0\n終点：100,0\n");
  EXPECT_EQ(ReadBytes(Exchange()), "0 0 100 0\r\nhr\r\n");
  EXPECT_EQ(FileLines(State(), StateMode, StateLastMode), "11\r\n3\r\n0\r\n");
  EXPECT_EQ(r.err, "");  // every entry taken: nothing to say

  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  r = Run("@0,50\n");
  EXPECT_EQ(r.out, "終点≫@0,50\n終点：100,50\n");
  EXPECT_EQ(ReadBytes(Exchange()), "100 0 100 50\r\nhr\r\n");
  EXPECT_EQ(Log(), "線分(LINE)作図\r\n始点：0,0\r\n終点：100,0\r\n終点：100,50\r\n");
}

// A rectangle's four sides in one run, a polygon and a parallel copy of a
// selected line, as a script drives them; a typo's reason on standard error.
TEST_F(Scripted, ShapesInOneRunAndACopyAtADistance) {
  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  RunResult r = Run("REC\n0,0\n@0,20\n@30,20\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "＞REC\n矩形(RECTANGLE)作図\n角点≫0,0\n角点：0,0\n"
            "対角点≫@0,20\n対角点≫@30,20\n対角点：30,20\n");
  EXPECT_EQ(r.err, "rv52: 幅か高さがありません: @0,20 ― 角点から離れた対角点を\n");
  EXPECT_EQ(ReadBytes(Exchange()), "0 0 30 0\r\n30 0 30 20\r\n30 20 0 20\r\n0 20 0 0\r\nhr\r\n");
  EXPECT_EQ(FileLines(State(), StateMode, StateStep), "17\r\n3\r\n");

  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  r = Run("\x1b\nPOL\n4\n0,0\n10,0\n");
  EXPECT_EQ(ReadBytes(Exchange()), "10 0 0 10\r\n0 10 -10 0\r\n-10 0 0 -10\r\n0 -10 10 0\r\nhr\r\n");

  // The polygon goes on at its centre prompt, which the Esc ends.
  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n0 0 1820 0\r\n");
  r = Run("\x1b\nOF\n10\n#1\n#1M@0,1\n");
  EXPECT_EQ(r.out,
            "中心点≫\x1b\nキャンセル\n＞OF\n平行複写(OFFSET)作図(T:通過点)\n距離≫10\n距離：10\n図形≫#1\n図形：#1\n"
            "側の点≫#1M@0,1\n側の点：910,1 (#1M@0,1)\n");
  EXPECT_EQ(ReadBytes(Exchange()), "0 10 1820 10\r\nhr\r\n");
}

// A triangle's chain closed in the third run: C draws back to the first
// start point, and the next run starts a new chain.
TEST_F(Scripted, AChainClosedInTheThirdRun) {
  const char* host = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n";
  WriteBytes(Exchange(), host);
  Run("L\n0,0\n100,0\n");
  WriteBytes(Exchange(), host);
  Run("@0,100\n");
  WriteBytes(Exchange(), host);
  RunResult r = Run("C\n");
  EXPECT_EQ(r.out, "終点≫C\n終点：0,0 (閉じる)\n");
  EXPECT_EQ(ReadBytes(Exchange()), "100 100 0 0\r\nhr\r\n");
  WriteBytes(Exchange(), host);
  r = Run("C\n");
  EXPECT_EQ(r.out, "線分(LINE)作図\n始点≫C\n始点≫");
  EXPECT_EQ(r.err, "rv52: 数値ではありません: C ― 始点を x,y で\n");
}

// Editors such as Notepad begin a UTF-8 file with a byte-order mark: it is
// no part of the script's first entry. Only the input's very first bytes
// are taken for one.
TEST_F(Scripted, AByteOrderMarkBeforeTheScriptIsNoPartOfIt) {
  WriteBytes(Exchange(), "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n");
  const std::string bom = "\xEF\xBB\xBF";
  const RunResult r = Run(bom + "L\r\n0,0\r\n" + bom + "100,0\r\n");
  EXPECT_EQ(r.out, "＞L\n線分(LINE)作図\n始点≫0,0\n始点：0,0\n終点≫" + bom + "100,0\n終点≫");
  EXPECT_EQ(r.err, "rv52: 使えない文字があります\n");
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
}

TEST_F(Scripted, NoBytePastTheLastLineReadIsConsumed) {
  off_t consumed = 0;
  Run("C\n5\n10,10\nNEXT RUN\n", &consumed);
  EXPECT_EQ(consumed, static_cast<off_t>(std::string("C\n5\n10,10\n").size()));
  const RunResult r = Run("20,10\n");
  EXPECT_EQ(r.out, "中心点≫20,10\n中心点：20,10\n");
  // The first run's output stands where the host's file would: its
  // attribute records are the current ones now.
  EXPECT_EQ(ReadBytes(Exchange()), "ci 20 10 5\r\nhr\r\n");
}

TEST_F(Scripted, EscCancelsAndTheEndOfInputCloses) {
  const RunResult r = Run("L\n\x1B\n");
  EXPECT_EQ(r.out, "＞L\n線分(LINE)作図\n始点≫\x1B\nキャンセル\n＞");
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
  EXPECT_EQ(FileLines(State(), StateMode, StateLastMode), "0\r\n0\r\n11\r\n");
}

TEST_F(Scripted, JapaneseAndUnmappableInput) {
  // Bytes that are no UTF-8, and a character CP932 has no code for, are
  // refused as they are: never taken as "?" (which at idle is help).
  const RunResult r = Run("せんぶん\n\xFF\xFE\né\nL\n😀,5\n,5\n");
  EXPECT_EQ(r.out, "＞せんぶん\n＞\xFF\xFE\n＞é\n＞L\n線分(LINE)作図\n始点≫😀,5\n始点≫,5\n始点：0,5\n終点≫");
  EXPECT_EQ(r.err,
            "rv52: 「せんぶん」はコマンドではありません ― ? で一覧\n"
            "rv52: 読めない文字があります\n"
            "rv52: 使えない文字があります\n"
            "rv52: 使えない文字があります\n");
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
  EXPECT_EQ(Cp932ToUtf8(ReadBytes(dir / "rv52.his")), "せんぶん\r\nL\r\n,5\r\n");
}

TEST_F(Scripted, FullWidthAndPolarEntriesDrawAndGoToTheHistory) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  RunResult r = Run("ＬＩＮＥ\n１００，０\n＠５０＜９０\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "＞ＬＩＮＥ\n線分(LINE)作図\n"
            "始点≫１００，０\n始点：100,0\n"
            "終点≫＠５０＜９０\n終点：100,50\n");
  EXPECT_EQ(ReadBytes(Exchange()), "100 0 100 50\r\nhr\r\n");
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  r = Run("@100<180\n");
  EXPECT_EQ(r.out, "終点≫@100<180\n終点：0,50\n");
  EXPECT_EQ(ReadBytes(Exchange()), "100 50 0 50\r\nhr\r\n");
  EXPECT_EQ(Cp932ToUtf8(ReadBytes(dir / "rv52.his")), "ＬＩＮＥ\r\n１００，０\r\n＠５０＜９０\r\n@100<180\r\n");
}

TEST_F(Scripted, ArithmeticDrawsAndATypoIsAskedAgain) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  RunResult r = Run("L\n(3640-105)/2,0\n@910*3,0\n");
  EXPECT_EQ(r.out,
            "＞L\n線分(LINE)作図\n"
            "始点≫(3640-105)/2,0\n始点：1767.5,0\n"
            "終点≫@910*3,0\n終点：4497.5,0\n");
  EXPECT_EQ(ReadBytes(Exchange()), "1767.5 0 4497.5 0\r\nhr\r\n");
  EXPECT_EQ(FileLines(State(), StateLeft, StateStep), "192\r\n107\r\n443\r\n120\r\n11\r\n3\r\n");

  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  r = Run("@1OO,0\n@１００，０\n");
  EXPECT_EQ(r.out, "終点≫@1OO,0\n終点≫@１００，０\n終点：4597.5,0\n");
  EXPECT_EQ(ReadBytes(Exchange()), "4497.5 0 4597.5 0\r\nhr\r\n");
  EXPECT_EQ(Log(), "線分(LINE)作図\r\n始点：1767.5,0\r\n終点：4497.5,0\r\n終点：4597.5,0\r\n");

  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  r = Run("\x1B\nLY\nx\n3\n");
  EXPECT_EQ(r.out, "終点≫\x1B\nキャンセル\n＞LY\nレイヤ設定\nレイヤ≫x\nレイヤ≫3\nレイヤ：3\n");
  EXPECT_EQ(ReadBytes(Exchange()), "ly3\r\nhr\r\n");
}

// Each refusal is one line on standard error, saying why and quoting the
// entry as typed; standard output, the log and the files are as if the
// refused entries had not been typed.
TEST_F(Scripted, EachRefusalIsOneLineOnStandardError) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  const RunResult r = Run("lnie\nL\nabc\n0,0\n@1OO,0\n@100,0\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "＞lnie\n＞L\n線分(LINE)作図\n"
            "始点≫abc\n始点≫0,0\n始点：0,0\n"
            "終点≫@1OO,0\n終点≫@100,0\n終点：100,0\n");
  EXPECT_EQ(r.err,
            "rv52: 「lnie」はコマンドではありません ― ? で一覧\n"
            "rv52: 数値ではありません: abc ― 始点を x,y で\n"
            "rv52: 数値ではありません: @1OO,0 ― 終点を x,y で\n");
  EXPECT_EQ(ReadBytes(Exchange()), "0 0 100 0\r\nhr\r\n");
  EXPECT_EQ(Log(), "線分(LINE)作図\r\n始点：0,0\r\n終点：100,0\r\n");
  EXPECT_EQ(FileLines(State(), StateMode, StateLastMode), "11\r\n3\r\n0\r\n");
}

// The host's selection: listed by "#", a reference taken as the start, a
// crossing with an offset as the end; a reference naming no entity is asked
// again. The slots and the next run hold plain numbers.
TEST_F(Scripted, ReferencesToTheHostsSelection) {
  const std::string host =
      "hk 0\r\nlc1\r\nlt1\r\nlw0\r\nhp1 10 10\r\n0 0 100 0\r\n30 -10 30 50\r\nci 50 30 10\r\nlc1\r\n";
  WriteBytes(Exchange(), host);
  RunResult r = Run("#\nL\n#1E\n#9E\n#1#2@0,5\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "＞#\n#1 線分 S:0,0 E:100,0\n#2 線分 S:30,-10 E:30,50\n#3 円 C:50,30 R:10\n#H1 10,10\n"
            "＞L\n線分(LINE)作図\n"
            "始点≫#1E\n始点：100,0 (#1E)\n"
            "終点≫#9E\n終点≫#1#2@0,5\n終点：30,5 (#1#2@0,5)\n");
  EXPECT_EQ(r.err, "rv52: #9E: 番号は1から3までです\n");
  EXPECT_EQ(ReadBytes(Exchange()), "100 0 30 5\r\nhr\r\n");
  EXPECT_EQ(FileLines(State(), StateBaseX, StateBaseY), "30\r\n5\r\n");
  EXPECT_EQ(FileLines(State(), StateFirstArg, StateFirstArg + 3), "100\r\n0\r\n30\r\n5\r\n");

  WriteBytes(Exchange(), host);
  r = Run("#H1@#3R,0\n");
  EXPECT_EQ(r.out, "終点≫#H1@#3R,0\n終点：20,10 (#H1@#3R,0)\n");
  EXPECT_EQ(ReadBytes(Exchange()), "30 5 20 10\r\nhr\r\n");
  EXPECT_EQ(Cp932ToUtf8(ReadBytes(dir / "rv52.his")), "#\r\nL\r\n#1E\r\n#9E\r\n#1#2@0,5\r\n#H1@#3R,0\r\n");
}

// A circle touching two entities of the selection, a refusal at each step
// that makes it impossible, then its continuation in the next run, which
// asks the entities again; and a tangent line from a point.
TEST_F(Scripted, ConstructionsFromTheSelectionAndTheirContinuation) {
  const std::string host = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n0 0 160 0\r\nci 100 70 20\r\n";
  WriteBytes(Exchange(), host);
  RunResult r = Run("C\nTTR\n#1\n#1\n#2\n5\n30\n#1M\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "＞C\n円(CIRCLE)作図\n半径≫TTR\n円(TTR)：2つの図形に接する半径の円\n"
            "接する図形1≫#1\n図形1：#1 線分\n接する図形2≫#1\n接する図形2≫#2\n図形2：#2 円\n"
            "半径≫5\n半径≫30\n半径：30\n中心の近く≫#1M\n中心の近く：80,0 (#1M)\n中心点：70,30 半径：30\n");
  EXPECT_EQ(r.err, "rv52: #1: 同じ図形どうしです\nrv52: 5: この半径で両方に接する円はありません\n");
  EXPECT_EQ(ReadBytes(Exchange()), "ci 70 30 30\r\nhr\r\n");
  EXPECT_EQ(FileLines(State(), StateMode, StateBaseY), "14\r\n15\r\n0\r\n70\r\n30\r\n");

  WriteBytes(Exchange(), host);
  r = Run("#1\n#2\n30\n150,0\n");
  EXPECT_EQ(r.out,
            "接する図形1≫#1\n図形1：#1 線分\n接する図形2≫#2\n図形2：#2 円\n"
            "半径≫30\n半径：30\n中心の近く≫150,0\n中心の近く：150,0\n中心点：130,30 半径：30\n");
  EXPECT_EQ(ReadBytes(Exchange()), "ci 130 30 30\r\nhr\r\n");

  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\nci 0 0 5\r\n");
  r = Run("\x1b\nTAN\n-1,7\n1,1\n#1\n-10,0\n");
  EXPECT_EQ(r.err, "rv52: 1,1: 円か円弧を #番号 で指定してください\n");
  EXPECT_EQ(ReadBytes(Exchange()), "-1 7 -4 3\r\nhr\r\n");
  EXPECT_EQ(FileLines(State(), StateMode, StateBaseY), "20\r\n4\r\n14\r\n-4\r\n3\r\n");
}

TEST_F(Scripted, TheHostsFileDecidesTheAttributes) {
  WriteBytes(Exchange(), "hk 90\r\nlc5\r\nlt2\r\nlw30\r\n");
  const RunResult r = Run("c\n2.5\n0,0\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadBytes(Exchange()), "ci 0 0 2.5\r\nhr\r\n");
}

// A huge axis angle turns the line by its remainder of 360: 1e20 as 280,
// 1e50 as 320, 1e300 as 0; the segment keeps its length of 10.
TEST_F(Scripted, AHugeAxisAngleTurnsByItsRemainder) {
  const std::pair<const char*, const char*> cases[] = {
      {"1e20", "0 0 1.7364817766693 -9.84807753012208"},
      {"-1e20", "0 0 1.7364817766693 9.84807753012208"},
      {"1e50", "0 0 7.66044443118978 -6.4278760968654"},
      {"1e300", "0 0 10 0"},
  };
  for (const auto& [angle, record] : cases) {
    WriteBytes(Exchange(), std::string("hk ") + angle + "\r\nlc1\r\nlt1\r\nlw0\r\n");
    std::filesystem::remove(dir / "rv52.dat");
    EXPECT_EQ(Run("L\n0,0\n10,0\n").status, 0) << angle;
    EXPECT_EQ(ReadBytes(Exchange()), std::string(record) + "\r\nhr\r\n") << angle;
  }
}

// A disk that fills up at any write of the run: every file is either whole
// or gone, the host's own input never stays as the output. The exchange
// file is replaced by "hq" once read, and written first at close; when the
// element does not fit, the run ends with 1 and writes no state or log.
TEST_F(Scripted, AFullDiskAtEachWriteOfTheRun) {
  const std::string hostInput = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n";
  const std::string output = "0 0 100 0\r\nhr\r\n";
  const char* names[] = {"rv52.dat", "rv52.txt", "JWC_TEMP.TXT"};
  auto runWithLimit = [&](rlim_t limit, int status) {
    for (const char* name : names) std::filesystem::remove(dir / name);
    WriteBytes(Exchange(), hostInput);
    const int wait = Run("L\n0,0\n100,0\n", nullptr, limit).status;
    EXPECT_TRUE(WIFEXITED(wait)) << limit;
    EXPECT_EQ(WEXITSTATUS(wait), status) << limit;
  };
  runWithLimit(RLIM_INFINITY, 0);
  const std::string state = State(), log = ReadBytes(dir / "rv52.txt");
  ASSERT_EQ(ReadBytes(Exchange()), output);
  // The three files are 137 (the chain's first point and count in slots
  // 8 to 10, the axis angle 0 in its last line), 40 and 16 bytes long;
  // "hq" is 4.
  ASSERT_EQ(state.size(), 137u);
  ASSERT_EQ(log.size(), 40u);
  struct Case {
    rlim_t limit;
    bool stateWhole, logWhole;
    const char* exchange;  // null: no exchange file
  };
  for (const Case c :
       {Case{0, false, false, nullptr}, Case{10, false, false, "hq\r\n"}, Case{20, false, false, output.c_str()},
        Case{50, false, true, output.c_str()}, Case{140, true, true, output.c_str()}}) {
    runWithLimit(c.limit, c.exchange == output.c_str() ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(dir / "rv52.dat"), c.stateWhole) << c.limit;
    EXPECT_EQ(std::filesystem::exists(dir / "rv52.txt"), c.logWhole) << c.limit;
    EXPECT_EQ(std::filesystem::exists(Exchange()), c.exchange != nullptr) << c.limit;  // never the host's input
    EXPECT_EQ(State(), c.stateWhole ? state : "") << c.limit;
    EXPECT_EQ(ReadBytes(dir / "rv52.txt"), c.logWhole ? log : "") << c.limit;
    EXPECT_EQ(ReadBytes(Exchange()), c.exchange ? c.exchange : "") << c.limit;
    for (const char* name : names) EXPECT_FALSE(std::filesystem::exists(dir / (std::string(name) + ".tmp")));
  }
}

TEST_F(Scripted, ExchangeStateAndLogPathsThatAreDirectories) {
  for (const char* name : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt"}) std::filesystem::create_directory(dir / name);
  const RunResult r = Run("L\n0,0\n100,0\n");
  EXPECT_EQ(WEXITSTATUS(r.status), 1);  // the element could not be written
  EXPECT_EQ(r.out, "＞L\n線分(LINE)作図\n始点≫0,0\n始点：0,0\n終点≫100,0\n終点：100,0\n");
  for (const char* name : {"JWC_TEMP.TXT", "rv52.dat", "rv52.txt"})
    EXPECT_TRUE(std::filesystem::is_directory(dir / name));
}

// The element reached the host, but the next run takes up the older state
// and log: the user hears of the first file that could not be written, and
// the run still ends well.
TEST_F(Scripted, AStateAndLogThatCannotBeWrittenAreSaidAfterTheElement) {
  for (const char* name : {"rv52.dat", "rv52.txt"}) std::filesystem::create_directory(dir / name);
  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  const RunResult r = Run("L\n0,0\n100,0\n");
  EXPECT_EQ(WEXITSTATUS(r.status), 0);
  EXPECT_EQ(ReadBytes(Exchange()), "0 0 100 0\r\nhr\r\n");
  EXPECT_EQ(r.err, "rv52: rv52.datに書けませんでした ― 空き容量と権限を確かめてください\n");
}

TEST_F(Scripted, UnreadableFilesAreNoFiles) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteBytes(Exchange(), "lc5\r\n");
  WriteBytes(dir / "rv52.dat", "1\r\n2\r\n3\r\n4\r\n11\r\n3\r\n");
  std::filesystem::permissions(Exchange(), std::filesystem::perms::none);
  std::filesystem::permissions(dir / "rv52.dat", std::filesystem::perms::none);
  const RunResult r = Run("");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "＞");
}

// Waits for the child; one that is still there after a generous while is
// hung, and is killed so that the test fails instead of blocking the run.
int WaitOrKill(pid_t pid) {
  int status = 0;
  for (int waited = 0; waited < 30000; waited += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "the tool did not end after the signal";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return status;
}

// Starts the binary on a pipe, types the entries, waits for the prompt, then
// sends the signal; returns the exit status.
int SignalWhileWaiting(const std::filesystem::path& exe, std::string_view entries, std::string_view prompt,
                       int signal) {
  TPipedTool tool;
  if (!StartPiped(exe, tool)) return -1;
  EXPECT_EQ(write(tool.in, entries.data(), entries.size()), static_cast<ssize_t>(entries.size()));
  std::string out;
  char buffer[256];
  while (out.find(prompt) == std::string::npos) {
    const ssize_t n = read(tool.out, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  kill(tool.pid, signal);
  const int status = WaitOrKill(tool.pid);
  close(tool.in);
  close(tool.out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Scripted, SighupInTheMiddleOfACommandClosesAsTheUserWould) {
  EXPECT_EQ(SignalWhileWaiting(exe, "C\n5\n", "中心点≫", SIGHUP), 0);
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
  EXPECT_EQ(FileLines(State(), StateMode, StateLastMode), "0\r\n0\r\n0\r\n");
}

TEST_F(Scripted, SigtermInTheMiddleOfACommandClosesAsTheUserWould) {
  EXPECT_EQ(SignalWhileWaiting(exe, "L\n1,1\n", "終点≫", SIGTERM), 0);
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
  EXPECT_EQ(FileLines(State(), StateMode, StateLastMode), "0\r\n0\r\n0\r\n");
  EXPECT_EQ(Log(), "線分(LINE)作図\r\n始点：1,1\r\n");
}

// Processes that keep a core busy each, until stopped.
std::vector<pid_t> StartBusyLoops(int count) {
  std::vector<pid_t> loops;
  for (int k = 0; k < count; ++k) {
    const pid_t loop = fork();
    if (loop == 0) execl("/bin/sh", "sh", "-c", "while :; do :; done", nullptr);
    if (loop > 0) loops.push_back(loop);
  }
  return loops;
}

void StopBusyLoops(const std::vector<pid_t>& loops) {
  for (const pid_t loop : loops) {
    kill(loop, SIGKILL);
    waitpid(loop, nullptr, 0);
  }
}

// A chain in progress from 10,10; "@10" typed without a line end.
class HalfTypedEntry : public Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    LayOut();
  }
  void LayOut() {
    std::string state = "192\r\n107\r\n443\r\n120\r\n11\r\n3\r\n11\r\n10\r\n10\r\n1\r\n1\r\n0\r\n";
    state += "0\r\n0\r\n10\r\n10\r\n";
    for (int k = 4; k < 40; ++k) state += "\r\n";
    WriteBytes(dir / "rv52.dat", state);
    WriteBytes(dir / "rv52.his", "L\r\n");
  }

  // Writes the half-typed entry, waits for the prompt that asks for it, then
  // sends the signal (none when 0) and ends the input at once.
  int Type(int signal) {
    WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
    TPipedTool tool;
    if (!StartPiped(exe, tool)) return -1;
    EXPECT_EQ(write(tool.in, "@10", 3), 3);
    std::string out;
    char buffer[256];
    while (out.find("終点≫") == std::string::npos) {
      const ssize_t n = read(tool.out, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    if (signal != 0) kill(tool.pid, signal);
    close(tool.in);
    const int status = WaitOrKill(tool.pid);
    close(tool.out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// The end of input ends the last line: a script's last entry needs no line
// end of its own.
TEST_F(HalfTypedEntry, TheEndOfInputTakesTheLastLine) {
  EXPECT_EQ(Type(0), 0);
  EXPECT_EQ(ReadBytes(Exchange()), "10 10 20 10\r\nhr\r\n");
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n@10\r\n");
}

// A close signal closes as the user's close does, whatever is ready to read
// with it: the half-typed entry is neither drawn nor kept. Many rounds, half
// of them with every core busy, since the signal and the end of input race.
TEST_F(HalfTypedEntry, ACloseSignalWithTheEndOfInputDrawsNothing) {
  std::vector<pid_t> busy;
  for (int round = 0; round < 60; ++round) {
    if (round == 30) busy = StartBusyLoops(8);
    const int signal = round % 2 == 0 ? SIGTERM : SIGHUP;
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal));
    LayOut();
    EXPECT_EQ(Type(signal), 0);
    EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");
    EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n");
    EXPECT_EQ(FileLines(State(), StateMode, StateStep), "0\r\n0\r\n");
    if (HasFailure()) break;
  }
  StopBusyLoops(busy);
}

}  // namespace
