// The command window as a model: the run's fields, the interpreter, and the
// state of the window's controls as plain data. Front ends draw this data,
// feed it keys and leave their loop once the form is closed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

// What the form needs from the front end that shows it.
class TFormView {
 public:
  virtual ~TFormView() = default;
  // Lets the toolkit handle the window messages that are waiting.
  virtual void ProcessMessages() {}
  // A line was appended to the log.
  virtual void LogLineAdded(const std::string& /*line*/) {}
  // The log was replaced as a whole (the log file was loaded).
  virtual void LogReplaced() {}
  // The window bounds were set from the state file.
  virtual void BoundsChanged() {}
  // The log's last line should show and the input box take the focus.
  virtual void ScrollToEndAndFocusInput() {}
};

struct TBounds {
  int32_t Left = 192;
  int32_t Top = 107;
  int32_t Width = 443;
  int32_t Height = 120;
};

class TForm1 {
 public:
  static constexpr size_t MaxLogLines = 100;  // older lines kept before an append
  static constexpr int ArgSlots = 40;

  // exePath names the executable; its directory holds the exchange file and
  // the state and log files are named after it.
  explicit TForm1(std::filesystem::path exePath, TFormView* view = nullptr);

  // ---- Event handlers ----
  void FormShow();
  void Timer1Timer();
  // Enter (13) and Esc (27) run the interpreter and are swallowed: key
  // becomes 0. Other keys are left to the input box.
  void Edit1KeyPress(char& key);
  void Panel1Resize(int32_t panelClientWidth);
  // Closes the window: runs FormClose once, to its end.
  void Close();
  void FormClose();

  void AddLog(const std::string& line);
  void LoadState();
  void SaveState();

  // ---- The interpreter ----
  void ExecCommand();
  void GetPoint(double& x, double& y, std::string_view entry);

  // ---- State of the controls ----
  std::deque<std::string> Memo1;  // the log lines
  std::string Label1Caption;      // the prompt
  std::string Edit1Text;          // the input box
  TBounds Bounds;
  bool Timer1Enabled = false;
  int32_t Timer1Interval = 500;
  bool Closed = false;
  int32_t Label1Width = 81;
  int32_t Edit1Left = 80;
  int32_t Edit1Width = 353;
  // Fixed design sizes in pixels; the form is not scaled with the system font.
  static constexpr int32_t Panel1Height = 21;
  static constexpr int32_t Label1Height = 25;
  static constexpr int32_t Edit1Height = 21;
  static constexpr int32_t StatusBar1Height = 19;

  // ---- The run's fields ----
  std::filesystem::path ExePath;
  std::filesystem::path FAppDir;
  bool FResetOnClose = true;
  int32_t FMode = 0;
  int32_t FStep = 0;
  int32_t FLastMode = 0;
  double FBaseX = 0;
  double FBaseY = 0;
  int32_t FColor = 0;
  int32_t FLType = 0;
  int32_t FLWidth = 0;
  std::array<std::string, ArgSlots + 1> FArgs;  // slots 1-40; 0 unused

  std::filesystem::path StateFilePath() const;
  std::filesystem::path LogFilePath() const;
  std::filesystem::path ExchangeFilePath() const;

 private:
  // FormShow's reading part: the exchange file, the run's fields, LoadState.
  void LoadRun();
  void TakeHostAttributes();
  void Cancel();
  void RunArm(std::string_view entry);
  void ClearInput() { Edit1Text.clear(); }
  void ToIdle();

  // setting commands and help
  void StartCommand(const char* title, const char* prompt);
  void LayerCommand(std::string_view entry);
  void AttributeCommand(std::string_view entry);
  void HelpCommand();

  // drawing commands
  void LineCommand(std::string_view entry);
  void PointCommand(std::string_view entry);
  void MarkerCommand(std::string_view entry);
  void CircleCommand(std::string_view entry);
  void EllipseCommand(std::string_view entry);
  void ArcCommand(std::string_view entry);

  void EnterPoint(const char* label, int slotX, std::string_view entry, double& x, double& y);
  void EchoPoint(const char* label, int slotX, double x, double y);
  void EchoValue(const char* label, int slot, std::string text, const char* suffix = "");
  void Ask(const char* prompt, int32_t nextStep);
  void OutLineAttributes();
  void FinishElement(int32_t continuationStep);

  TFormView* view_;
  TFormView noView_;
  bool loaded_ = false;          // LoadRun has run
  bool startupPending_ = false;  // shown, and the start-up timer's work not yet done
};
