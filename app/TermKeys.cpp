#include "TermKeys.h"

#include <algorithm>

namespace {

constexpr char Esc = '\x1B';
// A sequence longer than any key's is no key: its bytes are dropped rather
// than waited on for ever.
constexpr size_t LongestSequence = 32;

TKeyEvent Key(TKeyKind kind, char32_t code = 0) { return {kind, code}; }

bool IsParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
// rxvt ends its modified keys with "$" (Shift) as well as "^" and "@".
bool IsFinal(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || b == '$'; }
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F && b != '$'; }

TKeyEvent Lookup(std::string_view bytes) {
  for (const auto& sequence : KeySequences)
    if (sequence.bytes == bytes) return sequence.key;
  return Key(TKeyKind::Unknown);
}

// A CSI sequence in its plain form: "ESC [ 3 ; 5 ~" is "ESC [ 3 ~" and
// "ESC [ 1 ; 5 D" is "ESC [ D"; private ones ("ESC [ ? ...") are answers
// to questions never asked here.
std::string PlainCsi(std::string_view parameters, char final) {
  if (!parameters.empty() && parameters.front() >= 0x3C) return {};
  if (final == '~' || final == '^' || final == '$' || final == '@')
    return "\x1B[" + std::string(parameters.substr(0, parameters.find(';'))) + "~";
  return std::string("\x1B[") + final;
}

}  // namespace

const std::vector<TKeySequence> KeySequences = [] {
  using K = TKeyKind;
  const auto typed = [](char c) { return Key(K::Char, static_cast<char32_t>(c)); };
  return std::vector<TKeySequence>{
      {"\r", Key(K::Enter)},
      {"\n", Key(K::Enter)},
      {"\x7F", Key(K::Backspace)},
      {"\b", Key(K::Backspace)},
      {"\x01", Key(K::Home)},
      {"\x05", Key(K::End)},  // Ctrl-A, Ctrl-E
      {"\x10", Key(K::Up)},
      {"\x0E", Key(K::Down)},  // Ctrl-P, Ctrl-N
      // xterm and tmux; SS3 in the cursor keys' application mode
      {"\x1B[A", Key(K::Up)},
      {"\x1B[B", Key(K::Down)},
      {"\x1B[C", Key(K::Right)},
      {"\x1B[D", Key(K::Left)},
      {"\x1B[H", Key(K::Home)},
      {"\x1B[F", Key(K::End)},
      {"\x1BOA", Key(K::Up)},
      {"\x1BOB", Key(K::Down)},
      {"\x1BOC", Key(K::Right)},
      {"\x1BOD", Key(K::Left)},
      {"\x1BOH", Key(K::Home)},
      {"\x1BOF", Key(K::End)},
      {"\x1BOM", Key(K::Enter)},
      // VT220 and tmux; rxvt's Home and End are 7 and 8
      {"\x1B[1~", Key(K::Home)},
      {"\x1B[2~", Key(K::Insert)},
      {"\x1B[3~", Key(K::Delete)},
      {"\x1B[4~", Key(K::End)},
      {"\x1B[5~", Key(K::PageUp)},
      {"\x1B[6~", Key(K::PageDown)},
      {"\x1B[7~", Key(K::Home)},
      {"\x1B[8~", Key(K::End)},
      // rxvt's arrows with Shift (CSI) and with Ctrl (SS3)
      {"\x1B[a", Key(K::Up)},
      {"\x1B[b", Key(K::Down)},
      {"\x1B[c", Key(K::Right)},
      {"\x1B[d", Key(K::Left)},
      {"\x1BOa", Key(K::Up)},
      {"\x1BOb", Key(K::Down)},
      {"\x1BOc", Key(K::Right)},
      {"\x1BOd", Key(K::Left)},
      // the numeric keypad in its application mode types its characters
      {"\x1BOj", typed('*')},
      {"\x1BOk", typed('+')},
      {"\x1BOl", typed(',')},
      {"\x1BOm", typed('-')},
      {"\x1BOn", typed('.')},
      {"\x1BOo", typed('/')},
      {"\x1BOp", typed('0')},
      {"\x1BOq", typed('1')},
      {"\x1BOr", typed('2')},
      {"\x1BOs", typed('3')},
      {"\x1BOt", typed('4')},
      {"\x1BOu", typed('5')},
      {"\x1BOv", typed('6')},
      {"\x1BOw", typed('7')},
      {"\x1BOx", typed('8')},
      {"\x1BOy", typed('9')},
      {"\x1BOX", typed('=')},
  };
}();

int DecodeUtf8(std::string_view bytes, char32_t& c) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  // The lead byte gives the length and the range of the second byte that
  // keeps the character in its shortest form and off the surrogates.
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  char32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (static_cast<size_t>(i) >= bytes.size()) return 0;
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return -1;
    value = (value << 6) | (b & 0x3F);
  }
  c = value;
  return length;
}

void TTermKeys::Feed(std::string_view bytes, std::vector<TKeyEvent>& keys) {
  pending_ += bytes;
  while (TakeKey(false, keys)) {
  }
}

void TTermKeys::Flush(std::vector<TKeyEvent>& keys) {
  while (TakeKey(true, keys)) {
  }
}

bool TTermKeys::TakeKey(bool flushing, std::vector<TKeyEvent>& keys) {
  if (pending_.empty()) return false;
  const auto first = static_cast<unsigned char>(pending_[0]);
  size_t used = 0;
  if (first == Esc)
    used = TakeEscape(flushing, keys);
  else if (first < 0x20 || first == 0x7F)
    used = TakeControl(keys);
  else
    used = TakeCharacter(flushing, keys);
  pending_.erase(0, used);
  return used > 0;
}

// ESC alone is Escape; ESC [ and ESC O begin a sequence; ESC before any
// other key is that key with Alt. Returns the bytes taken, 0 to wait for
// more.
size_t TTermKeys::TakeEscape(bool flushing, std::vector<TKeyEvent>& keys) const {
  const std::string_view p = pending_;
  if (p.size() == 1 || (p[1] == Esc && p.size() == 2)) {
    if (!flushing) return 0;
    keys.push_back(Key(TKeyKind::Escape));
    return 1;
  }
  if (p[1] == Esc && (p[2] == '[' || p[2] == 'O')) return 1;  // rxvt's Alt: the key follows
  if (p[1] == Esc) {  // Esc pressed twice
    keys.push_back(Key(TKeyKind::Escape));
    return 1;
  }
  if (p[1] != '[' && p[1] != 'O') return TakeAltKey(flushing, keys);
  const bool csi = p[1] == '[';
  const bool console = csi && p.size() > 2 && p[2] == '[';  // the Linux console's F1-F5: ESC [ [ and a letter
  const size_t limit = std::min(p.size(), LongestSequence);
  size_t i = console ? 3 : 2;
  while (!console && i < limit && IsParameter(static_cast<unsigned char>(p[i]))) ++i;
  const size_t parametersEnd = i;
  while (csi && !console && i < limit && IsIntermediate(static_cast<unsigned char>(p[i]))) ++i;
  if (i == LongestSequence || (i == p.size() && flushing)) {
    // Too long for a key, or cut short (its end may come late over a slow
    // line): neither text nor Escape.
    keys.push_back(Key(TKeyKind::Unknown));
    return i;
  }
  if (i == p.size()) return 0;
  const auto final = static_cast<unsigned char>(p[i]);
  if (!console && !IsFinal(final)) {
    keys.push_back(Key(TKeyKind::Unknown));  // broken off: the byte is read anew
    return i;
  }
  if (console || parametersEnd != i)
    keys.push_back(Key(TKeyKind::Unknown));
  else if (csi)
    keys.push_back(Lookup(PlainCsi(p.substr(2, parametersEnd - 2), static_cast<char>(final))));
  else
    keys.push_back(Lookup(std::string{Esc, 'O', static_cast<char>(final)}));
  return i + 1;
}

// Alt with a key, which xterm sends as ESC and the key's bytes in one
// write: no key of this window, so neither a cancel nor a typed character.
// The whole character after the ESC goes with it.
size_t TTermKeys::TakeAltKey(bool flushing, std::vector<TKeyEvent>& keys) const {
  const std::string_view key = std::string_view(pending_).substr(1);
  char32_t c = 0;
  const int length = static_cast<unsigned char>(key[0]) < 0x80 ? 1 : decode_(key, c);
  if (length == 0 && !flushing) return 0;
  keys.push_back(Key(TKeyKind::Unknown));
  return 1 + (length > 0 ? static_cast<size_t>(length) : 1);
}

size_t TTermKeys::TakeControl(std::vector<TKeyEvent>& keys) const {
  const TKeyEvent key = Lookup(std::string_view(pending_).substr(0, 1));
  keys.push_back(key.kind == TKeyKind::Unknown ? Key(TKeyKind::Control, static_cast<unsigned char>(pending_[0])) : key);
  return 1;
}

size_t TTermKeys::TakeCharacter(bool flushing, std::vector<TKeyEvent>& keys) const {
  char32_t c = 0;
  const int length = decode_(pending_, c);
  if (length == 0 && !flushing) return 0;
  // A control character (C0, DEL, C1) is nothing to type.
  if (length <= 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
    keys.push_back(Key(TKeyKind::Unreadable, static_cast<unsigned char>(pending_[0])));
    return 1;
  }
  keys.push_back(Key(TKeyKind::Char, c));
  return static_cast<size_t>(length);
}
