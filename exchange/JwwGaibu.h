// The exchange with the host CAD program: the one exchange state, the reader
// of the host's exchange file, the entity tables it fills, and the output
// records written back at close.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "JwwEntityTables.h"
#include "JwwRecords.h"
#include "JwwTexts.h"
#include "Platform.h"

// ---- The exchange state --------------------------------------------------

struct TJwwState : TJwwEntityTables {
  // Header values
  double AxisAngle = 0;
  std::string FilePath;
  std::array<double, 16> LgScales{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  double PaperWidth = 1189.0;
  double PaperHeight = 841.0;
  std::array<TJwwTextSize, 11> TextSizes;  // entries 1-10; entry 0 unused
  bool BzFlag = false;
  std::array<double, 4> HnValues{};

  // Text settings
  int32_t CurCn = 1;
  TJwwTextSize CurCnSize{2.0, 2.0, 0.0, 1};
  int32_t FirstCn = 1;
  TJwwTextSize FirstCnSize{2.0, 2.0, 0.0, 1};
  bool CnPending = true;
  std::string CurFont;
  std::string FirstFont;
  int32_t CurCc = 0;

  // Layer tables
  std::vector<int32_t> LgValues;
  std::vector<std::string> LgNames;
  std::vector<int32_t> LyValues;
  std::vector<std::string> LyNames;

  // Current and first attributes
  int32_t CurLg = 0, FirstLg = 0;
  int32_t CurLy = 0, FirstLy = 0;
  int32_t CurLc = 1, FirstLc = 1;
  int32_t CurLt = 1, FirstLt = 1;
  int32_t CurLw = 0, FirstLw = 0;
  int32_t CurPn = 1;
  bool LgPending = true, LyPending = true, LcPending = true, LtPending = true, LwPending = true;

  // Reading context
  int32_t HpNo = 0;
  int32_t ZFlags = 0;
  int32_t PlCount = 0;
  bool PlMode = false;
  bool MsgMode = false;
  int32_t Lc10Value = 0;
  TJwwEntLine DimLine;
  // DimLine's numbers as read, when they were short decimals: the next
  // dimension keeps them as digits without looking for them again.
  std::optional<std::array<TShortDecimal, 4>> DimLineNumbers;

  // Reference points
  std::vector<TJwwHp> HpPoints;
  int32_t HpCount = 0;

  // Output
  std::vector<std::string> OutLines;
};

// The one exchange state of the run.
extern TJwwState Jww;

// The host's default font, "<ＭＳ ゴシック>" in CP932.
inline constexpr const char* JwwDefaultFont = JwwTexts::DefaultFont;

void JwwInit();
void JwwDone();

// ---- Reader --------------------------------------------------------------

// Reads the whole file at path into the exchange state: false when it does
// not exist or opening or reading it failed (what was read stays applied).
bool JwwReadFile(const std::filesystem::path& path);

// ---- Output records ------------------------------------------------------

void JwwAddOut(std::string_view line);
void JwwOutLg(int32_t value);
void JwwOutLy(int32_t value);
void JwwOutLc(int32_t value, int32_t mode);
void JwwOutLt(int32_t value, int32_t mode);
void JwwOutLw(int32_t value);
void JwwOutPn(int32_t value, int32_t mode);
void JwwOutLine(double x1, double y1, double x2, double y2);
void JwwOutPoint(double x, double y);
void JwwOutMarker(double x, double y, double scale, double angle, int32_t kind);
void JwwOutCircle(double x, double y, double r);
void JwwOutArc(double x, double y, double r, double startAngle, double endAngle, double flatness, double tilt);
// Ends the element: the host takes the records before it as one.
void JwwOutEnd();
// The output records, or "hq" when there are none.
TWriteResult JwwWriteFile(const std::filesystem::path& path);
// "hq" alone: the tool has read the host's file and draws nothing (yet).
TWriteResult JwwWriteQuit(const std::filesystem::path& path);
// The file is the tool's answer to the host: "hq" alone, or an element's
// few records ending in "hr".
bool JwwIsToolsAnswer(const std::filesystem::path& path);
