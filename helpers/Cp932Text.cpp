#include "Cp932Text.h"

#include <algorithm>

#include "Cp932Table.h"
#include "Utf8.h"

namespace {

// Length of the UTF-8 sequence starting at text[i] when it is well formed,
// else 1, so that one "?" replaces one broken or unmappable character.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  size_t length = c < 0x80 ? 1 : c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (c >= 0xF8) length = 1;
  if (i + length > text.size()) return 1;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return length;
}

// The code point of a sequence of that length, or no character when it is
// a byte that starts nothing, an overlong form, a surrogate or beyond
// U+10FFFF: those are not UTF-8 and become "?" like unmappable ones.
char32_t Utf8CodePoint(std::string_view text, size_t i, size_t length) {
  const auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
  if (length == 1) return byte(0) < 0x80 ? byte(0) : Cp932NoCharacter;
  static constexpr char32_t leadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
  static constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t cp = byte(0) & leadMask[length];
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
  const bool valid = cp >= lowest[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  return valid ? cp : Cp932NoCharacter;
}

char16_t Cp932PairToUnicode(unsigned char lead, unsigned char trail) {
  if (trail < Cp932FirstTrail || trail > Cp932LastTrail) return Cp932NoCharacter;
  return Cp932DoubleToUnicode[Cp932LeadIndex(lead) * Cp932Trails + (trail - Cp932FirstTrail)];
}

bool IsLanguageTag(char32_t cp) { return cp >= 0xE0000 && cp <= 0xE007F; }

// Appends the code of cp, or "?" when it has none; a language tag is
// invisible and always dropped.
void AppendCp932(std::string& out, char32_t cp) {
  if (IsLanguageTag(cp)) return;
  const int32_t code = Cp932CodeOf(cp);
  if (code < 0) {
    out += '?';
    return;
  }
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// The wide characters one after another as code points: a surrogate pair
// of UTF-16 is one, a lone surrogate is no character.
template <typename Visit>
void ForEachWideCharacter(std::wstring_view text, Visit visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      const bool high = c >= 0xD800 && c <= 0xDBFF;
      const char32_t next = i + 1 < text.size() ? static_cast<char32_t>(text[i + 1]) : 0;
      if (high && next >= 0xDC00 && next <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = Cp932NoCharacter;
    visit(c);
  }
}

void AppendWide(std::wstring& out, char32_t cp) {
  if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
    out += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
    out += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    out += static_cast<wchar_t>(cp);
  }
}

// The characters of CP932 text one after another, no character as
// Cp932NoCharacter. A lead byte with a byte after it is a pair even when
// the pair is no character: it then stands for both bytes.
template <typename Visit>
void ForEachCp932Character(std::string_view text, Visit visit) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0, size = text.size(); i < size; ++i) {
    char16_t cp = Cp932SingleToUnicode[bytes[i]];
    if (IsCp932Lead(bytes[i])) cp = i + 1 < size ? Cp932PairToUnicode(bytes[i], bytes[i + 1]) : Cp932NoCharacter;
    if (IsCp932Lead(bytes[i]) && i + 1 < size) ++i;
    visit(cp);
  }
}

}  // namespace

int32_t Cp932CodeOf(char32_t c) {
  const TCp932Pair* const end = Cp932FromUnicode + Cp932Characters;
  const TCp932Pair* const at =
      std::lower_bound(Cp932FromUnicode, end, c, [](const TCp932Pair& p, char32_t u) { return p.Unicode < u; });
  return at != end && at->Unicode == c ? at->Code : -1;
}

std::string Cp932ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  ForEachCp932Character(text, [&](char16_t cp) {
    if (cp == Cp932NoCharacter)
      out += '?';
    else
      AppendUtf8(out, cp);
  });
  return out;
}

std::string Utf8ToCp932(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0, length = 0; i < text.size(); i += length) {
    length = Utf8SequenceLength(text, i);
    AppendCp932(out, Utf8CodePoint(text, i, length));
  }
  return out;
}

std::wstring Cp932ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  ForEachCp932Character(text, [&](char16_t cp) { AppendWide(out, cp == Cp932NoCharacter ? U'?' : cp); });
  return out;
}

std::string WideToCp932(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  ForEachWideCharacter(text, [&](char32_t cp) { AppendCp932(out, cp); });
  return out;
}

bool FitsCp932(std::wstring_view text) {
  bool fits = true;
  ForEachWideCharacter(text, [&](char32_t cp) { fits = fits && Cp932CodeOf(cp) >= 0; });
  return fits;
}
