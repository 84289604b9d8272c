// The terminal's character set, from the locale.
#include <langinfo.h>

#include <clocale>
#include <cwchar>
#include <string_view>

#include "Terminal.h"

namespace {

bool CodesetIs(std::string_view name) { return name == nl_langinfo(CODESET); }

// The C and POSIX locales name no character set of their own: their
// codeset is plain ASCII.
bool LocaleHasNoCharset() { return CodesetIs("ANSI_X3.4-1968") || CodesetIs("ASCII") || CodesetIs("US-ASCII"); }

int DecodeLocaleChar(std::string_view bytes, char32_t& c) {
  std::mbstate_t state{};
  wchar_t wc = 0;
  const size_t length = std::mbrtowc(&wc, bytes.data(), bytes.size(), &state);
  if (length == static_cast<size_t>(-2)) return 0;
  if (length == static_cast<size_t>(-1)) return -1;
  c = static_cast<char32_t>(wc);
  return length == 0 ? 1 : static_cast<int>(length);
}

}  // namespace

void SetTerminalLocale() {
  std::setlocale(LC_CTYPE, "");
  if (!LocaleHasNoCharset()) return;
  // Started with no locale (over ssh, in a container, from a launcher):
  // terminals send and show UTF-8 today, as other terminal programs assume.
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) != nullptr) return;
}

TCharDecoder TerminalCharDecoder() {
  return CodesetIs("UTF-8") || LocaleHasNoCharset() ? DecodeUtf8 : DecodeLocaleChar;
}
