// Terminal input: however the bytes are split over reads the same keys come
// out, every key takes at least one byte, a typed character is a character
// one can type, and the pause leaves nothing pending. The typed text then
// goes through the checks an entry passes before it reaches the form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "TermKeys.h"
#include "TermText.h"

namespace {

std::vector<TKeyEvent> DecodeInChunks(std::string_view bytes, size_t chunk) {
  TTermKeys decoder;
  std::vector<TKeyEvent> keys;
  for (size_t at = 0; at < bytes.size(); at += chunk) decoder.Feed(bytes.substr(at, chunk), keys);
  decoder.Flush(keys);
  FUZZ_CHECK(!decoder.Pending());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 7 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<TKeyEvent> whole = DecodeInChunks(bytes, bytes.size() + 1);
  FUZZ_CHECK(DecodeInChunks(bytes, 1) == whole);
  FUZZ_CHECK(DecodeInChunks(bytes, chunk) == whole);
  FUZZ_CHECK(whole.size() <= bytes.size());
  std::wstring typed;
  for (const TKeyEvent& key : whole) {
    if (key.kind == TKeyKind::Char) {
      FUZZ_CHECK(key.code >= 0x20 && !(key.code >= 0x7F && key.code <= 0x9F));
      FUZZ_CHECK(key.code <= 0x10FFFF && !(key.code >= 0xD800 && key.code <= 0xDFFF));
      typed += static_cast<wchar_t>(key.code);
    } else if (key.kind == TKeyKind::Unreadable) {
      typed += UnreadableMark;
    }
  }
  if (UntakableReason(typed) == nullptr) FUZZ_CHECK(WideFromCp932(Cp932FromWide(typed)).size() == typed.size());
  return 0;
}
