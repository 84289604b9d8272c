/*
 * Turns text records into drawing elements and writes elements back as records. Reading splits
 * each line into words and tries the control records, then the one-word settings, then geometry; a
 * setting changes the drawing's current attributes, which each later element copies. Writing goes
 * the other way: an element's six attribute lines come first and its geometry after them, so that
 * reading them in order restores both. The keys and the hexadecimal fields must therefore agree
 * between the reading and writing helpers.
 */
#include "HostDrawing.h"

#include "JwwKeys.h"
#include "JwwWords.h"
#include "MyFunc.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Zero alone does not prove a number, so it counts only when the text is made of characters a zero
// is written with: "-0.00" passes by its characters.
bool IsNumber(std::string_view text) {
  if (text.empty()) return false;
  return TextToFloat(text) != 0 || text.find_first_not_of("+-.0E") == std::string_view::npos;
}

bool ReadAttribute(TAttributes& attr, std::string_view w0) {
  struct TKey {
    std::string_view key;
    int32_t TAttributes::*field;
    bool hex;
  };
  static constexpr TKey keys[] = {
      {JwwRecordKey::Lg, &TAttributes::Lg, true},  {JwwRecordKey::Ly, &TAttributes::Ly, true},
      {JwwRecordKey::Lc, &TAttributes::Lc, false}, {JwwRecordKey::Lt, &TAttributes::Lt, false},
      {JwwRecordKey::Lw, &TAttributes::Lw, false}, {JwwRecordKey::Pn, &TAttributes::Pn, false}};
  for (const auto& k : keys) {
    // A key with nothing after it is no setting; ApplyRecords then lists the line as unknown.
    if (!StartsWith(w0, k.key) || w0.size() == 2) continue;
    const std::string value(w0.substr(2));
    // Lg and Ly are read as hexadecimal because AppendAttributes writes them so: "A" is passed on
    // as "$A" and means 10.
    attr.*k.field = TextToInt(k.hex ? "$" + value : value);
    return true;
  }
  return false;
}

std::vector<double> Numbers(const TJwwWords& words, int first) {
  std::vector<double> numbers;
  for (int k = first; k < words.Count(); ++k) numbers.push_back(TextToFloat(words[k]));
  return numbers;
}

// The geometry record of an element's form, or false.
bool ReadGeometry(const TJwwWords& w, TElement& element) {
  const int n = w.Count();
  const std::string_view w0 = w[0];
  if (w0 == JwwRecordKey::Pt && (n == 3 || n == 6)) {
    element.Shape = n == 3 ? TShape::Point : TShape::Marker;
    element.Numbers = Numbers(w, 1);
  } else if (w0 == JwwRecordKey::Ci && (n == 4 || n == 8)) {
    element.Shape = n == 4 ? TShape::Circle : TShape::Arc;
    // The word count includes the keyword, so a circle holds three numbers and an arc seven.
    element.Numbers = Numbers(w, 1);
  } else if (n == 4 && IsNumber(w[0]) && IsNumber(w[1]) && IsNumber(w[2]) && IsNumber(w[3])) {
    element.Shape = TShape::Line;
    element.Numbers = Numbers(w, 0);
  } else {
    return false;
  }
  return true;
}

std::string Join(const std::vector<double>& numbers) {
  std::string text;
  for (double v : numbers) {
    if (!text.empty()) text += ' ';
    text += FloatToText(v);
  }
  return text;
}

std::string GeometryLine(const TElement& e) {
  switch (e.Shape) {
    case TShape::Line: return Join(e.Numbers);
    case TShape::Point:
    case TShape::Marker: {
      std::vector<double> reals = e.Numbers;
      // The marker's last number is written separately as an integer, so it leaves the copy first
      // and the line keeps the six words ReadGeometry expects.
      if (e.Shape == TShape::Marker) reals.pop_back();
      std::string line = "pt " + Join(reals);
      if (e.Shape == TShape::Marker) line += " " + IntToText(static_cast<int32_t>(e.Numbers.back()));
      return line;
    }
    case TShape::Circle:
    case TShape::Arc: return "ci " + Join(e.Numbers);
  }
  return {};
}

void AppendAttributes(std::vector<std::string>& lines, const TAttributes& a) {
  lines.push_back(std::string(JwwRecordKey::Lg) + IntToHex(a.Lg));
  lines.push_back(std::string(JwwRecordKey::Ly) + IntToHex(a.Ly));
  lines.push_back(std::string(JwwRecordKey::Lc) + IntToText(a.Lc));
  lines.push_back(std::string(JwwRecordKey::Lt) + IntToText(a.Lt));
  lines.push_back(std::string(JwwRecordKey::Lw) + IntToText(a.Lw));
  lines.push_back(std::string(JwwRecordKey::Pn) + IntToText(a.Pn));
}

}  // namespace

const char* ShapeName(TShape shape) {
  switch (shape) {
    case TShape::Line: return "line";
    case TShape::Point: return "point";
    case TShape::Marker: return "marker";
    case TShape::Circle: return "circle";
    case TShape::Arc: return "ellipse/arc";
  }
  return "?";
}

// Current outlives the call, so settings from one batch still apply to elements in the next. A
// quit record does not stop the loop: the lines after it are still applied.
TReadResult ApplyRecords(TDrawing& drawing, const std::vector<std::string>& lines) {
  TReadResult result;
  TJwwWords words;
  for (const auto& line : lines) {
    words.Split(line);
    const std::string_view w0 = words[0];
    if (words.Count() == 1 && w0.empty()) continue;
    if (w0 == JwwRecordKey::Hr) {
      ++result.Ended;
    } else if (w0 == JwwRecordKey::Hq) {
      result.Quit = true;
    } else if (words.Count() == 1 && ReadAttribute(drawing.Current, w0)) {
    } else if (TElement element; ReadGeometry(words, element)) {
      element.Attr = drawing.Current;
      drawing.Elements.push_back(element);
      ++result.Added;
    } else {
      result.Unknown.push_back(line);
    }
  }
  return result;
}

std::vector<std::string> ExchangeLines(const TDrawing& drawing, const std::string& drawingPath, size_t selection) {
  std::vector<std::string> lines;
  lines.push_back(std::string(JwwRecordKey::FilePath) + drawingPath);
  lines.push_back("hk " + FloatToText(drawing.AxisAngle));
  lines.push_back("hzs 420 297");
  // The current settings first (the tool takes the first of each kind as the
  // host's) and again after the selection (the last of each kind is what the
  // tool compares its records with).
  AppendAttributes(lines, drawing.Current);
  const size_t count = drawing.Elements.size();
  // The selection is the newest elements. The minimum keeps the unsigned subtraction from
  // wrapping: with 5 elements, 2 selected start at index 3, and 9 selected start at 0.
  for (size_t i = count - std::min(selection, count); i < count; ++i) {
    const TElement& e = drawing.Elements[i];
    AppendAttributes(lines, e.Attr);
    lines.push_back(GeometryLine(e));
  }
  // Without selected elements the opening block is already the last of each kind.
  if (selection > 0 && count > 0) AppendAttributes(lines, drawing.Current);
  return lines;
}

// Each element carries its full settings, so none depends on the one before it or on Current.
std::vector<std::string> DrawingLines(const TDrawing& drawing) {
  std::vector<std::string> lines;
  for (const TElement& e : drawing.Elements) {
    AppendAttributes(lines, e.Attr);
    lines.push_back(GeometryLine(e));
    lines.emplace_back(JwwRecordKey::Hr);
  }
  return lines;
}

std::string Describe(const TElement& e) {
  std::string text = ShapeName(e.Shape);
  text += " [" + Join(e.Numbers) + "]";
  const TAttributes& a = e.Attr;
  text += " layer group " + IntToHex(a.Lg) + ", layer " + IntToHex(a.Ly);
  // Points and markers take their colour from Pn; the line settings are left out for them.
  if (e.Shape == TShape::Point || e.Shape == TShape::Marker) {
    text += ", colour " + IntToText(a.Pn);
  } else {
    text += ", colour " + IntToText(a.Lc) + ", line type " + IntToText(a.Lt) + ", width " + IntToText(a.Lw);
  }
  return text;
}
