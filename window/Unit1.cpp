// The window's lifecycle: show, the start-up timer, keys, close, and the
// host's file read at the show and written at the close.
#include "Unit1.h"

#include <chrono>
#include <climits>
#include <exception>
#include <new>
#include <thread>

#include "EntryText.h"
#include "FileIO.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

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

// While it lives, a file that another program holds is waited for as wait
// says.
class TFileWaitScope {
 public:
  explicit TFileWaitScope(const TBusyFileWait& wait) : previous_(SetBusyFileWait(wait)) {}
  ~TFileWaitScope() { SetBusyFileWait(previous_); }
  TFileWaitScope(const TFileWaitScope&) = delete;
  TFileWaitScope& operator=(const TFileWaitScope&) = delete;

 private:
  TBusyFileWait previous_;
};

// The file's name as the window shows it.
std::string NameText(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return Utf8ToCp932(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
}

}  // namespace

TForm1::TForm1(std::filesystem::path exePath, TFormView* view)
    : Label1Caption(Texts::PromptIdle),
      files_(std::move(exePath)),
      interpreter_(*this),
      view_(view ? view : &noView_) {}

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

TBusyFileWait TForm1::FileWait(int waitMs) { return {waitMs, &TellFileHeld, this}; }

bool TForm1::TellFileHeld(void* form, const std::filesystem::path& path) {
  return static_cast<TForm1*>(form)->FileHeld(path);
}

void TForm1::LoadRun() {
  loaded_ = true;
  JwwInit();
  const TFileWaitScope wait(FileWait(StartWaitMs));
  files_.RemoveStaleTemporaries();
  ReadExchangeFile();
  interpreter_.Restart();
  {
    const TFileWaitScope ownWait(FileWait(OwnFileWaitMs));
    LoadState();
    files_.LoadHistory(History, NotRead());
  }
  interpreter_.TurnIntoThisFrame();
  // A notice of a wait gives way to what came of it: a read that failed, or nothing.
  if (!heldNotice_.empty() && StatusText == heldNotice_) SetStatus(readNotice_);
  if (readNotice_.empty()) SayIfLastStateUnsaved();
  if (files_.NamesExchangeFile(files_.LogFilePath())) SetStatus(Texts::StatusLogNotKept);
}

void TForm1::FormShow() {
  if (Closed) return;
  LoadRun();
  if (closeAsked_) {
    // Closed while a file was waited for: none of the tool's own files was
    // surely read, so none is written.
    files_.KeepAll();
    return Close();
  }
  // From here on a key may arrive (the toolkit processes pending messages
  // next): the start-up work then runs before it, see RunEntry.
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
  if (interpreter_.CommandInProgress()) {
    // The previous run left a command in progress: "-" runs its saved step.
    // What the user typed before the timer fired stays in the input box,
    // also where the step takes no "-" and leaves it there.
    const std::string typed = Edit1Text;
    const std::string startupEntry = "-";
    Edit1Text = startupEntry;
    startupEntry_ = true;
    interpreter_.ExecCommand(startupEntry);
    startupEntry_ = false;
    // A hand-edited state file can leave a step that refuses "-": the
    // typed text then comes back all the same.
    if (!Closed && (Edit1Text.empty() || Edit1Text == startupEntry)) Edit1Text = typed;
  }
}

// The history keeps what was typed, before it runs: the entry that ends an
// element also closes the window.
void TForm1::Submit(std::string text) {
  if (Closed) return;
  if (NormalisedEntry(text).empty())
    History.EndRecall();  // nothing kept, but Up starts again from the newest
  else
    History.Add(text);
  Edit1Text = text;
  RunEntry([this, &text] { interpreter_.ExecCommand(text); });
}

void TForm1::Escape() {
  if (Closed) return;
  History.EndRecall();
  RunEntry([this] { interpreter_.Escape(); });
}

// An entry typed before the start-up timer fired belongs to the command
// the timer continues: the timer's work runs first. The feedback line is
// cleared by an entry taken: one that said nothing itself (no refusal, no
// file that failed as the window closed).
template <typename TRun>
void TForm1::RunEntry(TRun run) {
  statusSaid_ = false;
  if (startupPending_) {
    const std::string typed = Edit1Text;
    Timer1Timer();
    if (!Closed) Edit1Text = typed;
  }
  if (!Closed) run();
  if (!statusSaid_ && !StatusText.empty()) SetStatus({});
}

void TForm1::RefuseEntry(std::string reason) {
  if (!Closed) Refuse(TResult::Refused(std::move(reason)));
}

bool TForm1::HistoryUp() {
  std::string text;
  if (Closed || !History.Older(Edit1Text, text)) return false;
  Edit1Text = std::move(text);
  return true;
}

bool TForm1::HistoryDown() {
  std::string text;
  if (Closed || !History.Newer(text)) return false;
  Edit1Text = std::move(text);
  return true;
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

void TForm1::AddLog(const std::string& line) {
  while (Memo1.size() > TRunFiles::MaxLogLines) Memo1.pop_front();
  Memo1.push_back(line);
  view_->LogLineAdded(line);
}

void TForm1::SetStatus(std::string text) {
  statusSaid_ = true;
  StatusText = std::move(text);
  StatusQuote = {};
  view_->StatusChanged();
}

void TForm1::Refuse(const TResult& refusal) {
  if (startupEntry_) return;
  statusSaid_ = true;
  StatusText = refusal.Reason();
  StatusQuote = refusal.Quote();
  view_->EntryRefused(StatusText);
  view_->StatusChanged();
}

// Replaces the host's file by "hq" as soon as it has been read: from then
// on a run that dies leaves "hq", and the host never reads its own input
// back as output. When not even that can be written, the host's file stays
// until the close, whose write may still replace it.
void TForm1::ReadExchangeFile() {
  const auto path = files_.ExchangeFilePath();
  if (!files_.MayUse(path)) return;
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
    readNotice_ = Reason(Texts::StatusReadFailed, {TRunFiles::ExchangeFileName});
    SetStatus(readNotice_);
  }
  // A file that could not be read is most likely held still: its "hq" is
  // not waited for again, the close tries once more, and the failed read
  // stays the news.
  const TFileWaitScope wait(FileWait(readFailed ? 0 : StartWaitMs));
  exchangeIsHq_ = static_cast<bool>(NoteWrite(JwwWriteQuit(path)));
  if (!exchangeIsHq_ && !readFailed) SetStatus(Reason(Texts::StatusWriteFailed, {TRunFiles::ExchangeFileName}));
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

void TForm1::FormClose() {
  const TFileWaitScope wait(FileWait(CloseWaitMs));
  interpreter_.EndRun();
  // The element first: a run killed after it may continue from an older
  // state, but never loses what was drawn. An element that could not be
  // written leaves the state and the log as they were, so that the next
  // run asks for the same value again; the history keeps the entries, to
  // be recalled.
  if (WriteExchangeFile()) SaveState();
  files_.SaveHistory(History,
                     [this](const std::filesystem::path& path, TWriteResult written) { NoteOwnWrite(path, written); });
  JwwDone();
}

bool TForm1::WriteExchangeFile() {
  const auto path = files_.ExchangeFilePath();
  // Without an element the file may already say "hq".
  if (!files_.MayUse(path) || (exchangeIsHq_ && Jww.OutLines.empty())) return true;
  const TWriteResult written = JwwWriteFile(path);
  if (NoteWrite(written)) return true;
  // Written over in place, the file holds part of the element now, whose
  // first fields may read as another record: "hq" goes back in its place.
  if (written.InPlace) exchangeIsHq_ = static_cast<bool>(JwwWriteQuit(path));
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

// The state's lines read into the bounds and the interpreter's fields;
// the log only with a state file.
void TForm1::LoadState() {
  if (!files_.LoadState(Bounds, interpreter_.StateFields(), NotRead())) return;
  view_->BoundsChanged();
  if (files_.LoadLog(Memo1, NotRead())) view_->LogReplaced();
}

TRunFiles::TNotRead TForm1::NotRead() {
  return [this](const std::filesystem::path& path) { SayNotRead(path); };
}

// The first file of the tool's own that could not be read is said.
void TForm1::SayNotRead(const std::filesystem::path& path) {
  if (!readNotice_.empty()) return;
  readNotice_ = Reason(Texts::StatusOwnFileNotRead, {NameText(path)});
  SetStatus(readNotice_);
}

// The last run could not save its state: this one goes on from an older
// one, or from the start, and says so rather than draw the same again
// silently.
void TForm1::SayIfLastStateUnsaved() {
  const auto unsaved = files_.LastStateUnsaved();
  if (unsaved == TRunFiles::TUnsaved::No) return;
  const bool older = unsaved == TRunFiles::TUnsaved::OlderKept;
  SetStatus(
      Reason(older ? Texts::StatusStateUnsaved : Texts::StatusStateUnsavedFresh, {NameText(files_.StateFilePath())}));
}

void TForm1::SaveState() {
  files_.SaveState(Bounds, interpreter_.Fields(), Memo1,
                   [this](const std::filesystem::path& path, TWriteResult written) { NoteOwnWrite(path, written); });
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

bool TForm1::AnswerHostForRunningInstance() {
  const auto path = files_.ExchangeFilePath();
  if (!files_.MayUse(path)) return false;
  // Started at the same moment, the running instance may not have read its
  // input yet; it answers "hq" once it has. A file that stays the host's
  // input for a while is the new one of the host that started this one.
  constexpr int waitMs = 2000, pauseMs = 50;
  for (int waited = 0; waited < waitMs; waited += pauseMs) {
    if (!IsFile(path) || JwwIsToolsAnswer(path)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  return static_cast<bool>(JwwWriteQuit(path));
}
