// The exchange-file reader on whole files: any bytes are read to the end,
// the same way each time after a reset, and a second read without a reset
// (which goes on in the first read's context) keeps every table in shape;
// worker threads taking small chunks apart ahead leave the same state.
#include <array>
#include <cstdint>

#include "../tests/JwwStateText.h"
#include "FuzzSupport.h"
#include "JwwGaibu.h"

namespace {

// Chunks of a few bytes put line ends, lone CRs and the Ctrl-Z line at a
// chunk's border; the first bytes pick the chunk size and the workers.
bool ThreadedReadAgrees(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  JwwInit();
  if (!JwwReadFile(path, {64 * 1024, 0})) return false;
  const std::string alone = rv52test::StateText();
  const size_t chunkBytes = 1 + (size > 0 ? data[0] % 97 : 0);
  const int workers = 1 + (size > 1 ? data[1] % 3 : 0);
  JwwInit();
  return JwwReadFile(path, {chunkBytes, workers}) && rv52test::StateText() == alone;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = ScratchDir() / "JWC_TEMP.TXT";
  WriteScratch(path, data, size);
  FUZZ_CHECK(ThreadedReadAgrees(path, data, size));
  JwwInit();
  FUZZ_CHECK(JwwReadFile(path));
  const size_t entities = Jww.EntOrder.size();
  const size_t lines = Jww.EntLines.size();
  JwwInit();
  FUZZ_CHECK(JwwReadFile(path));
  FUZZ_CHECK(Jww.EntOrder.size() == entities && Jww.EntLines.size() == lines);
  FUZZ_CHECK(JwwReadFile(path));
  FUZZ_CHECK(Jww.EntOrder.size() >= entities);
  // The order list names each element of each table once, in table order;
  // random access agrees with the walk.
  std::array<int32_t, 16> seen{};
  size_t i = 0;
  for (const TJwwOrder order : Jww.EntOrder) {
    FUZZ_CHECK(order.Kind >= 1 && order.Kind <= 15);
    FUZZ_CHECK(order.Index == seen[static_cast<size_t>(order.Kind)]++);
    if (i % 997 == 0) FUZZ_CHECK(Jww.EntOrder[i].Kind == order.Kind && Jww.EntOrder[i].Index == order.Index);
    ++i;
  }
  const size_t sizes[] = {0,
                          Jww.EntLines.size(),
                          Jww.EntCircles.size(),
                          Jww.EntArcs.size(),
                          Jww.EntTexts.size(),
                          Jww.EntPoints.size(),
                          Jww.EntMarkers.size(),
                          Jww.EntDims.size(),
                          Jww.EntBlocks.size(),
                          Jww.EntSl4.size(),
                          Jww.EntSl6.size(),
                          Jww.EntSl8.size(),
                          Jww.EntSc.size(),
                          Jww.EntSe.size(),
                          Jww.EntSo.size(),
                          Jww.EntSg.size()};
  for (size_t kind = 1; kind < 16; ++kind) FUZZ_CHECK(static_cast<size_t>(seen[kind]) == sizes[kind]);
  FUZZ_CHECK(Jww.LgNames.size() == 16 && Jww.LyNames.size() == 256 && Jww.HpPoints.size() == 100);
  FUZZ_CHECK(!Jww.HpPoints[0].Used);
  FUZZ_CHECK(Jww.CurLg >= 0 && Jww.CurLg <= 15 && Jww.CurLy >= 0 && Jww.CurLy <= 15);
  JwwDone();
  return 0;
}
