// A run over arbitrary state and log files: show, the start-up timer and a
// close, whatever the files hold. The input is split at its first 0xFF 0xFE
// pair into the state file's and the log file's bytes.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "JwwGaibu.h"
#include "Unit1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t cut = bytes.find("\xFF\xFE");
  const std::string_view state = bytes.substr(0, cut);
  const std::string_view log = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 2);
  const auto dir = ScratchDir();
  WriteScratch(dir / "rv52.dat", reinterpret_cast<const uint8_t*>(state.data()), state.size());
  WriteScratch(dir / "rv52.txt", reinterpret_cast<const uint8_t*>(log.data()), log.size());
  std::filesystem::remove(dir / "JWC_TEMP.TXT");
  TForm1 form(dir / "rv52");
  form.FormShow();
  form.Timer1Timer();
  if (!form.Closed) form.Close();
  FUZZ_CHECK(form.Closed);
  FUZZ_CHECK(std::filesystem::exists(dir / "JWC_TEMP.TXT"));
  return 0;
}
