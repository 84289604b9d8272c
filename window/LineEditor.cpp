/*
 * Edits one line of text as a string and a caret index, which each edit keeps between 0 and the
 * text's size. While the text is selected, the next character or key acts on all of it and ends
 * the selection. The scroll position is not stored but worked out from the caret on each call.
 */
#include "LineEditor.h"

#include <utility>

void TLineEditor::SetText(std::wstring text) {
  text_ = std::move(text);
  caret_ = text_.size();
  selected_ = false;
}

void TLineEditor::Insert(wchar_t c) {
  // Emptying the text also puts the caret at 0, where the insertion below needs it.
  if (selected_) SetText({});
  text_.insert(caret_++, 1, c);
}

void TLineEditor::Press(TEditKey key) {
  if (selected_) {
    selected_ = false;
    switch (key) {
      case TEditKey::Left:
      case TEditKey::Home: caret_ = 0; return;
      case TEditKey::Right:
      case TEditKey::End: caret_ = text_.size(); return;
      case TEditKey::Backspace:
      case TEditKey::Delete: SetText({}); return;
    }
  }
  switch (key) {
    case TEditKey::Left:
      if (caret_ > 0) --caret_;
      break;
    case TEditKey::Right:
      if (caret_ < text_.size()) ++caret_;
      break;
    case TEditKey::Home: caret_ = 0; break;
    case TEditKey::End: caret_ = text_.size(); break;
    case TEditKey::Backspace:
      if (caret_ > 0) text_.erase(--caret_, 1);
      break;
    case TEditKey::Delete:
      if (caret_ < text_.size()) text_.erase(caret_, 1);
      break;
  }
}

// Scrolls no further than needed: as many characters before the caret as
// fit in front of it.
TLineEditor::TSpan TLineEditor::Visible(int width, TWidth widthOf) const {
  TSpan span{caret_, 0};
  // The strict comparison keeps a column free for the caret: with width 5, one-column characters
  // and the caret at 10, first stops at 6 and caretColumn at 4.
  while (span.first > 0 && span.caretColumn + widthOf(text_[span.first - 1]) < width)
    span.caretColumn += widthOf(text_[--span.first]);
  return span;
}
