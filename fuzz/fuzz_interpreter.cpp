// The interpreter fed arbitrary entries from any mode and step. The first
// two bytes choose the mode and step the run starts in (as a state file
// would), the rest are entries separated by LF; a lone ESC byte is the Esc
// key, a lone Ctrl-P or Ctrl-N byte the Up or Down key. Invariants, as the
// user and the next run see them: no crash; at most 101 log lines; a closed
// form takes no more entries; while it is open a prompt is shown, and a
// refused entry leaves the prompt, the log and the typed text; once an
// element has closed the form, the state file holds a mode and step the
// commands can take; a close with a command in progress saves it idle.
// The host's file selects one entity of each kind references treat apart,
// so that "#…" entries reach every key and crossing.
#include <cstdint>
#include <string>
#include <string_view>

#include "Command.h"
#include "FuzzSupport.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "RunFiles.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

// What the window shows of the entries: the lines added, the refusals.
struct TSeen : TFormView {
  size_t added = 0;
  size_t refused = 0;
  void LogLineAdded(const std::string& /*line*/) override { ++added; }
  void EntryRefused(const std::string& /*reason*/) override { ++refused; }
};

// The idle prompt, or one that asks for a value ("…≫").
bool IsPrompt(std::string_view caption) {
  constexpr std::string_view Asks = "\x81\xE2";
  return caption == Texts::PromptIdle || (caption.size() > Asks.size() && caption.ends_with(Asks));
}

// The run as the state file the form saved holds it, read as the next run
// reads it.
TRunFields SavedRun(const std::filesystem::path& exe) {
  TBounds bounds;
  TRunFields fields;
  bool whole = true;
  const bool found =
      TRunFiles(exe).LoadState(bounds, fields, [&whole](const std::filesystem::path&) { whole = false; });
  FUZZ_CHECK(found && whole);
  return fields;
}

// A mode some command has, at a step it can be at.
bool CommandsCanTake(const TRunFields& run) {
  const int32_t last = LastStep(run.FMode);
  return last >= 0 && run.FStep >= 0 && run.FStep <= last;
}

// The form closed itself, which only an element that ended does: the state
// file, unless it could not be written, holds where the next run goes on.
void CheckContinuationSaved(const TForm1& form, const std::filesystem::path& exe) {
  if (!form.ElementLost && !form.OwnFileNotWritten) FUZZ_CHECK(CommandsCanTake(SavedRun(exe)));
}

}  // namespace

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
  const auto exe = dir / "rv52";
  TSeen seen;
  TForm1 form(exe, &seen);
  form.FormShow();
  form.Timer1Timer();
  if (form.Closed) CheckContinuationSaved(form, exe);

  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    const std::string_view entry = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    const bool wasClosed = form.Closed;
    const size_t logBefore = form.Memo1.size(), addedBefore = seen.added, refusedBefore = seen.refused;
    const std::string promptBefore = form.Label1Caption;
    const bool typed = entry != "\x1B" && entry != "\x10" && entry != "\x0E";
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
    if (form.Closed) {
      CheckContinuationSaved(form, exe);
      continue;
    }
    FUZZ_CHECK(IsPrompt(form.Label1Caption));
    if (seen.refused != refusedBefore) {
      FUZZ_CHECK(typed);
      FUZZ_CHECK(form.Label1Caption == promptBefore);
      FUZZ_CHECK(seen.added == addedBefore);
      FUZZ_CHECK(form.Edit1Text == entry);
    }
  }
  if (!form.Closed) {
    // The user's close: a command in progress is saved idle.
    form.Close();
    if (!form.ElementLost && !form.OwnFileNotWritten) {
      const TRunFields saved = SavedRun(exe);
      FUZZ_CHECK(saved.FMode == ModeIdle && saved.FStep == 0);
    }
  }
  return 0;
}
