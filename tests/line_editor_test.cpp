// The terminal's line editor driven by key sequences.
#include <gtest/gtest.h>

#include "LineEditor.h"

namespace {

// One letter per key: < > Left Right, H E Home End, B D Backspace Delete,
// ^ selects the whole text (as a refused entry is); any other character is
// typed.
void Drive(TLineEditor& editor, std::wstring_view keys) {
  for (const wchar_t k : keys) {
    switch (k) {
      case L'<': editor.Press(TEditKey::Left); break;
      case L'>': editor.Press(TEditKey::Right); break;
      case L'H': editor.Press(TEditKey::Home); break;
      case L'E': editor.Press(TEditKey::End); break;
      case L'B': editor.Press(TEditKey::Backspace); break;
      case L'D': editor.Press(TEditKey::Delete); break;
      case L'^': editor.SelectAll(); break;
      default: editor.Insert(k); break;
    }
  }
}

TEST(LineEditor, EditsWhereTheCaretIs) {
  const struct {
    std::wstring start;  // set as a recalled text, caret at its end
    std::wstring_view keys;
    std::wstring text;
    size_t caret;
  } cases[] = {
      {L"", L"100,9B0", L"100,0", 5},
      {L"", L"100,9B0HD1", L"100,0", 1},
      {L"", L"<<<BD", L"", 0},
      {L"", L"ab<<<c", L"cab", 1},
      {L"", L"ab>>>c", L"abc", 3},
      {L"", L"abcH>D", L"ac", 1},
      {L"", L"abc<<BE", L"bc", 2},
      {L"@100,0", L"", L"@100,0", 6},
      {L"@100,0", L"B5", L"@100,5", 6},
      {L"@100,0", L"H>>D", L"@10,0", 2},
      {L"線分", L"<x", L"線x分", 2},
      // a refused entry, selected: typing replaces it, a caret key keeps it
      {L"lnie", L"^L", L"L", 1},
      {L"lnie", L"^B", L"", 0},
      {L"lnie", L"^D", L"", 0},
      {L"lnie", L"^<x", L"xlnie", 1},
      {L"lnie", L"^Hx", L"xlnie", 1},
      {L"lnie", L"^>x", L"lniex", 5},
      {L"lnie", L"^Ex", L"lniex", 5},
      {L"lnie", L"^<>x", L"lxnie", 2},
      {L"lnie", L"^<xy", L"xylnie", 2},
      {L"", L"^x", L"x", 1},
  };
  for (const auto& c : cases) {
    TLineEditor editor;
    editor.SetText(c.start);
    Drive(editor, c.keys);
    EXPECT_EQ(editor.Text(), c.text) << c.keys.size();
    EXPECT_EQ(editor.Caret(), c.caret) << c.keys.size();
    EXPECT_FALSE(editor.Selected()) << c.keys.size();
  }
}

int WideIsTwo(wchar_t c) { return c >= 0x3000 ? 2 : 1; }

// The box shows the characters before the caret that fit in front of it.
TEST(LineEditor, ShowsTheSpanAroundTheCaret) {
  const struct {
    std::wstring_view keys;
    int width;
    size_t first;
    int caretColumn;
  } cases[] = {
      {L"abc", 10, 0, 3},    {L"abcdefghij", 5, 6, 4}, {L"abcdefghijH", 5, 0, 0},
      {L"abcde<<", 3, 1, 2}, {L"線分線分", 5, 2, 4},   {L"a線", 2, 2, 0},
      {L"", 1, 0, 0},
  };
  for (const auto& c : cases) {
    TLineEditor editor;
    Drive(editor, c.keys);
    const TLineEditor::TSpan span = editor.Visible(c.width, WideIsTwo);
    EXPECT_EQ(span.first, c.first) << c.width;
    EXPECT_EQ(span.caretColumn, c.caretColumn) << c.width;
  }
}

}  // namespace
