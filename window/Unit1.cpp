// The window's lifecycle: show, the start-up timer, keys, close, and the
// state and log files that carry a command from one run to the next.
#include "Unit1.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <thread>
#include <variant>
#include <vector>

#include "FileIO.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

// The host's file, in the executable's folder.
constexpr const char* ExchangeFileName = "JWC_TEMP.TXT";

// The file name's extension replaced, or appended when it has none.
std::filesystem::path WithExtension(const std::filesystem::path& path, const char* extension) {
  std::filesystem::path result = path;
  return result.replace_extension(extension);
}

// How long a file that another program holds is waited for: at the start
// at least 3 s (a virus scanner looks at the host's fresh file for a
// moment), at the close as long as a person would wait for the element.
constexpr int StartWaitMs = 4000;
constexpr int CloseWaitMs = 10000;
// The tool's own files are waited for as long as they are held (a backup
// or a sync program may take a while): read late, the user's work goes on;
// not read, it would be replaced by defaults at the close. The user's close
// ends the wait.
constexpr int OwnFileWaitMs = INT_MAX;

// The content of the mark that the last state could not be saved.
constexpr const char* UnsavedMarkText = "rv52: the last state could not be saved";

// While it lives, a file that another program holds is waited for up to
// waitMs, the form telling its window.
class TFileWaitScope {
 public:
  TFileWaitScope(TForm1& form, int waitMs) : previous_(SetBusyFileWait({waitMs, &TellForm, &form})) {}
  ~TFileWaitScope() { SetBusyFileWait(previous_); }
  TFileWaitScope(const TFileWaitScope&) = delete;
  TFileWaitScope& operator=(const TFileWaitScope&) = delete;

 private:
  static bool TellForm(void* form, const std::filesystem::path& path) {
    return static_cast<TForm1*>(form)->FileHeld(path);
  }
  TBusyFileWait previous_;
};

// The file's name as the window shows it.
std::string NameText(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return Utf8ToCp932(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
}

}  // namespace

TForm1::TForm1(std::filesystem::path exePath, TFormView* view)
    : Label1Caption(Texts::PromptIdle), ExePath(std::move(exePath)), view_(view ? view : &noView_) {}

// A form left by an exception (memory ran out beyond what the reads handle)
// closes as the user would, writing what can still be written.
TForm1::~TForm1() {
  if (Closed || std::uncaught_exceptions() == 0) return;
  try {
    Close();
  } catch (...) {
    // Nothing more can be saved.
  }
}

bool TForm1::MayUse(const std::filesystem::path& path) const {
  if (ExePath.empty()) return false;
  // By identity as well as by name: a name differing only in letter case is
  // the same file on Windows, and a link may lead to the executable. The
  // executable's own name and identity are looked up once.
  if (!exeLookedUp_) {
    exeLookedUp_ = true;
    exeNormal_ = ExePath.lexically_normal();
    exeIdentified_ = IdentifyFile(ExePath, exeIdentity_);
  }
  const auto isExe = [this](const std::filesystem::path& candidate) {
    TFileIdentity identity;
    return candidate.lexically_normal() == exeNormal_ ||
           (exeIdentified_ && IdentifyFile(candidate, identity) && identity == exeIdentity_);
  };
  return !isExe(path) && !NamesExchangeFile(path);
}

// An executable jwc_temp.exe has its log at jwc_temp.txt, which Windows
// takes for JWC_TEMP.TXT: that file is the host's alone.
bool TForm1::NamesExchangeFile(const std::filesystem::path& path) const {
  const auto exchange = ExchangeFilePath();
  return path != exchange && SameFileName(path, exchange);
}

std::filesystem::path TForm1::StateFilePath() const { return WithExtension(ExePath, ".dat"); }
std::filesystem::path TForm1::LogFilePath() const { return WithExtension(ExePath, ".txt"); }
std::filesystem::path TForm1::ExchangeFilePath() const { return FAppDir / ExchangeFileName; }
std::filesystem::path TForm1::HistoryFilePath() const { return WithExtension(ExePath, ".his"); }
std::filesystem::path TForm1::UnsavedMarkPath() const { return WithExtension(ExePath, ".unsaved"); }

void TForm1::LoadRun() {
  loaded_ = true;
  JwwInit();
  FAppDir = ExePath.parent_path();
  TFileWaitScope wait(*this, StartWaitMs);
  RemoveStaleTemporaries();
  ReadExchangeFile();
  FResetOnClose = true;
  FMode = 0;
  FStep = 0;
  FLastMode = 0;
  FBaseX = 0;
  FBaseY = 0;
  TakeHostAttributes();
  {
    const TFileWaitScope ownWait(*this, OwnFileWaitMs);
    LoadState();
    LoadHistory();
  }
  // A notice of a wait gives way to what came of it: a read that failed, or nothing.
  if (!heldNotice_.empty() && StatusText == heldNotice_) SetStatus(readNotice_);
  if (readNotice_.empty()) SayIfLastStateUnsaved();
  if (NamesExchangeFile(LogFilePath())) SetStatus(Texts::StatusLogNotKept);
}

void TForm1::FormShow() {
  if (Closed) return;
  LoadRun();
  if (closeAsked_) {
    // Closed while a file was waited for: none of the tool's own files was
    // surely read, so none is written.
    keepStateFile_ = keepLogFile_ = keepHistoryFile_ = true;
    stateNotRead_ = false;
    return Close();
  }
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
    startupEntry_ = true;
    ExecCommand();
    startupEntry_ = false;
    // A hand-edited state file can leave a step that refuses "-": the
    // typed text then comes back all the same.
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
  // A close while a file is waited for at the start (the window repaints
  // meanwhile) ends the wait and comes after it.
  if (waitingForFile_) {
    closeAsked_ = true;
    return;
  }
  // A close can come before the show (the window exists a moment earlier):
  // the state and log of the last run are loaded first, so that the files
  // written now carry them on instead of defaults.
  if (!loaded_) LoadRun();
  closeAsked_ = false;  // the close waits for its own files
  Closed = true;
  FormClose();
}

// Replaces the host's file by "hq" as soon as it has been read: from then
// on a run that dies leaves "hq", and the host never reads its own input
// back as output. When not even that can be written, the host's file stays
// until the close, whose write may still replace it.
void TForm1::ReadExchangeFile() {
  const auto path = ExchangeFilePath();
  if (!MayUse(path)) return;
  // No file is no fault: the tool may run without a host.
  const bool present = IsFile(path);
  bool read = false;
  try {
    read = JwwReadFile(path);
  } catch (const std::bad_alloc&) {
    // Too large for memory: what was read stays, as after a read error.
  }
  const bool readFailed = present && !read && !ReadCancelAsked();
  if (readFailed) {
    readNotice_ = Reason(Texts::StatusReadFailed, {ExchangeFileName});
    SetStatus(readNotice_);
  }
  // A file that could not be read is most likely held still: its "hq" is
  // not waited for again, the close tries once more, and the failed read
  // stays the news.
  const TFileWaitScope wait(*this, readFailed ? 0 : StartWaitMs);
  exchangeIsHq_ = static_cast<bool>(NoteWrite(WriteLinesCrLf(path, {"hq"})));
  if (!exchangeIsHq_ && !readFailed) SetStatus(Reason(Texts::StatusWriteFailed, {ExchangeFileName}));
}

// A run killed while writing leaves its temporary files; the front end
// holds the folder's instance lock by now, so none of them is being written.
// They are removed by name: a listing of a crowded folder would cost more
// than the whole run. Removing a name never removes the file of another
// name, so only the executable's own name is spared.
void TForm1::RemoveStaleTemporaries() {
  for (const auto& path : {ExchangeFilePath(), StateFilePath(), LogFilePath(), HistoryFilePath(), UnsavedMarkPath()}) {
    if (!MayUse(path)) continue;
    for (const auto& temporary : TemporaryPathsOf(path))
      if (!SameFileName(temporary, ExePath)) RemoveFileOrLink(temporary);
  }
}

// A file written over its old content says so on the feedback line: it was
// not replaced in one step. A lost element is the weightier news. Said once
// while it shows, not again for each file of the same close.
TWriteResult TForm1::NoteWrite(TWriteResult written) {
  if (!written || !written.InPlace || ElementLost) return written;
  if (StatusText == Texts::StatusWrittenInPlace)
    statusSaid_ = true;  // still the news: the entry that closed keeps it
  else
    SetStatus(Texts::StatusWrittenInPlace);
  return written;
}

// A file of the tool's own that could not be written: the element reached
// the host all the same, but the next run takes up the older file, which
// the user should hear: the first such file is said (the state before the
// log and the history). A lost element is the weightier news.
void TForm1::NoteOwnWrite(const std::filesystem::path& path, TWriteResult written) {
  NoteWrite(written);
  if (written || ElementLost || OwnFileNotWritten) return;
  OwnFileNotWritten = true;
  SetStatus(Reason(Texts::StatusWriteFailed, {NameText(path)}));
}

// New drawing gets the host's current colour, line type and width.
void TForm1::TakeHostAttributes() {
  FColor = Jww.FirstLc;
  FLType = Jww.FirstLt;
  FLWidth = Jww.FirstLw;
}

void TForm1::FormClose() {
  TFileWaitScope wait(*this, CloseWaitMs);
  if (FResetOnClose) {
    FMode = 0;
    FStep = 0;
    TakeHostAttributes();
  }
  // The element first: a run killed after it may continue from an older
  // state, but never loses what was drawn. An element that could not be
  // written leaves the state and the log as they were, so that the next
  // run asks for the same value again; the history keeps the entries, to
  // be recalled.
  if (WriteExchangeFile()) SaveState();
  if (MayUse(HistoryFilePath()) && !keepHistoryFile_) NoteOwnWrite(HistoryFilePath(), History.Save(HistoryFilePath()));
  JwwDone();
}

bool TForm1::WriteExchangeFile() {
  const auto path = ExchangeFilePath();
  // Without an element the file may already say "hq".
  if (!MayUse(path) || (exchangeIsHq_ && Jww.OutLines.empty())) return true;
  const TWriteResult written = JwwWriteFile(path);
  if (NoteWrite(written)) return true;
  // Written over in place, the file holds part of the element now, whose
  // first fields may read as another record: "hq" goes back in its place.
  if (written.InPlace) exchangeIsHq_ = static_cast<bool>(WriteLinesCrLf(path, {"hq"}));
  // Not even "hq" took the host's input's place: it goes, so that the host
  // never reads it back as output.
  std::error_code error;
  if (!exchangeIsHq_ && !std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
    std::filesystem::remove(path, error);
  if (Jww.OutLines.empty()) return true;
  ElementLost = true;
  SetStatus(Texts::StatusElementLost);
  return false;
}

void TForm1::AddLog(const std::string& line) {
  while (Memo1.size() > MaxLogLines) Memo1.pop_front();
  Memo1.push_back(line);
  view_->LogLineAdded(line);
}

namespace {

using TStateSlot = std::variant<int32_t*, double*, std::string*>;

// The one table of the state file's lines, read and written alike.
TStateSlot StateSlot(TForm1& form, int line) {
  switch (line) {
    case StateLeft: return &form.Bounds.Left;
    case StateTop: return &form.Bounds.Top;
    case StateWidth: return &form.Bounds.Width;
    case StateHeight: return &form.Bounds.Height;
    case StateMode: return &form.FMode;
    case StateStep: return &form.FStep;
    case StateLastMode: return &form.FLastMode;
    case StateBaseX: return &form.FBaseX;
    case StateBaseY: return &form.FBaseY;
    case StateColor: return &form.FColor;
    case StateLineType: return &form.FLType;
    case StateLineWidth: return &form.FLWidth;
    default: return &form.FArgs[static_cast<size_t>(line - StateFirstArg + 1)];
  }
}

void ReadStateSlot(const TStateSlot& slot, std::string_view text) {
  if (auto* integer = std::get_if<int32_t*>(&slot)) **integer = TextToInt(text);
  if (auto* real = std::get_if<double*>(&slot)) **real = TextToFloat(text);
  if (auto* words = std::get_if<std::string*>(&slot)) **words = std::string(text);
}

std::string StateSlotText(const TStateSlot& slot) {
  if (auto* integer = std::get_if<int32_t*>(&slot)) return IntToText(**integer);
  // Nothing non-finite is saved: it would read back as 0 anyway.
  if (auto* real = std::get_if<double*>(&slot)) return std::isfinite(**real) ? FloatToText(**real) : "0";
  return *std::get<std::string*>(slot);
}

}  // namespace

void TBounds::KeepUsableSize() {
  if (Width >= MinWidth && Height >= MinHeight) return;
  const TBounds design;
  Width = design.Width;
  Height = design.Height;
}

void TForm1::LoadState() {
  // Without a state file the log is not read either.
  if (!MayUse(StateFilePath()) || !IsFile(StateFilePath())) return;
  {
    // Each value takes effect as its line is read; a missing line reads as
    // empty text. A read error stops reading and keeps what was applied.
    TLineReader reader(StateFilePath(), TLoneCr::Dropped, 4096);
    std::string_view line;
    bool whole = reader.IsOpen();
    try {
      for (int number = 1; number <= StateLineCount && whole; ++number) {
        if (!reader.Next(line)) {
          whole = !reader.Failed();
          if (!whole) break;
          line = {};
        }
        ReadStateSlot(StateSlot(*this, number), line);
      }
    } catch (const std::bad_alloc&) {
      whole = false;  // a text line too long to copy: a read error like any other
    }
    // A file not read whole is kept as it is rather than replaced by
    // defaults at the close; a close asked for keeps the log as well.
    keepStateFile_ = !whole;
    keepLogFile_ = reader.Cancelled();
    stateNotRead_ = !whole && !reader.Cancelled();
    if (stateNotRead_) SayNotRead(StateFilePath());
  }
  // A missing or unreadable size reads as 0 and so falls back too: a window
  // of 0 x 0 would be a bare title bar.
  Bounds.KeepUsableSize();
  view_->BoundsChanged();
  if (keepLogFile_) return;

  if (!MayUse(LogFilePath()) || !IsFile(LogFilePath())) return;
  // Only the newest lines are kept, as the log keeps them, so that a huge
  // log costs no more memory than a small one.
  std::deque<std::string> lines;
  const TReadEnd end = ReadNewestLines(LogFilePath(), TLoneCr::EndsLine, MaxLogLines + 1, false, lines);
  keepLogFile_ = end != TReadEnd::Whole;  // never replaced by the new run's lines alone
  if (end == TReadEnd::Failed) SayNotRead(LogFilePath());
  if (end != TReadEnd::Whole) return;  // the log stays as it was
  Memo1 = std::move(lines);
  view_->LogReplaced();
}

void TForm1::LoadHistory() {
  const auto path = HistoryFilePath();
  if (!MayUse(path) || !IsFile(path)) return;
  keepHistoryFile_ = !History.Load(path);
  if (keepHistoryFile_ && !ReadCancelAsked()) SayNotRead(path);
}

// The first file of the tool's own that could not be read is said; it is
// kept as it is.
void TForm1::SayNotRead(const std::filesystem::path& path) {
  if (!readNotice_.empty()) return;
  readNotice_ = Reason(Texts::StatusOwnFileNotRead, {NameText(path)});
  SetStatus(readNotice_);
}

// The last run could not save its state: this one goes on from an older
// one, or from the start, and says so rather than draw the same again
// silently. A mark that is not the tool's own says nothing.
void TForm1::SayIfLastStateUnsaved() {
  const auto mark = UnsavedMarkPath();
  if (!MayUse(mark) || !IsFile(mark)) return;
  std::deque<std::string> lines;
  if (ReadNewestLines(mark, TLoneCr::Dropped, 2, false, lines) != TReadEnd::Whole) return;
  if (lines.size() != 1 || lines.front() != UnsavedMarkText) return;
  const bool older = IsFile(StateFilePath());
  SetStatus(Reason(older ? Texts::StatusStateUnsaved : Texts::StatusStateUnsavedFresh, {NameText(StateFilePath())}));
}

// The mark lives exactly while a state is unsaved.
void TForm1::MarkStateSaved(bool saved) {
  const auto mark = UnsavedMarkPath();
  if (!MayUse(mark)) return;
  if (saved)
    RemoveFileOrLink(mark);
  else
    WriteLinesCrLf(mark, {UnsavedMarkText});
}

void TForm1::SaveState() {
  std::vector<std::string> lines;
  for (int number = 1; number <= StateLineCount; ++number) lines.push_back(StateSlotText(StateSlot(*this, number)));
  if (MayUse(StateFilePath()) && !keepStateFile_) {
    const TWriteResult written = WriteLinesCrLf(StateFilePath(), lines);
    NoteOwnWrite(StateFilePath(), written);
    MarkStateSaved(static_cast<bool>(written));
  } else if (stateNotRead_) {
    MarkStateSaved(false);  // kept unread: this run's state is not in it
  }
  // The log is written whether or not the state file could be.
  if (MayUse(LogFilePath()) && !keepLogFile_)
    NoteOwnWrite(LogFilePath(), WriteLinesCrLf(LogFilePath(), std::vector<std::string>(Memo1.begin(), Memo1.end())));
}

bool TForm1::FileHeld(const std::filesystem::path& path) {
  if (closeAsked_) return false;
  std::string notice = Reason(Texts::StatusFileHeld, {NameText(path)});
  if (StatusText != notice) SetStatus(notice);
  heldNotice_ = std::move(notice);
  waitingForFile_ = true;
  view_->WaitingForFile();
  waitingForFile_ = false;
  return !closeAsked_;
}

namespace {

// The tool's answer to the host: "hq" alone, or an element's few records
// ending in "hr".
bool IsToolsAnswer(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > 65536) return false;
  std::deque<std::string> last;
  if (ReadNewestLines(path, TLoneCr::Dropped, 2, false, last) != TReadEnd::Whole) return false;
  return (!last.empty() && last.back() == "hr") || (last.size() == 1 && last.front() == "hq");
}

}  // namespace

bool TForm1::AnswerHostForRunningInstance() {
  FAppDir = ExePath.parent_path();
  const auto path = ExchangeFilePath();
  if (!MayUse(path)) return false;
  // Started at the same moment, the running instance may not have read its
  // input yet; it answers "hq" once it has. A file that stays the host's
  // input for a while is the new one of the host that started this one.
  constexpr int waitMs = 2000, pauseMs = 50;
  for (int waited = 0; waited < waitMs; waited += pauseMs) {
    if (!IsFile(path) || IsToolsAnswer(path)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  return static_cast<bool>(WriteLinesCrLf(path, {"hq"}));
}
