// The exchange-file reader on whole files: any bytes are read to the end,
// the same way each time after a reset, and a second read without a reset
// (which goes on in the first read's context) keeps every table in shape.
#include <cstdint>

#include "FuzzSupport.h"
#include "JwwGaibu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = ScratchDir() / "JWC_TEMP.TXT";
  WriteScratch(path, data, size);
  JwwInit();
  FUZZ_CHECK(JwwReadFile(path));
  const size_t entities = Jww.EntOrder.size();
  const size_t lines = Jww.EntLines.size();
  JwwInit();
  FUZZ_CHECK(JwwReadFile(path));
  FUZZ_CHECK(Jww.EntOrder.size() == entities && Jww.EntLines.size() == lines);
  FUZZ_CHECK(JwwReadFile(path));
  FUZZ_CHECK(Jww.EntOrder.size() >= entities);
  for (const auto& order : Jww.EntOrder) FUZZ_CHECK(order.Kind >= 1 && order.Kind <= 15);
  FUZZ_CHECK(Jww.LgNames.size() == 16 && Jww.LyNames.size() == 256 && Jww.HpPoints.size() == 100);
  FUZZ_CHECK(!Jww.HpPoints[0].Used);
  FUZZ_CHECK(Jww.CurLg >= 0 && Jww.CurLg <= 15 && Jww.CurLy >= 0 && Jww.CurLy <= 15);
  JwwDone();
  return 0;
}
