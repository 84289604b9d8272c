// The files of the tool's own beside the executable: the state file (the
// window's bounds and the run's fields), the log and the history, named
// after the executable, and which paths the tool may touch at all.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "Bounds.h"
#include "History.h"
#include "Platform.h"
#include "RunFields.h"

// The lines of the state file, counted from 1: the window bounds, the
// interpreter's fields, then the 40 argument slots.
enum TStateLine : int {
  StateLeft = 1,
  StateTop,
  StateWidth,
  StateHeight,
  StateMode,
  StateStep,
  StateLastMode,
  StateBaseX,
  StateBaseY,
  StateColor,
  StateLineType,
  StateLineWidth,
  StateFirstArg,
  StateLineCount = StateFirstArg + 39,
};

// The state file's lines read from text as from the file: each line into
// its field, a missing line as empty text (tests and fuzzers start a run
// at a given step this way).
void ReadStateText(std::string_view text, TBounds& bounds, TRunFields& fields);

class TRunFiles {
 public:
  static constexpr size_t MaxLogLines = 100;  // older lines kept before an append
  static constexpr const char* ExchangeFileName = "JWC_TEMP.TXT";

  explicit TRunFiles(std::filesystem::path exePath);

  const std::filesystem::path& ExePath() const { return exePath_; }
  std::filesystem::path StateFilePath() const;
  std::filesystem::path LogFilePath() const;
  std::filesystem::path HistoryFilePath() const;
  std::filesystem::path ExchangeFilePath() const;
  // Exists only while the last run's state could not be saved.
  std::filesystem::path UnsavedMarkPath() const;

  // False for a path the tool must never read, write or remove: the
  // executable's own, or a file of its own that the file system takes for
  // the exchange file.
  bool MayUse(const std::filesystem::path& path) const;
  // A path other than the exchange file's that the file system takes for it.
  bool NamesExchangeFile(const std::filesystem::path& path) const;

  // A run killed while writing leaves its temporary files behind.
  void RemoveStaleTemporaries() const;

  // Said of a file of the tool's own that is there but could not be read;
  // it is kept as it is.
  using TNotRead = std::function<void(const std::filesystem::path&)>;
  // True when there was a state file to read from.
  bool LoadState(TBounds& bounds, TRunFields& fields, const TNotRead& notRead);
  // After a state file was read: true when log holds the log file's
  // newest lines.
  bool LoadLog(std::deque<std::string>& log, const TNotRead& notRead);
  void LoadHistory(THistory& history, const TNotRead& notRead);
  // A close came while the files were waited for: none of them was surely
  // read, so none is written.
  void KeepAll();
  // How a write went, for the feedback line.
  using TNoteWrite = std::function<void(const std::filesystem::path&, TWriteResult)>;
  // The state, then the log whether or not the state could be written.
  void SaveState(const TBounds& bounds, const TRunFields& fields, const std::deque<std::string>& log,
                 const TNoteWrite& note) const;
  void SaveHistory(const THistory& history, const TNoteWrite& note) const;

  // The last run could not save its state (its mark is there).
  enum class TUnsaved { No, OlderKept, NoneKept };
  TUnsaved LastStateUnsaved() const;

 private:
  std::filesystem::path exePath_;
  // The mark lives exactly while a state is unsaved.
  void MarkStateSaved(bool saved) const;
  // A file not read whole (it could not be read, or a close came while it
  // was) is kept on disk rather than replaced by what was read of it.
  bool keepStateFile_ = false;
  bool keepLogFile_ = false;
  bool keepHistoryFile_ = false;
  bool stateNotRead_ = false;  // the state file is there but could not be read, and is kept
  // The executable as MayUse knows it, looked up at its first call.
  mutable bool exeLookedUp_ = false, exeIdentified_ = false;
  mutable std::filesystem::path exeNormal_;
  mutable TFileIdentity exeIdentity_;
};
