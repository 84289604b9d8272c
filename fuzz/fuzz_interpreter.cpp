// The interpreter fed arbitrary entries from any mode and step. The first
// two bytes choose the mode and step the run starts in (as a state file
// would), the rest are entries separated by LF; a lone ESC byte is the Esc
// key, a lone Ctrl-P or Ctrl-N byte the Up or Down key. Invariants: no crash, at most 101 log lines, a closed form
// takes no more entries, and the mode and step stay where the commands can take them.
// The host's file selects one entity of each kind references treat apart,
// so that "#…" entries reach every key and crossing.
#include <cstdint>
#include <string>
#include <string_view>

#include "Command.h"
#include "FuzzSupport.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Unit1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto dir = ScratchDir();
  std::filesystem::remove(dir / "rv52.txt");
  std::filesystem::remove(dir / "rv52.his");
  static constexpr std::string_view Selection =
      "hk 0\r\nhp1 5 5\r\n0 0 100 0\r\n30 -10 30 50\r\nci 50 30 10\r\nci 0 0 10 0 90 1 0\r\n"
      "ci 0 0 10 0 90 0.5 0\r\npt 10 20\r\nsl 1 2 3 4\r\n-1e308 0 1e308 0\r\nci 8 0 5\r\n";
  WriteScratch(dir / "JWC_TEMP.TXT", reinterpret_cast<const uint8_t*>(Selection.data()), Selection.size());
  const int startMode = static_cast<int8_t>(data[0]) % 21;
  const int startStep = static_cast<int8_t>(data[1]) % 16;
  const int startLastMode = (data[0] >> 4) % 18;
  // The run starts where a state file leaves it, with no log.
  std::string state = "192\r\n107\r\n443\r\n120\r\n";
  for (const int line : {startMode, startStep, startLastMode, 0, 0, 1, 1, 0}) state += IntToText(line) + "\r\n";
  WriteScratch(dir / "rv52.dat", reinterpret_cast<const uint8_t*>(state.data()), state.size());
  TForm1 form(dir / "rv52");
  form.FormShow();
  form.Timer1Timer();

  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    const std::string_view entry = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    const bool wasClosed = form.Closed;
    const size_t logBefore = form.Memo1.size();
    if (entry == "\x1B")
      form.Escape();
    else if (entry == "\x10")
      form.HistoryUp();
    else if (entry == "\x0E")
      form.HistoryDown();
    else
      form.Submit(std::string(entry));
    FUZZ_CHECK(form.Memo1.size() <= 101);
    if (wasClosed) {
      FUZZ_CHECK(form.Memo1.size() == logBefore);
      continue;
    }
    const TRunFields& run = form.Interpreter().Fields();
    // A mode no command has can only come from the state file: the mode the
    // run started in, or the last mode an empty entry repeats.
    const bool startedHere = (run.FMode == startMode || run.FMode == startLastMode) && LastStep(run.FMode) < 0;
    if (!startedHere) {
      FUZZ_CHECK(LastStep(run.FMode) >= 0);
      const bool stepInRange = run.FStep >= 0 && run.FStep <= LastStep(run.FMode);
      FUZZ_CHECK(stepInRange || (run.FMode == startMode && run.FStep == startStep));
    }
  }
  if (!form.Closed) form.Close();
  return 0;
}
