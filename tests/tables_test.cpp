// The compact entity tables give back every record bit for bit, and the
// order list the kinds and indices of a plain list, on random contents.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "JwwGaibu.h"
#include "JwwReader.h"
#include "NumText.h"
#include "TestUtil.h"

namespace {

class CompactTables : public ::testing::Test {
 protected:
  void SetUp() override { JwwInit(); }
  void TearDown() override { JwwInit(); }

  std::mt19937_64 random{14};

  // Any bit pattern: NaNs with payloads, infinities, negative zero.
  double AnyDouble() {
    if (random() % 4 == 0) return std::bit_cast<double>(random());
    return static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) / 1000;
  }
  int32_t AnyInt() { return random() % 3 == 0 ? static_cast<int32_t>(random()) : static_cast<int32_t>(random() % 8); }
  // Few distinct blocks, as in a drawing, now and then a new one.
  TJwwAttr AnyAttr() {
    return TJwwAttr{AnyInt(), AnyInt() & 15, AnyInt() & 15, AnyInt(), AnyInt(), AnyInt(), AnyInt() & 1};
  }
  std::string AnyText() {
    std::string text(random() % 3 == 0 ? random() % 300 : random() % 12, '\0');
    for (char& c : text) c = static_cast<char>(random());
    return text;
  }
  template <typename T>
  T AnyPlain() {
    T record{};
    record.Attr = AnyAttr();
    std::vector<uint64_t> bits((sizeof(T) - sizeof(TJwwAttr)) / 8 + 1);
    for (auto& b : bits) b = std::bit_cast<uint64_t>(AnyDouble());
    std::memcpy(reinterpret_cast<char*>(&record) + sizeof(TJwwAttr), bits.data(), sizeof(T) - sizeof(TJwwAttr));
    return record;
  }
  // Sizes as few as in a drawing, -0 and NaNs among them, so that styles
  // are shared and must still keep every bit.
  double AnySize() {
    static const double sizes[] = {2.5, 0.0, -0.0, std::bit_cast<double>(uint64_t{0x7FF8000000000001}),
                                   std::bit_cast<double>(uint64_t{0x7FF8000000000002})};
    return sizes[random() % 5];
  }
  TJwwEntText AnyEntText() {
    TJwwEntText t;
    t.Attr = AnyAttr();
    t.Kind = AnyInt(), t.Cc = AnyInt() & 1, t.Cn = random() % 8 ? 1 : AnyInt();
    t.Width = AnySize(), t.Height = AnySize(), t.Spacing = random() % 8 ? AnySize() : AnyDouble();
    for (double& v : t.Values) v = AnyDouble();
    t.FontName = random() % 8 ? JwwDefaultFont : AnyText();
    t.Text = AnyText();
    return t;
  }
};

template <typename T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool Same(const TJwwEntText& a, const TJwwEntText& b) {
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  return SameBytes(a.Attr, b.Attr) && a.Kind == b.Kind && a.Cc == b.Cc && a.Cn == b.Cn &&
         bits(a.Width) == bits(b.Width) && bits(a.Height) == bits(b.Height) && bits(a.Spacing) == bits(b.Spacing) &&
         SameBytes(a.Values, b.Values) && a.FontName == b.FontName && a.Text == b.Text;
}

template <typename T>
void ExpectPlainRoundTrip(TJwwEntityTable<T>& table, const std::vector<T>& records) {
  for (const T& r : records) table.Append(r, Jww.Stores);
  ASSERT_EQ(table.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) ASSERT_TRUE(SameBytes(table[i], records[i])) << i;
}

TEST_F(CompactTables, PlainRecordsComeBackBitForBit) {
  std::vector<TJwwEntLine> lines;
  std::vector<TJwwEntArc> arcs;
  std::vector<TJwwEntMarker> markers;
  std::vector<TJwwEntSc> scs;
  for (int i = 0; i < 5000; ++i) {
    lines.push_back(AnyPlain<TJwwEntLine>());
    arcs.push_back(AnyPlain<TJwwEntArc>());
    markers.push_back(AnyPlain<TJwwEntMarker>());
    scs.push_back(AnyPlain<TJwwEntSc>());
  }
  ExpectPlainRoundTrip(Jww.EntLines, lines);
  ExpectPlainRoundTrip(Jww.EntArcs, arcs);
  ExpectPlainRoundTrip(Jww.EntMarkers, markers);
  ExpectPlainRoundTrip(Jww.EntSe, scs);
  size_t seen = 0;
  for (const TJwwEntLine& line : Jww.EntLines) EXPECT_TRUE(SameBytes(line, lines[seen++]));
  EXPECT_EQ(seen, lines.size());
}

// More distinct blocks than the pool hashes, old ones coming back after
// them: each entity still reads back its own.
TEST_F(CompactTables, AttributeBlocksBeyondTheHashedOnesComeBack) {
  const size_t distinct = TJwwPool<TJwwAttr, JwwHash>::HashedValues + 5000;
  std::vector<TJwwEntPoint> points;
  for (size_t i = 0; i < distinct + 20000; ++i) {
    TJwwEntPoint p{};
    const auto n = static_cast<int32_t>(i < distinct ? i : random() % distinct);
    p.Attr = TJwwAttr{n, n & 15, 3, 1, 1, 0, static_cast<int32_t>(i & 1)};
    p.X = static_cast<double>(i);
    points.push_back(p);
  }
  ExpectPlainRoundTrip(Jww.EntPoints, points);
}

// Blocks whose fields lie on either side of every power of two, so that
// each field is now small enough to share a key with the others and now
// not: each distinct block keeps the number of its first lookup.
TEST_F(CompactTables, AttributeBlocksOnBothSidesOfEveryWidthKeepTheirNumbers) {
  std::vector<int32_t> edges = {0, 1, 2, 3, -1, INT32_MIN};
  for (int b = 1; b < 31; ++b) edges.insert(edges.end(), {(1 << b) - 1, 1 << b});
  edges.push_back(INT32_MAX);
  auto field = [&] { return random() % 2 ? static_cast<int32_t>(random() % 4) : edges[random() % edges.size()]; };
  std::vector<TJwwAttr> blocks;
  for (int i = 0; i < 6000; ++i)
    blocks.push_back(TJwwAttr{field(), field(), field(), field(), field(), field(), field()});
  TJwwPool<TJwwAttr, JwwHash, JwwKey> pool;
  std::map<std::array<int32_t, 7>, uint32_t> first;
  for (int i = 0; i < 60000; ++i) {
    const TJwwAttr& block = blocks[random() % blocks.size()];
    const auto fields = std::bit_cast<std::array<int32_t, 7>>(block);
    const uint32_t expected = first.emplace(fields, static_cast<uint32_t>(first.size())).first->second;
    ASSERT_EQ(pool.Intern(block), expected) << i;
    ASSERT_TRUE(SameBytes(pool[expected], block)) << i;
  }
  EXPECT_EQ(pool.size(), first.size());
}

// The empty block, and blocks that differ from it in one field by a value that
// just fits the field's bits in a key or just misses them. A field let one
// bit wider would reach into the field before it (1 << width there reads as
// 1 in the one before, as the top field's reads as no value at all), one cut
// to its width would take the bit above, -1 or INT32_MIN for a smaller value.
// No two blocks share a key, and in a pool each keeps a number of its own.
TEST_F(CompactTables, AttributeBlocksThatJustMissTheirKeyWidthsStayApart) {
  struct TCase {
    int field;  // HpNo, Lg, Ly, Lc, Lt, Lw, ZFlags
    int32_t value;
  };
  const TCase cases[] = {
      {0, 0},  {0, 1},   {0, 127},  {0, 128},  {0, 129},       {0, -1},   {0, INT32_MIN}, {0, INT32_MAX}, {1, 1},
      {1, 15}, {1, 16},  {1, 0x11}, {1, -1},   {1, INT32_MIN}, {2, 1},    {2, 15},        {2, 16},        {2, -16},
      {3, 1},  {3, 511}, {3, 512},  {3, 1023}, {3, -1},        {3, -512}, {4, 1},         {4, 63},        {4, 64},
      {4, -1}, {5, 1},   {5, 4095}, {5, 4096}, {5, 4097},      {5, -1},   {5, INT32_MIN}, {6, 1},         {6, 31},
      {6, 32}, {6, 33},  {6, -1},   {6, -32},  {6, INT32_MAX},
  };
  std::vector<TJwwAttr> blocks;
  for (const TCase& c : cases) {
    std::array<int32_t, 7> fields{};
    fields[static_cast<size_t>(c.field)] = c.value;
    blocks.push_back(std::bit_cast<TJwwAttr>(fields));
  }
  for (size_t a = 0; a < blocks.size(); ++a) {
    const uint64_t key = JwwKey(blocks[a]);
    if (key == JwwUnkeyed) continue;
    for (size_t b = 0; b < a; ++b) EXPECT_NE(key, JwwKey(blocks[b])) << a << " and " << b;
  }
  TJwwPool<TJwwAttr, JwwHash, JwwKey> pool;
  for (uint32_t n = 0; n < blocks.size(); ++n) ASSERT_EQ(pool.Intern(blocks[n]), n) << n;
  for (uint32_t n = static_cast<uint32_t>(blocks.size()); n-- > 0;) {
    EXPECT_EQ(pool.Intern(blocks[n]), n) << n;
    EXPECT_TRUE(SameBytes(pool[n], blocks[n])) << n;
  }
  EXPECT_EQ(pool.size(), blocks.size());
}

TEST_F(CompactTables, TextsBlocksAndDimensionsComeBackWhole) {
  std::vector<TJwwEntText> texts;
  std::vector<TJwwEntBlk> blocks;
  std::vector<TJwwEntDim> dims;
  for (int i = 0; i < 5000; ++i) {
    texts.push_back(AnyEntText());
    blocks.push_back(TJwwEntBlk{AnyAttr(), AnyDouble(), AnyDouble(), AnyText()});
    dims.push_back(TJwwEntDim{AnyAttr(), AnyPlain<TJwwEntLine>(), AnyEntText()});
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    Jww.EntTexts.Append(texts[i], Jww.Stores);
    Jww.EntBlocks.Append(blocks[i], Jww.Stores);
    Jww.EntDims.Append(dims[i], Jww.Stores);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(Same(Jww.EntTexts[i], texts[i])) << i;
    const TJwwEntBlk b = Jww.EntBlocks[i];
    ASSERT_TRUE(SameBytes(b.Attr, blocks[i].Attr) && SameBytes(b.X, blocks[i].X) && SameBytes(b.Y, blocks[i].Y) &&
                b.Name == blocks[i].Name)
        << i;
    const TJwwEntDim d = Jww.EntDims[i];
    ASSERT_TRUE(SameBytes(d.Attr, dims[i].Attr) && SameBytes(d.Line, dims[i].Line) && Same(d.DimText, dims[i].DimText))
        << i;
  }
}

// A line's numbers kept as digits and decimals, or beside the line when
// they do not fit: each comes back as the bits ParseReal gives its text,
// read by the whole-file reader, by the line rules, appended as a record
// and taken by a dimension.
TEST_F(CompactTables, LineNumbersComeBackAsTheirTextsRead) {
  const char* const numbers[] = {
      "0",
      "-0",
      "-0.000",
      "0.000",
      "7",
      "-7.5",
      "12.50",
      "-1234.5678",
      ".5",
      "-.5",
      "5.",
      "2147483647",
      "-2147483647",
      "2147483648",
      "-2147483648",
      "214748364.7",
      "0.1",
      "0.30000000000",
      "0.00000000000001",
      "0.000000000000001",
      "1e5",
      "9007199254740992",
      "123456789012.5",
      "1E-320",
      "99999999999999.9",
      // Digits on either side of 32 bits, with and without a point.
      "4294967295",
      "4294967296",
      "-4294967296",
      "429496729.5",
      "429496729.6",
      ".4294967296",
      ".000004294967295",
      "0000004294967295",
      "0000004294967296",
      // Many leading zeros, and the shortest texts of the shape.
      "0000000000000012",
      "00000000000000012",
      "-000000000000000",
      "0.",
      "-0.",
      "9007199254740993",
      ".000000000000001",
  };
  std::string file;
  std::vector<double> expected;
  const size_t count = std::size(numbers);
  for (size_t i = 0; i < count; ++i) {
    for (size_t k = 0; k < 4; ++k) {
      const char* text = numbers[(i + k * 7) % count];
      file += std::string(k ? " " : "") + text;
      double value = 0;
      ASSERT_TRUE(ParseReal(text, value)) << text;
      expected.push_back(value);
    }
    file += "\r\n";
  }
  auto expectLines = [&](const std::string& how) {
    ASSERT_EQ(Jww.EntLines.size(), count) << how;
    for (size_t i = 0; i < count; ++i) {
      const TJwwEntLine line = Jww.EntLines[i];
      const double got[] = {line.X1, line.Y1, line.X2, line.Y2};
      for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(std::bit_cast<uint64_t>(got[k]), std::bit_cast<uint64_t>(expected[4 * i + k]))
            << how << ": " << numbers[(i + k * 7) % count];
    }
  };
  TempDir dir;
  WriteBytes(dir / "JWC_TEMP.TXT", file);
  ASSERT_TRUE(JwwReadFile(dir / "JWC_TEMP.TXT"));
  expectLines("read as a file");
  std::vector<TJwwEntLine> read;
  for (const TJwwEntLine& line : Jww.EntLines) read.push_back(line);
  JwwInit();
  for (size_t i = 0; i < count; ++i) {
    std::string line;
    for (size_t k = 0; k < 4; ++k) line += std::string(k ? " " : "") + numbers[(i + k * 7) % count];
    JwwParseLine(line);
  }
  expectLines("read line by line");
  JwwInit();
  for (const TJwwEntLine& line : read) Jww.EntLines.Append(line, Jww.Stores);
  expectLines("appended");
  // Each line as the one a dimension takes; its line appended as a record,
  // which keeps every bit as the pass before shows.
  std::string dims;
  for (size_t i = 0, end = 0; i < count; ++i) {
    const size_t lineEnd = file.find('\n', end);
    dims += "msg\r\n" + file.substr(end, lineEnd + 1 - end) + "cs 1 2 3 4 \"x\r\n";
    end = lineEnd + 1;
  }
  WriteBytes(dir / "JWC_TEMP.TXT", dims);
  JwwInit();
  ASSERT_TRUE(JwwReadFile(dir / "JWC_TEMP.TXT"));
  ASSERT_EQ(Jww.EntDims.size(), count);
  for (const TJwwEntDim& dim : Jww.EntDims) Jww.EntLines.Append(dim.Line, Jww.Stores);
  expectLines("read as a dimension's line");
}

// Random short decimals of every length and point position, read as a
// file: each line's numbers are the bits ParseReal gives their texts.
TEST_F(CompactTables, RandomLineNumbersComeBackAsParseRealReadsThem) {
  auto number = [&] {
    std::string text = random() % 2 ? "-" : "";
    const size_t digits = 1 + random() % 16;
    for (size_t k = 0; k < digits; ++k) text += static_cast<char>('0' + random() % 10);
    if (random() % 4 != 0) text.insert(text.size() - random() % (digits + 1), ".");
    return text;
  };
  std::string file;
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) {
    for (int k = 0; k < 4; ++k) {
      texts.push_back(number());
      file += (k ? " " : "") + texts.back();
    }
    file += "\r\n";
  }
  TempDir dir;
  WriteBytes(dir / "JWC_TEMP.TXT", file);
  ASSERT_TRUE(JwwReadFile(dir / "JWC_TEMP.TXT"));
  ASSERT_EQ(Jww.EntLines.size(), texts.size() / 4);
  for (size_t i = 0; i < Jww.EntLines.size(); ++i) {
    const TJwwEntLine line = Jww.EntLines[i];
    const double got[] = {line.X1, line.Y1, line.X2, line.Y2};
    for (size_t k = 0; k < 4; ++k) {
      double expected = 0;
      ASSERT_TRUE(ParseReal(texts[4 * i + k], expected)) << texts[4 * i + k];
      ASSERT_EQ(std::bit_cast<uint64_t>(got[k]), std::bit_cast<uint64_t>(expected)) << texts[4 * i + k];
    }
  }
}

TEST_F(CompactTables, OrderListCountsLikeAPlainList) {
  std::vector<TJwwOrder> model;
  std::array<int32_t, 16> counts{};
  for (int i = 0; i < 20000; ++i) {
    const int32_t kind = random() % 5 == 0 ? 1 + static_cast<int32_t>(random() % 15) : 1;
    model.push_back(TJwwOrder{kind, counts[static_cast<size_t>(kind)]++});
    Jww.EntOrder.Append(kind);
  }
  ASSERT_EQ(Jww.EntOrder.size(), model.size());
  size_t i = 0;
  for (const TJwwOrder o : Jww.EntOrder) {
    ASSERT_TRUE(o.Kind == model[i].Kind && o.Index == model[i].Index) << i;
    ++i;
  }
  for (size_t k : {size_t{0}, size_t{4095}, size_t{4096}, size_t{12345}, model.size() - 1}) {
    EXPECT_EQ(Jww.EntOrder[k].Kind, model[k].Kind);
    EXPECT_EQ(Jww.EntOrder[k].Index, model[k].Index);
  }
  EXPECT_EQ(Jww.EntOrder.back().Index, model.back().Index);
  EXPECT_THROW(Jww.EntOrder.at(model.size()), std::out_of_range);
}

TEST_F(CompactTables, DoneReleasesEveryTable) {
  JwwParseLine("ci 1 2 3");
  JwwParseLine("ch 1 2 3 4 text");
  JwwParseLine("1 2 3 4");
  JwwDone();
  EXPECT_TRUE(Jww.EntOrder.empty() && Jww.EntCircles.empty() && Jww.EntTexts.empty() && Jww.EntLines.empty());
  EXPECT_EQ(Jww.Stores.Attrs.size(), 0u);
  EXPECT_EQ(Jww.Stores.TextStyles.size(), 0u);
}

}  // namespace
