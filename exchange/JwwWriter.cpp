// Output records: attribute records only when they change what the host
// has, geometry records unless degenerate, and the file written at close.
#include <cmath>
#include <deque>
#include <string>

#include "FileIO.h"
#include "JwwGaibu.h"
#include "JwwKeys.h"
#include "MyFunc.h"

namespace {

// Appends key + text when the kind is pending or the value differs, and
// makes the value current.
void OutAttribute(std::string_view key, int32_t value, std::string (*toText)(int32_t), int32_t& current,
                  bool& pending) {
  if (!pending && value == current) return;
  std::string line(key);
  line += toText(value);
  JwwAddOut(line);
  current = value;
  pending = false;
}

// Colours and point colours: 10, 11, ... become 101, 102, ...
int32_t MapColor(int32_t value, int32_t belowOne) {
  if (value < 1) return belowOne;
  if (value <= 9) return value;
  return value + 91;
}

// Line types 10-18 become 11-19, and 19, 20, ... become 31, 32, ...
int32_t MapLineType(int32_t value) {
  if (value < 1) return Jww.FirstLt;
  if (value <= 9) return value;
  if (value <= 18) return value + 1;
  return value + 12;
}

// An element with a field whose text is no number (a rotation or a flatness
// division that overflowed, or rounded beyond the doubles) is dropped like
// a degenerate one: the host must never read "INF", "NAN" or a number it
// cannot hold.
void OutFields(std::string_view key, std::initializer_list<double> fields, std::string_view tail = {}) {
  for (double field : fields)
    if (!HasFiniteText(field)) return;
  std::string line(key);
  for (double field : fields) {
    if (!line.empty()) line += ' ';
    line += FloatToText(field);
  }
  if (!tail.empty()) {
    line += ' ';
    line += tail;
  }
  JwwAddOut(line);
}

}  // namespace

void JwwAddOut(std::string_view line) { Jww.OutLines.emplace_back(line); }

void JwwOutLg(int32_t value) { OutAttribute(JwwRecordKey::Lg, value, IntToHex, Jww.CurLg, Jww.LgPending); }

void JwwOutLy(int32_t value) { OutAttribute(JwwRecordKey::Ly, value, IntToHex, Jww.CurLy, Jww.LyPending); }

void JwwOutLc(int32_t value, int32_t mode) {
  if (mode == 1) value = MapColor(value, Jww.FirstLc);
  OutAttribute(JwwRecordKey::Lc, value, IntToText, Jww.CurLc, Jww.LcPending);
}

void JwwOutLt(int32_t value, int32_t mode) {
  if (mode == 1) value = MapLineType(value);
  OutAttribute(JwwRecordKey::Lt, value, IntToText, Jww.CurLt, Jww.LtPending);
}

void JwwOutLw(int32_t value) {
  if (value == -1) value = Jww.FirstLw;
  if (value < 0 || value > 30000) value = 0;
  OutAttribute(JwwRecordKey::Lw, value, IntToText, Jww.CurLw, Jww.LwPending);
}

void JwwOutPn(int32_t value, int32_t mode) {
  if (mode == 1) value = MapColor(value, 1);
  bool pending = false;  // the point colour has no pending state
  OutAttribute(JwwRecordKey::Pn, value, IntToText, Jww.CurPn, pending);
}

// The ends' differences are taken in long double, the widest type, so that
// a segment is measured before rounding wherever that type allows. A double
// rounds a difference near the tolerance only when both ends lie within
// 2e-8 of zero (elsewhere such a difference is exact: Sterbenz's lemma),
// so only such tiny segments depend on it; the 64 significant bits of long
// double with GCC, Clang and MinGW on x86 hold most of their differences
// exactly. Where long double is no wider than double (MSVC) they are
// rounded, and such a segment may be written there and dropped here.
void JwwOutLine(double x1, double y1, double x2, double y2) {
  const long double dx = std::fabs(static_cast<long double>(x2) - x1);
  const long double dy = std::fabs(static_cast<long double>(y2) - y1);
  if (dx < GeometryTolerance && dy < GeometryTolerance) return;
  OutFields("", {x1, y1, x2, y2});
}

void JwwOutPoint(double x, double y) { OutFields(JwwRecordKey::Pt, {x, y}); }

void JwwOutMarker(double x, double y, double scale, double angle, int32_t kind) {
  if (kind < -7 || kind > 11) kind = -3;
  if (BelowTolerance(std::fabs(scale))) scale = 1;
  OutFields(JwwRecordKey::Pt, {x, y, scale, angle}, IntToText(kind));
}

void JwwOutCircle(double x, double y, double r) {
  if (BelowTolerance(r)) return;
  OutFields(JwwRecordKey::Ci, {x, y, r});
}

void JwwOutArc(double x, double y, double r, double startAngle, double endAngle, double flatness, double tilt) {
  if (BelowTolerance(r) || BelowTolerance(std::fabs(flatness))) return;
  OutFields(JwwRecordKey::Ci, {x, y, r, startAngle, endAngle, flatness, tilt});
}

void JwwOutEnd() { JwwAddOut(JwwRecordKey::Hr); }

TWriteResult JwwWriteFile(const std::filesystem::path& path) {
  if (Jww.OutLines.empty()) return JwwWriteQuit(path);
  return WriteLinesCrLf(path, Jww.OutLines);
}

TWriteResult JwwWriteQuit(const std::filesystem::path& path) {
  return WriteLinesCrLf(path, {std::string(JwwRecordKey::Hq)});
}

bool JwwIsToolsAnswer(const std::filesystem::path& path) {
  // An element is a few records; a larger file is the host's.
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > 65536) return false;
  std::deque<std::string> last;
  if (ReadNewestLines(path, TLoneCr::Dropped, 2, false, last) != TReadEnd::Whole) return false;
  return (!last.empty() && last.back() == JwwRecordKey::Hr) || (last.size() == 1 && last.front() == JwwRecordKey::Hq);
}
