// The lenient conversions and blank stripping: no read past the text, a
// finite result always, and the general format read back unchanged.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "MyFunc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)TextToInt(text);
  FUZZ_CHECK(std::isfinite(TextToFloat(text)));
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
