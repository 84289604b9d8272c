// The state, log and history files, their formats and when they are kept.
#include "RunFiles.h"

#include <cmath>
#include <new>
#include <variant>
#include <vector>

#include "FileIO.h"
#include "MyFunc.h"

namespace {

// The file name's extension replaced, or appended when it has none.
std::filesystem::path WithExtension(const std::filesystem::path& path, const char* extension) {
  std::filesystem::path result = path;
  return result.replace_extension(extension);
}

// The content of the mark that the last state could not be saved.
constexpr const char* UnsavedMarkText = "rv52: the last state could not be saved";

using TStateSlot = std::variant<int32_t*, double*, std::string*>;

// The one table of the state file's lines, read and written alike.
TStateSlot StateSlot(TBounds& bounds, TRunFields& run, int line) {
  switch (line) {
    case StateLeft: return &bounds.Left;
    case StateTop: return &bounds.Top;
    case StateWidth: return &bounds.Width;
    case StateHeight: return &bounds.Height;
    case StateMode: return &run.FMode;
    case StateStep: return &run.FStep;
    case StateLastMode: return &run.FLastMode;
    case StateBaseX: return &run.FBaseX;
    case StateBaseY: return &run.FBaseY;
    case StateColor: return &run.FColor;
    case StateLineType: return &run.FLType;
    case StateLineWidth: return &run.FLWidth;
    default: return &run.FArgs[static_cast<size_t>(line - StateFirstArg + 1)];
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

void ReadStateText(std::string_view text, TBounds& bounds, TRunFields& fields) {
  for (int number = 1; number <= StateLineCount; ++number) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ReadStateSlot(StateSlot(bounds, fields, number), line);
  }
}

TRunFiles::TRunFiles(std::filesystem::path exePath) : exePath_(std::move(exePath)) {}

std::filesystem::path TRunFiles::StateFilePath() const { return WithExtension(exePath_, ".dat"); }
std::filesystem::path TRunFiles::LogFilePath() const { return WithExtension(exePath_, ".txt"); }
std::filesystem::path TRunFiles::HistoryFilePath() const { return WithExtension(exePath_, ".his"); }
std::filesystem::path TRunFiles::ExchangeFilePath() const { return exePath_.parent_path() / ExchangeFileName; }
std::filesystem::path TRunFiles::UnsavedMarkPath() const { return WithExtension(exePath_, ".unsaved"); }

bool TRunFiles::MayUse(const std::filesystem::path& path) const {
  if (exePath_.empty()) return false;
  // By identity as well as by name: a name differing only in letter case is
  // the same file on Windows, and a link may lead to the executable. The
  // executable's own name and identity are looked up once.
  if (!exeLookedUp_) {
    exeLookedUp_ = true;
    exeNormal_ = exePath_.lexically_normal();
    exeIdentified_ = IdentifyFile(exePath_, exeIdentity_);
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
bool TRunFiles::NamesExchangeFile(const std::filesystem::path& path) const {
  const auto exchange = ExchangeFilePath();
  return path != exchange && SameFileName(path, exchange);
}

// The front end holds the folder's instance lock by now, so none of the
// temporaries is being written. They are removed by name: a listing of a
// crowded folder would cost more than the whole run. Removing a name never
// removes the file of another name, so only the executable's own name is
// spared.
void TRunFiles::RemoveStaleTemporaries() const {
  for (const auto& path : {ExchangeFilePath(), StateFilePath(), LogFilePath(), HistoryFilePath(), UnsavedMarkPath()}) {
    if (!MayUse(path)) continue;
    for (const auto& temporary : TemporaryPathsOf(path))
      if (!SameFileName(temporary, exePath_)) RemoveFileOrLink(temporary);
  }
}

bool TRunFiles::LoadState(TBounds& bounds, TRunFields& fields, const TNotRead& notRead) {
  if (!MayUse(StateFilePath()) || !IsFile(StateFilePath())) return false;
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
        ReadStateSlot(StateSlot(bounds, fields, number), line);
      }
    } catch (const std::bad_alloc&) {
      whole = false;  // a text line too long to copy: a read error like any other
    }
    // A file not read whole is kept as it is rather than replaced by
    // defaults at the close; a close asked for keeps the log as well.
    keepStateFile_ = !whole;
    keepLogFile_ = reader.Cancelled();
    stateNotRead_ = !whole && !reader.Cancelled();
    if (stateNotRead_) notRead(StateFilePath());
  }
  // A missing or unreadable size reads as 0 and so falls back too: a window
  // of 0 x 0 would be a bare title bar.
  bounds.KeepUsableSize();
  return true;
}

bool TRunFiles::LoadLog(std::deque<std::string>& log, const TNotRead& notRead) {
  if (keepLogFile_ || !MayUse(LogFilePath()) || !IsFile(LogFilePath())) return false;
  // Only the newest lines are kept, as the log keeps them, so that a huge
  // log costs no more memory than a small one.
  std::deque<std::string> lines;
  const TReadEnd end = ReadNewestLines(LogFilePath(), TLoneCr::EndsLine, MaxLogLines + 1, false, lines);
  keepLogFile_ = end != TReadEnd::Whole;  // never replaced by the new run's lines alone
  if (end == TReadEnd::Failed) notRead(LogFilePath());
  if (end != TReadEnd::Whole) return false;  // the log stays as it was
  log = std::move(lines);
  return true;
}

void TRunFiles::LoadHistory(THistory& history, const TNotRead& notRead) {
  const auto path = HistoryFilePath();
  if (!MayUse(path) || !IsFile(path)) return;
  keepHistoryFile_ = !history.Load(path);
  if (keepHistoryFile_ && !ReadCancelAsked()) notRead(path);
}

void TRunFiles::KeepAll() {
  keepStateFile_ = keepLogFile_ = keepHistoryFile_ = true;
  stateNotRead_ = false;
}

TRunFiles::TUnsaved TRunFiles::LastStateUnsaved() const {
  const auto mark = UnsavedMarkPath();
  if (!MayUse(mark) || !IsFile(mark)) return TUnsaved::No;
  std::deque<std::string> lines;
  if (ReadNewestLines(mark, TLoneCr::Dropped, 2, false, lines) != TReadEnd::Whole) return TUnsaved::No;
  // A mark that is not the tool's own says nothing.
  if (lines.size() != 1 || lines.front() != UnsavedMarkText) return TUnsaved::No;
  return IsFile(StateFilePath()) ? TUnsaved::OlderKept : TUnsaved::NoneKept;
}

void TRunFiles::MarkStateSaved(bool saved) const {
  const auto mark = UnsavedMarkPath();
  if (!MayUse(mark)) return;
  if (saved)
    RemoveFileOrLink(mark);
  else
    WriteLinesCrLf(mark, {UnsavedMarkText});
}

void TRunFiles::SaveState(const TBounds& bounds, const TRunFields& fields, const std::deque<std::string>& log,
                          const TNoteWrite& note) const {
  // The table of lines takes fields to read into; these copies are only read.
  TBounds savedBounds = bounds;
  TRunFields savedFields = fields;
  std::vector<std::string> lines;
  for (int number = 1; number <= StateLineCount; ++number)
    lines.push_back(StateSlotText(StateSlot(savedBounds, savedFields, number)));
  if (MayUse(StateFilePath()) && !keepStateFile_) {
    const TWriteResult written = WriteLinesCrLf(StateFilePath(), lines);
    note(StateFilePath(), written);
    MarkStateSaved(static_cast<bool>(written));
  } else if (stateNotRead_) {
    MarkStateSaved(false);  // kept unread: this run's state is not in it
  }
  if (MayUse(LogFilePath()) && !keepLogFile_)
    note(LogFilePath(), WriteLinesCrLf(LogFilePath(), std::vector<std::string>(log.begin(), log.end())));
}

void TRunFiles::SaveHistory(const THistory& history, const TNoteWrite& note) const {
  if (MayUse(HistoryFilePath()) && !keepHistoryFile_) note(HistoryFilePath(), history.Save(HistoryFilePath()));
}
