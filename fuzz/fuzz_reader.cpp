// The exchange-file reader on whole files: any bytes are read to the end,
// into the same state as the plain way gives (the lines one by one, split
// byte by byte), also placed across the border of the reader's first block;
// the same way each time after a reset, and a second read without a reset
// (which goes on in the first read's context) keeps every table in shape.
#include <array>
#include <cstdint>
#include <string>

#include "../tests/JwwStateText.h"
#include "FileIO.h"
#include "FuzzSupport.h"
#include "JwwGaibu.h"
#include "JwwReader.h"

namespace {

constexpr size_t Block = size_t{256} << 10;

std::string PlainState(const std::filesystem::path& path) {
  JwwInit();
  TLineReader reader(path, TLoneCr::Dropped);
  std::string_view line;
  while (reader.Next(line) && (line.empty() || line[0] != '\x1A')) JwwParseLine(line);
  return rv52test::StateText();
}

bool ReadsAsPlain(const std::filesystem::path& path) {
  const std::string plain = PlainState(path);
  JwwInit();
  return JwwReadFile(path) && rv52test::StateText() == plain;
}

// Odd first bytes put the input across the first block's border, up to
// 127 bytes into it, after one line that fills the block up to there.
std::string Placed(const uint8_t* data, size_t size) {
  std::string bytes;
  if (size > 0 && data[0] % 2 == 1) {
    const size_t into = data[0] / 2;
    bytes.assign(Block - into - 2, 'z');
    bytes += "\r\n";
  }
  bytes.append(reinterpret_cast<const char*>(data), size);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = ScratchDir() / "JWC_TEMP.TXT";
  const std::string placed = Placed(data, size);
  WriteScratch(path, reinterpret_cast<const uint8_t*>(placed.data()), placed.size());
  FUZZ_CHECK(ReadsAsPlain(path));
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
