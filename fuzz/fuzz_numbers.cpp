// The conversions and blank stripping: no read past the text, a finite
// result always, the strict parse and the lenient one agree, the value
// from_chars gives wherever from_chars takes the whole text, and the general
// format read back unchanged.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "MyFunc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)TextToInt(text);
  const double read = TextToFloat(text);
  FUZZ_CHECK(std::isfinite(read));
  double strict = -1;
  if (ParseReal(text, strict))
    FUZZ_CHECK(std::memcmp(&read, &strict, sizeof read) == 0);
  else
    FUZZ_CHECK(read == 0 && strict == -1);
  // A text that starts with a digit or minus-digit and that from_chars takes
  // whole and in range is a number of the syntax: the same double, bit for bit.
  const size_t digitAt = size > 0 && text[0] == '-' ? 1 : 0;
  if (digitAt < size && text[digitAt] >= '0' && text[digitAt] <= '9') {
    double expected = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + size, expected);
    if (error == std::errc() && end == text.data() + size) FUZZ_CHECK(std::memcmp(&read, &expected, sizeof read) == 0);
  }
  // The short decimals read from a buffer with bytes before the text: the
  // same answer as from the text alone, and then ParseReal's value.
  std::string buffer(16, '7');
  buffer.append(text);
  double alone = -1, inBuffer = -1;
  const bool isShort = ParseShortDecimal(text, alone);
  FUZZ_CHECK(ParseShortDecimalInBuffer(std::string_view(buffer).substr(16), inBuffer) == isShort);
  if (isShort)
    FUZZ_CHECK(std::memcmp(&alone, &inBuffer, sizeof alone) == 0 && std::memcmp(&alone, &read, sizeof read) == 0);
  const std::string stripped = StripBlanks(text);
  FUZZ_CHECK(stripped.size() <= text.size());
  FUZZ_CHECK(StripBlanks(stripped) == stripped);

  if (size >= 8) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) {
      const std::string written = FloatToText(value);
      const double back = TextToFloat(written);
      // Rounding to 15 digits may lift the largest doubles past the range.
      if (!(back == 0 && written != "0"))
        FUZZ_CHECK(FloatToText(back) == written);
      else
        FUZZ_CHECK(std::fabs(value) > 1.7976931348623e308);
    }
  }
  return 0;
}
