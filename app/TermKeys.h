// The bytes a terminal sends, as keys: typed characters, control keys and
// the escape sequences of the editing keys. xterm, VT220, rxvt and tmux
// each send their own forms, and the terminal description in TERM often
// names another terminal than the one in use, so every common form is
// known whatever TERM says. No terminal library here: the bytes come in,
// the keys go out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class TKeyKind {
  Char,  // a typed character, in code
  Enter,
  Escape,  // a lone ESC (ESC before a key is that key with Alt: Unknown)
  Backspace,
  Delete,
  Insert,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Control,     // another control byte, in code (Ctrl-C is 3)
  Unreadable,  // a byte that begins no character of the terminal's character set
  Unknown,     // an escape sequence of no key known here, taken whole
};

struct TKeyEvent {
  TKeyKind kind = TKeyKind::Unknown;
  char32_t code = 0;
  bool operator==(const TKeyEvent&) const = default;
};

// One character from the front of bytes: its length, 0 when bytes end
// before the character does, -1 when the first byte begins none.
using TCharDecoder = int (*)(std::string_view bytes, char32_t& c);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
int DecodeUtf8(std::string_view bytes, char32_t& c);

// The keys known, by their bytes: control bytes, and escape sequences in
// their plain form, a CSI sequence by its first parameter and final byte
// (modifier parameters dropped), an SS3 sequence by its final byte.
struct TKeySequence {
  std::string_view bytes;
  TKeyEvent key;
};
extern const std::vector<TKeySequence> KeySequences;

class TTermKeys {
 public:
  explicit TTermKeys(TCharDecoder decode = DecodeUtf8) : decode_(decode) {}

  // Takes the next bytes; the keys they complete are appended to keys. A
  // key split over several calls comes out as if its bytes came at once.
  void Feed(std::string_view bytes, std::vector<TKeyEvent>& keys);
  // No byte came for a short while: what is pending is taken as it stands,
  // so a lone ESC is Escape and a cut character is Unreadable.
  void Flush(std::vector<TKeyEvent>& keys);
  // Bytes wait for the rest of their key.
  bool Pending() const { return !pending_.empty(); }
  // More than a lone ESC waits: a sequence has begun, and its rest may be
  // late over a slow line.
  bool InSequence() const { return pending_.size() > 1; }

 private:
  // Takes one key from the front of pending_; false when it needs more bytes.
  bool TakeKey(bool flushing, std::vector<TKeyEvent>& keys);
  size_t TakeEscape(bool flushing, std::vector<TKeyEvent>& keys) const;
  size_t TakeAltKey(bool flushing, std::vector<TKeyEvent>& keys) const;
  size_t TakeControl(std::vector<TKeyEvent>& keys) const;
  size_t TakeCharacter(bool flushing, std::vector<TKeyEvent>& keys) const;

  TCharDecoder decode_;
  std::string pending_;
};
