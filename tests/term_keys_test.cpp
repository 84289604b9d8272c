// The terminal's keys from its bytes, and its texts, without a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TermKeys.h"
#include "TermText.h"
#include "Texts.h"
#include "Utf8.h"

namespace {

// The keys as words: a character as itself, an unreadable byte as !XX, a
// control byte as ^X, an unknown sequence as "?".
std::string Describe(const std::vector<TKeyEvent>& keys) {
  static const char* const names[] = {"",      "Enter", "Esc",  "Backspace", "Delete", "Insert", "Left",
                                      "Right", "Up",    "Down", "Home",      "End",    "PageUp", "PageDown"};
  std::string words;
  for (const TKeyEvent& key : keys) {
    if (!words.empty()) words += ' ';
    switch (key.kind) {
      case TKeyKind::Char: AppendUtf8(words, key.code); break;
      case TKeyKind::Control: words += '^', words += static_cast<char>('@' + key.code); break;
      case TKeyKind::Unknown: words += '?'; break;
      case TKeyKind::Unreadable: {
        static const char hex[] = "0123456789ABCDEF";
        words += '!', words += hex[key.code >> 4], words += hex[key.code & 15];
        break;
      }
      default: words += names[static_cast<int>(key.kind)]; break;
    }
  }
  return words;
}

// All bytes at once, then the pause after them.
std::string Decode(std::string_view bytes) {
  TTermKeys decoder;
  std::vector<TKeyEvent> keys;
  decoder.Feed(bytes, keys);
  decoder.Flush(keys);
  return Describe(keys);
}

// One byte at a time, as the terminal's reads may deliver them.
std::string DecodeByBytes(std::string_view bytes) {
  TTermKeys decoder;
  std::vector<TKeyEvent> keys;
  for (const char b : bytes) decoder.Feed(std::string_view(&b, 1), keys);
  decoder.Flush(keys);
  return Describe(keys);
}

TEST(TermKeys, DecodesTheKeysOfEveryCommonTerminal) {
  const struct {
    std::string_view bytes;
    std::string keys;
  } cases[] = {
      {"l1,0", "l 1 , 0"},
      // Home and End: VT220 and tmux, xterm, xterm's application mode, rxvt
      {"\x1B[1~a\x1B[4~", "Home a End"},
      {"\x1B[H\x1B[F", "Home End"},
      {"\x1BOH\x1BOF", "Home End"},
      {"\x1B[7~\x1B[8~", "Home End"},
      {"\x1B[3~\x1B[2~\x1B[5~\x1B[6~", "Delete Insert PageUp PageDown"},
      {"\x1B[A\x1B[B\x1B[C\x1B[D", "Up Down Right Left"},
      {"\x1BOA\x1BOB\x1BOC\x1BOD", "Up Down Right Left"},
      // modifiers are tolerated: xterm's parameters, rxvt's finals and Alt
      {"\x1B[1;5D\x1B[1;2H\x1B[3;5~\x1BO5C", "Left Home Delete Right"},
      {"\x1B[7^\x1B[8$\x1B[8@\x1B[a\x1BOd", "Home End End Up Left"},
      {"\x1B\x1B[D\x1B\x1BOA", "Left Up"},
      // the keypad in application mode types
      {"\x1BOq\x1BOp\x1BOl\x1BOy\x1BOM", "1 0 , 9 Enter"},
      // unknown sequences are taken whole, never left as text
      {"\x1B[15~x", "? x"},
      {"\x1B[200~\x1B[?1;2c\x1B[[A\x1B[Z\x1BOP", "? ? ? ? ?"},
      {"\x1B[1\x01", "? Home"},
      {"\x1B[1\x1B[4~", "? End"},
      // ESC before another key is Alt with that key, which is none of
      // this window's: neither Escape nor typed; ESC alone is Escape
      {"\x1Bx", "?"},
      {"1\x1Bx2", "1 ? 2"},
      {"\x1B\xC3\xA9"
       "a",
       "? a"},
      {"\x1B\r\x1B\x7F\x1B\x03", "? ? ?"},
      {"\x1B\xE9"
       "a",
       "? a"},
      {"\x1B\x1Bx", "Esc ?"},
      {"\x1B", "Esc"},
      {"\x1B\x1B", "Esc Esc"},
      {"a\x1B", "a Esc"},
      // cut short by the pause: not text, not Escape
      {"\x1B[", "?"},
      {"\x1B[1;5", "?"},
      {"\x1BO", "?"},
      // control bytes
      {"\r\n\x7F\b", "Enter Enter Backspace Backspace"},
      {"\x01\x05\x10\x0E", "Home End Up Down"},
      {"\x03\x04\t", "^C ^D ^I"},
      // UTF-8, strict
      {"１００，５", "１ ０ ０ ， ５"},
      {"1é2\xF0\x9F\x98\x80", "1 é 2 \xF0\x9F\x98\x80"},
      {"1\xE9"
       "2",
       "1 !E9 2"},
      {"\xC0\x80\xED\xA0\x80", "!C0 !80 !ED !A0 !80"},
      {"\xF4\x90\x80\x80\xFF", "!F4 !90 !80 !80 !FF"},
      {"\xE3\x81", "!E3 !81"},
      {"\xC2\x85", "!C2 !85"},  // a C1 control is no character to type
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(DecodeByBytes(c.bytes), c.keys) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TermKeys, WaitsForTheRestOfAKeyUntilThePause) {
  for (const std::string_view start : {"\x1B", "\x1B[", "\x1B[1;", "\x1BO", "\x1B\x1B", "\xE3\x81", "\x1B\xE3\x81"}) {
    TTermKeys decoder;
    std::vector<TKeyEvent> keys;
    decoder.Feed(start, keys);
    EXPECT_TRUE(keys.empty()) << testing::PrintToString(std::string(start));
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(decoder.InSequence(), start.size() > 1);
  }
  TTermKeys decoder;
  std::vector<TKeyEvent> keys;
  decoder.Feed("ab", keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(Describe(keys), "a b");
}

TEST(TermKeys, EndlessSequenceIsDroppedAtItsLongest) {
  const std::string digits(40, '1');
  std::string expected = "?";
  for (int i = 0; i < 10; ++i) expected += " 1";
  // ESC [ and 30 digits make the longest sequence; the other 10 are typed.
  EXPECT_EQ(Decode("\x1B[" + digits), expected);
  EXPECT_EQ(DecodeByBytes("\x1B[" + digits), expected);
}

TEST(TermKeys, EveryTableEntryDecodesToItsKey) {
  for (const TKeySequence& sequence : KeySequences) {
    TTermKeys decoder;
    std::vector<TKeyEvent> keys;
    decoder.Feed(sequence.bytes, keys);
    decoder.Flush(keys);
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(std::string(sequence.bytes));
    EXPECT_EQ(keys[0], sequence.key) << testing::PrintToString(std::string(sequence.bytes));
  }
}

TEST(TermText, RefusesWhatWouldReachTheFormChanged) {
  const struct {
    std::wstring typed;
    const char* reason;
  } cases[] = {
      {L"100,5", nullptr},
      {L"１００，５", nullptr},
      {L"線分 ?", nullptr},
      {L"", nullptr},
      {L"1é2", Texts::RefusedNoCp932Code},
      {L"\U0001F600", Texts::RefusedNoCp932Code},
      // Language tags convert to nothing, the first and last of them too.
      {L"@\U000E007C", Texts::RefusedNoCp932Code},
      {L"100,50\U000E0000", Texts::RefusedNoCp932Code},
      {L"\U000E007F", Texts::RefusedNoCp932Code},
      {L"\U000E0080", Texts::RefusedNoCp932Code},
      {L"1\uFFFD2", Texts::RefusedUnreadable},
      {L"é\uFFFD", Texts::RefusedUnreadable},
  };
  for (const auto& c : cases) EXPECT_STREQ(UntakableReason(c.typed), c.reason) << c.typed.size();
}

TEST(TermText, Cp932TextsRoundTrip) {
  for (const std::string_view cp932 : {Texts::PromptStart, Texts::TerminalHint, Texts::PromptLayerGroup, "100,0"}) {
    const std::wstring wide = WideFromCp932(cp932);
    EXPECT_STREQ(UntakableReason(wide), nullptr);
    EXPECT_EQ(Cp932FromWide(wide), cp932);
  }
  EXPECT_EQ(WideFromCp932(Texts::PromptStart), L"始点≫");
}

TEST(TermText, PromptGivesWayToTheInputInANarrowTerminal) {
  const struct {
    int columns, prompt, input;
  } cases[] = {
      {80, 12, 68}, {20, 12, 8}, {19, 11, 8}, {13, 5, 8}, {10, 2, 8}, {8, 0, 8}, {5, 0, 5}, {1, 0, 1}, {0, 0, 1},
  };
  for (const auto& c : cases) {
    const TPromptRow row = LayOutPromptRow(c.columns);
    EXPECT_EQ(row.promptColumns, c.prompt) << c.columns;
    EXPECT_EQ(row.inputColumns, c.input) << c.columns;
  }
}

}  // namespace
