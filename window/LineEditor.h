// A one-line text editor without a toolkit: the text, the caret, the editing
// keys and the part of the text a box of a given width shows. The terminal
// window draws it; the tests drive it with key sequences.
#pragma once

#include <cstddef>
#include <string>

enum class TEditKey { Left, Right, Home, End, Backspace, Delete };

class TLineEditor {
 public:
  using TWidth = int (*)(wchar_t);  // columns a character takes

  const std::wstring& Text() const { return text_; }
  size_t Caret() const { return caret_; }
  // The whole text is selected: typing replaces it, Backspace and Delete
  // remove it, a caret key keeps it and ends the selection (Left and Home
  // at its start, Right and End at its end).
  bool Selected() const { return selected_; }
  void SelectAll() { selected_ = !text_.empty(); }

  // Replaces the text, the caret at its end (a recalled entry, or what the
  // form left in its input box).
  void SetText(std::wstring text);
  void Insert(wchar_t c);
  void Press(TEditKey key);

  // The span shown in a box of width columns so that the caret shows: the
  // first character drawn and the caret's column from the box's left.
  struct TSpan {
    size_t first;
    int caretColumn;
  };
  TSpan Visible(int width, TWidth widthOf) const;

 private:
  std::wstring text_;
  size_t caret_ = 0;
  bool selected_ = false;
};
