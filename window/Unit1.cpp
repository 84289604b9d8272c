// The window's lifecycle: show, the start-up timer, keys, close, and the
// state and log files that carry a command from one run to the next.
#include "Unit1.h"

#include <vector>

#include "FileIO.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

// The file name's extension replaced, or appended when it has none.
std::filesystem::path WithExtension(const std::filesystem::path& path, const char* extension) {
  std::filesystem::path result = path;
  return result.replace_extension(extension);
}

}  // namespace

TForm1::TForm1(std::filesystem::path exePath, TFormView* view)
    : Label1Caption(Texts::PromptIdle), ExePath(std::move(exePath)), view_(view ? view : &noView_) {}

std::filesystem::path TForm1::StateFilePath() const { return WithExtension(ExePath, ".dat"); }
std::filesystem::path TForm1::LogFilePath() const { return WithExtension(ExePath, ".txt"); }
std::filesystem::path TForm1::ExchangeFilePath() const { return FAppDir / "JWC_TEMP.TXT"; }
std::filesystem::path TForm1::HistoryFilePath() const { return WithExtension(ExePath, ".his"); }

void TForm1::FormShow() {
  JwwInit();
  FAppDir = ExePath.parent_path();
  JwwReadFile(ExchangeFilePath());
  FResetOnClose = true;
  FMode = 0;
  FStep = 0;
  FLastMode = 0;
  FBaseX = 0;
  FBaseY = 0;
  TakeHostAttributes();
  LoadState();
  History.Load(HistoryFilePath());
  // From here on a key may arrive (the toolkit processes pending messages
  // next): the start-up work then runs before it, see Edit1KeyPress.
  startupPending_ = true;
  view_->ProcessMessages();
  if (!startupPending_ || Closed) return;  // a key or a close came first
  Timer1Interval = 100;
  Timer1Enabled = true;
}

void TForm1::Timer1Timer() {
  if (!startupPending_ || Closed) return;
  startupPending_ = false;
  Timer1Enabled = false;
  Timer1Interval = 0;
  view_->ScrollToEndAndFocusInput();
  if (FMode > 0) {
    // The previous run left a command in progress: "-" runs its saved step.
    // What the user typed before the timer fired stays in the input box,
    // also where the step takes no "-" and leaves it there.
    const std::string typed = Edit1Text;
    Edit1Text = "-";
    ExecCommand();
    if (!Closed && (Edit1Text.empty() || Edit1Text == "-")) Edit1Text = typed;
  }
}

void TForm1::Edit1KeyPress(char& key) {
  if (Closed) return;
  // An entry typed before the start-up timer fired belongs to the command
  // the timer continues: run the timer's work first.
  if ((key == '\r' || key == '\x1B') && startupPending_) {
    const std::string typed = Edit1Text;
    Timer1Timer();
    if (Closed) return;
    Edit1Text = typed;
  }
  if (key == '\r') {
    ExecCommand();
    key = 0;
  } else if (key == '\x1B') {
    Edit1Text = Texts::EscEntry;
    ExecCommand();
    key = 0;
  }
}

void TForm1::Panel1Resize(int32_t panelClientWidth) {
  Edit1Width = panelClientWidth - Label1Width;
  if (Edit1Width < 1) Edit1Width = 1;
}

void TForm1::Close() {
  if (Closed) return;
  Closed = true;
  FormClose();
}

// New drawing gets the host's current colour, line type and width.
void TForm1::TakeHostAttributes() {
  FColor = Jww.FirstLc;
  FLType = Jww.FirstLt;
  FLWidth = Jww.FirstLw;
}

void TForm1::FormClose() {
  if (FResetOnClose) {
    FMode = 0;
    FStep = 0;
    TakeHostAttributes();
  }
  SaveState();
  History.Save(HistoryFilePath());
  JwwWriteFile(ExchangeFilePath());
  JwwDone();
}

void TForm1::AddLog(const std::string& line) {
  while (Memo1.size() > MaxLogLines) Memo1.pop_front();
  Memo1.push_back(line);
  view_->LogLineAdded(line);
}

namespace {

void ApplyStateLine(TForm1& form, int number, std::string_view line) {
  switch (number) {
    case 1: form.Bounds.Left = TextToInt(line); break;
    case 2: form.Bounds.Top = TextToInt(line); break;
    case 3: form.Bounds.Width = TextToInt(line); break;
    case 4: form.Bounds.Height = TextToInt(line); break;
    case 5: form.FMode = TextToInt(line); break;
    case 6: form.FStep = TextToInt(line); break;
    case 7: form.FLastMode = TextToInt(line); break;
    case 8: form.FBaseX = TextToFloat(line); break;
    case 9: form.FBaseY = TextToFloat(line); break;
    case 10: form.FColor = TextToInt(line); break;
    case 11: form.FLType = TextToInt(line); break;
    case 12: form.FLWidth = TextToInt(line); break;
    default: form.FArgs[static_cast<size_t>(number - 12)] = std::string(line); break;
  }
}

}  // namespace

void TForm1::LoadState() {
  if (!IsFile(StateFilePath())) return;  // without a state file the log is not read either
  {
    // Each value takes effect as its line is read; a missing line reads as
    // empty text. A read error stops reading and keeps what was applied.
    TLineReader reader(StateFilePath(), TLoneCr::Dropped, 4096);
    std::string_view line;
    for (int number = 1; number <= 12 + ArgSlots && reader.IsOpen(); ++number) {
      if (!reader.Next(line)) {
        if (reader.Failed()) break;
        line = {};
      }
      ApplyStateLine(*this, number, line);
    }
  }
  view_->BoundsChanged();

  if (!IsFile(LogFilePath())) return;
  TLineReader reader(LogFilePath(), TLoneCr::EndsLine, 1 << 16);
  std::deque<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  if (reader.Failed()) return;  // the log stays as it was
  Memo1 = std::move(lines);
  view_->LogReplaced();
}

void TForm1::SaveState() {
  std::vector<std::string> lines = {
      IntToText(Bounds.Left), IntToText(Bounds.Top), IntToText(Bounds.Width), IntToText(Bounds.Height),
      IntToText(FMode),       IntToText(FStep),      IntToText(FLastMode),    FloatToText(FBaseX),
      FloatToText(FBaseY),    IntToText(FColor),     IntToText(FLType),       IntToText(FLWidth),
  };
  for (int slot = 1; slot <= ArgSlots; ++slot) lines.push_back(FArgs[static_cast<size_t>(slot)]);
  WriteLinesCrLf(StateFilePath(), lines);
  // The log is written whether or not the state file could be.
  WriteLinesCrLf(LogFilePath(), std::vector<std::string>(Memo1.begin(), Memo1.end()));
}
