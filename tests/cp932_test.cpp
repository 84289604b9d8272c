// The CP932 tables against the system's converter, which the POSIX build
// used before them: every single byte, every byte pair, every code point
// and random mixed texts convert to the same bytes, "?" included.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>

#include "Platform.h"

namespace {

// How many bytes one "?" stands for: the length the lead byte claims when
// that many continuation bytes follow, else one.
size_t Utf8Length(std::string_view text, size_t i) {
  // The leading one bits give the claimed length: 0xE3 has three and claims 3 bytes. A
  // continuation byte has one and 0xF8 has five, so both count as a single byte.
  const int leadingOnes = std::countl_one(static_cast<unsigned char>(text[i]));
  const size_t claimed = leadingOnes >= 2 && leadingOnes <= 4 ? static_cast<size_t>(leadingOnes) : 1;
  if (text.size() - i < claimed) return 1;
  const std::string_view tail = text.substr(i + 1, claimed - 1);
  // E3 81 followed by x is no whole sequence, so E3 is skipped alone, then 81, and two "?" come
  // before the x.
  const bool continued = std::all_of(tail.begin(), tail.end(), [](char c) { return (c & 0xC0) == 0x80; });
  return continued ? claimed : 1;
}

// A lead byte takes the next byte with it whatever that is, so a refused pair gives one "?". A
// lead byte at the end of the text stands alone, as do the half-width kana from 0xA1 to 0xDF.
size_t Cp932Length(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  return lead && i + 1 < text.size() ? 2 : 1;
}

// The model: iconv, with "?" for each sequence it refuses.
class TIconvModel {
 public:
  // iconv_open takes the target encoding first. skip measures the source text, so it must belong
  // to the encoding given as from.
  TIconvModel(const char* to, const char* from, size_t (*skip)(std::string_view, size_t))
      : cd_(iconv_open(to, from)), skip_(skip) {}
  ~TIconvModel() {
    if (Ready()) iconv_close(cd_);
  }
  // iconv_open reports failure as -1, not null. The tests assert this before they convert
  // anything.
  bool Ready() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string operator()(std::string_view text) {
    // Three bytes for each source byte is the most needed, as for a half-width kana in UTF-8.
    // Output therefore doesn't run out, which the loop would take for a refused sequence.
    std::string out(text.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size(), used = 0;
    while (inLeft > 0) {
      char* outPtr = out.data() + used;
      size_t outLeft = out.size() - used;
      const size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      // Updated before the result is looked at, since iconv has already written whatever came
      // before the refused sequence.
      used = out.size() - outLeft;
      if (result != static_cast<size_t>(-1)) break;
      // iconv leaves its input at the start of the refused sequence, so the bytes consumed so far
      // are the offset to measure from.
      const size_t skip = skip_(text, text.size() - inLeft);
      out[used++] = '?';
      in += skip;
      inLeft -= skip;
      // Puts the descriptor back in its initial state before going on after the refusal.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
  size_t (*skip_)(std::string_view, size_t);
};

// Does no range check, so callers leave out surrogates. U+3042 becomes E3 81 82: the top 4 bits,
// the middle 6 and the low 6.
std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Built byte by byte so that zero bytes are kept and values above 0x7F need no cast at the call.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(Cp932Table, ReadsEveryByteAndPairAsIconvDoes) {
  TIconvModel model("UTF-8", "CP932", Cp932Length);
  ASSERT_TRUE(model.Ready());
  int differences = 0;
  for (int a = 0; a < 256; ++a) {
    // Alone, a lead byte is cut off at the end of the text; before A, which is a valid second
    // byte, it forms a pair.
    for (const std::string& text : {Bytes({a}), Bytes({a, 'A'})}) {
      const std::string expected = model(text);
      differences += Cp932ToUtf8(text) != expected;
      EXPECT_EQ(Cp932ToUtf8(text), expected) << "byte " << a;
    }
    for (int b = 0; b < 256; ++b) {
      // The z shows whether both converters go on at the same place after the pair.
      const std::string text = Bytes({a, b, 'z'});
      if (Cp932ToUtf8(text) != model(text) && ++differences < 10) ADD_FAILURE() << "bytes " << a << " " << b;
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Cp932Table, WritesEveryCodePointAsIconvDoes) {
  TIconvModel model("CP932", "UTF-8", Utf8Length);
  ASSERT_TRUE(model.Ready());
  int differences = 0;
  // Jumps from 0xD7FF to 0xE000, because surrogates have no valid UTF-8 form. Their byte patterns
  // come up in the broken UTF-8 test.
  for (char32_t cp = 0; cp <= 0x10FFFF; cp = cp == 0xD7FF ? 0xE000 : cp + 1) {
    const std::string text = Utf8Of(cp);
    // Mismatches are printed while the count is below ten; the check after the loop still fails
    // for the rest.
    if (Utf8ToCp932(text) != model(text) && ++differences < 10)
      ADD_FAILURE() << "code point " << static_cast<uint32_t>(cp);
  }
  EXPECT_EQ(differences, 0);
}

// Broken UTF-8: every two-byte pattern, three-byte patterns around the
// overlong and surrogate edges, truncated sequences, bytes that start
// nothing.
TEST(Cp932Table, WritesBrokenUtf8AsIconvDoes) {
  TIconvModel model("CP932", "UTF-8", Utf8Length);
  ASSERT_TRUE(model.Ready());
  int differences = 0;
  auto check = [&](const std::string& text) {
    if (Utf8ToCp932(text) != model(text) && ++differences < 10) ADD_FAILURE() << "text of " << text.size();
  };
  for (int a = 0; a < 256; ++a) {
    check(Bytes({a}));
    for (int b = 0; b < 256; ++b) {
      check(Bytes({a, b}));
      // The x shows whether a broken sequence swallows the character after it.
      check(Bytes({a, b, 'x'}));
    }
  }
  for (int a = 0xE0; a < 0x100; ++a)
    for (int b = 0x70; b < 0xD0; ++b)
      for (int c : {0x41, 0x80, 0x9F, 0xBF, 0xC0}) {
        // The second byte runs across both ends of 0x80 to 0xBF, which covers overlong forms after
        // E0 and surrogates after ED. The fourth byte completes sequences whose lead claims four.
        check(Bytes({a, b, c}));
        check(Bytes({a, b, c, 0x80}));
      }
  EXPECT_EQ(differences, 0);
}

// Texts that mix ASCII, half-width kana, pairs and stray bytes, both ways.
TEST(Cp932Table, ConvertsRandomTextsAsIconvDoes) {
  TIconvModel toUtf8("UTF-8", "CP932", Cp932Length), toCp932("CP932", "UTF-8", Utf8Length);
  ASSERT_TRUE(toUtf8.Ready() && toCp932.Ready());
  std::mt19937 random(932);
  std::uniform_int_distribution<int> length(0, 40), byte(0, 255), kind(0, 3);
  for (int n = 0; n < 20000; ++n) {
    std::string cp932;
    for (int k = length(random); k > 0; --k) {
      const int b = byte(random);
      // About a quarter of the characters become lower-case letters; the others take any byte
      // value, so pairs, kana and stray bytes occur by chance.
      cp932 += static_cast<char>(kind(random) == 0 ? 'a' + b % 26 : b);
    }
    ASSERT_EQ(Cp932ToUtf8(cp932), toUtf8(cp932)) << n;
    const std::string utf8 = toUtf8(cp932);
    ASSERT_EQ(Utf8ToCp932(utf8), toCp932(utf8)) << n;
    // Reads the CP932 bytes as if they were UTF-8, which gives mostly broken input of random
    // shape.
    ASSERT_EQ(Utf8ToCp932(cp932), toCp932(cp932)) << n;
  }
}

}  // namespace
