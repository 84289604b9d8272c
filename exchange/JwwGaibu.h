// The exchange with the host CAD program: the one exchange state, the reader
// of the host's exchange file, the entity tables it fills, and the output
// records written back at close.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform.h"

struct TJwwTextSize {
  double Width = 0;
  double Height = 0;
  double Spacing = 0;
  int32_t Color = 0;
};

struct TJwwHp {
  bool Used = false;
  double X = 0;
  double Y = 0;
  int32_t Kind = 0;  // 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

// ---- Entity tables -------------------------------------------------------

struct TJwwAttr {
  int32_t HpNo = 0;
  int32_t Lg = 0;
  int32_t Ly = 0;
  int32_t Lc = 0;
  int32_t Lt = 0;
  int32_t Lw = 0;
  int32_t ZFlags = 0;
};

struct TJwwOrder {
  int32_t Kind = 0;   // entity kind 1-15
  int32_t Index = 0;  // position in that kind's table
};

struct TJwwEntLine {
  TJwwAttr Attr;
  int32_t PlNo = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TJwwEntCircle {
  TJwwAttr Attr;
  double X = 0, Y = 0, Radius = 0;
};

struct TJwwEntArc {
  TJwwAttr Attr;
  double X = 0, Y = 0, Radius = 0, StartAngle = 0, EndAngle = 0, Flatness = 0, Tilt = 0;
};

struct TJwwEntText {
  TJwwAttr Attr;
  int32_t Kind = 0;
  int32_t Cc = 0;
  int32_t Cn = 0;
  double Width = 0, Height = 0, Spacing = 0;
  std::array<double, 4> Values{};
  std::string FontName;
  std::string Text;
};

struct TJwwEntPoint {
  TJwwAttr Attr;
  double X = 0, Y = 0;
};

struct TJwwEntMarker {
  TJwwAttr Attr;
  double X = 0, Y = 0, Scale = 0, Angle = 0;
  int32_t MarkerKind = 0;
};

struct TJwwEntDim {
  TJwwAttr Attr;
  TJwwEntLine Line;
  TJwwEntText DimText;
};

struct TJwwEntBlk {
  TJwwAttr Attr;
  double X = 0, Y = 0;
  std::string Name;
};

template <int N>
struct TJwwEntSl {
  TJwwAttr Attr;
  int32_t Lc10 = 0;
  std::array<double, N> Values{};
};
using TJwwEntSl4 = TJwwEntSl<4>;
using TJwwEntSl6 = TJwwEntSl<6>;
using TJwwEntSl8 = TJwwEntSl<8>;
using TJwwEntSo = TJwwEntSl<8>;
using TJwwEntSg = TJwwEntSl<8>;

struct TJwwEntSc {
  TJwwAttr Attr;
  int32_t Lc10 = 0;
  std::array<double, 7> Values{};
  int32_t IntValue = 0;
};
using TJwwEntSe = TJwwEntSc;

// An entity table: it grows by appending only, in chunks that double in
// size, so a big selection grows without copying what it holds, with few
// allocations, and without touching memory it does not fill.
template <typename T>
class TJwwTable {
 public:
  static constexpr size_t FirstChunk = 256;

  TJwwTable() = default;
  TJwwTable(const TJwwTable&) = delete;
  TJwwTable& operator=(const TJwwTable&) = delete;
  TJwwTable(TJwwTable&& other) noexcept { swap(other); }
  TJwwTable& operator=(TJwwTable&& other) noexcept {
    TJwwTable(std::move(other)).swap(*this);
    return *this;
  }
  ~TJwwTable() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return chunks_[ChunkOf(i)][i - ChunkStart(ChunkOf(i))]; }
  const T& operator[](size_t i) const { return chunks_[ChunkOf(i)][i - ChunkStart(ChunkOf(i))]; }
  T& at(size_t i) { return i < size_ ? (*this)[i] : throw std::out_of_range("TJwwTable"); }
  const T& at(size_t i) const { return i < size_ ? (*this)[i] : throw std::out_of_range("TJwwTable"); }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    const size_t chunk = ChunkOf(size_);
    if (chunk == chunks_.size()) chunks_.push_back(static_cast<T*>(AllocateChunk(ChunkCapacity(chunk) * sizeof(T))));
    T* slot = chunks_[chunk] + (size_ - ChunkStart(chunk));
    new (slot) T{std::forward<Args>(args)...};
    ++size_;
    return *slot;
  }
  void push_back(const T& value) { emplace_back(value); }

  void clear() {
    for (size_t i = 0; i < size_; ++i) (*this)[i].~T();
    for (size_t k = 0; k < chunks_.size(); ++k) FreeChunk(chunks_[k], ChunkCapacity(k) * sizeof(T));
    chunks_.clear();
    size_ = 0;
  }
  void swap(TJwwTable& other) noexcept {
    chunks_.swap(other.chunks_);
    std::swap(size_, other.size_);
  }

  template <typename Table, typename Element>
  class Iterator {
   public:
    Iterator(Table* table, size_t i) : table_(table), i_(i) {}
    Element& operator*() const { return (*table_)[i_]; }
    Element* operator->() const { return &(*table_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return i_ != other.i_; }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    Table* table_;
    size_t i_;
  };
  auto begin() { return Iterator<TJwwTable, T>(this, 0); }
  auto end() { return Iterator<TJwwTable, T>(this, size_); }
  auto begin() const { return Iterator<const TJwwTable, const T>(this, 0); }
  auto end() const { return Iterator<const TJwwTable, const T>(this, size_); }

 private:
  // Chunk 0 holds elements [0, 256), chunk k from 1 on [256 << (k-1), 256 << k).
  static size_t ChunkOf(size_t i) { return i < FirstChunk ? 0 : static_cast<size_t>(std::bit_width(i / FirstChunk)); }
  static size_t ChunkStart(size_t k) { return k == 0 ? 0 : FirstChunk << (k - 1); }
  static size_t ChunkCapacity(size_t k) { return k == 0 ? FirstChunk : FirstChunk << (k - 1); }

  std::vector<T*> chunks_;
  size_t size_ = 0;
};

// ---- The exchange state --------------------------------------------------

struct TJwwState {
  // Header values
  double AxisAngle = 0;
  std::string FilePath;
  std::array<double, 16> LgScales{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  double PaperWidth = 1189.0;
  double PaperHeight = 841.0;
  std::array<TJwwTextSize, 11> TextSizes;  // entries 1-10; entry 0 unused
  bool BzFlag = false;
  std::array<double, 4> HnValues{};

  // Text settings
  int32_t CurCn = 1;
  TJwwTextSize CurCnSize{2.0, 2.0, 0.0, 1};
  int32_t FirstCn = 1;
  TJwwTextSize FirstCnSize{2.0, 2.0, 0.0, 1};
  bool CnPending = true;
  std::string CurFont;
  std::string FirstFont;
  int32_t CurCc = 0;

  // Layer tables
  std::vector<int32_t> LgValues;
  std::vector<std::string> LgNames;
  std::vector<int32_t> LyValues;
  std::vector<std::string> LyNames;

  // Current and first attributes
  int32_t CurLg = 0, FirstLg = 0;
  int32_t CurLy = 0, FirstLy = 0;
  int32_t CurLc = 1, FirstLc = 1;
  int32_t CurLt = 1, FirstLt = 1;
  int32_t CurLw = 0, FirstLw = 0;
  int32_t CurPn = 1;
  bool LgPending = true, LyPending = true, LcPending = true, LtPending = true, LwPending = true;

  // Reading context
  int32_t HpNo = 0;
  int32_t ZFlags = 0;
  int32_t PlCount = 0;
  bool PlMode = false;
  bool MsgMode = false;
  int32_t Lc10Value = 0;
  TJwwEntLine DimLine;

  // Reference points
  std::vector<TJwwHp> HpPoints;
  int32_t HpCount = 0;

  // Entities
  TJwwTable<TJwwOrder> EntOrder;
  TJwwTable<TJwwEntLine> EntLines;
  TJwwTable<TJwwEntCircle> EntCircles;
  TJwwTable<TJwwEntArc> EntArcs;
  TJwwTable<TJwwEntText> EntTexts;
  TJwwTable<TJwwEntPoint> EntPoints;
  TJwwTable<TJwwEntMarker> EntMarkers;
  TJwwTable<TJwwEntDim> EntDims;
  TJwwTable<TJwwEntBlk> EntBlocks;
  TJwwTable<TJwwEntSl4> EntSl4;
  TJwwTable<TJwwEntSl6> EntSl6;
  TJwwTable<TJwwEntSl8> EntSl8;
  TJwwTable<TJwwEntSc> EntSc;
  TJwwTable<TJwwEntSe> EntSe;
  TJwwTable<TJwwEntSo> EntSo;
  TJwwTable<TJwwEntSg> EntSg;

  // Output
  std::vector<std::string> OutLines;
};

// The one exchange state of the run.
extern TJwwState Jww;

// The host's default font, "<ＭＳ ゴシック>" in CP932.
extern const char* const JwwDefaultFont;

void JwwInit();
void JwwDone();

// ---- Reader --------------------------------------------------------------

bool JwwReadFile(const std::filesystem::path& path);
void JwwParseLine(std::string_view line);

// ---- Entity tables -------------------------------------------------------

void JwwAddOrder(int32_t kind, int32_t index);
void JwwSetAttr(TJwwAttr& attr);

// ---- Output records ------------------------------------------------------

void JwwAddOut(std::string_view line);
void JwwOutLg(int32_t value);
void JwwOutLy(int32_t value);
void JwwOutLc(int32_t value, int32_t mode);
void JwwOutLt(int32_t value, int32_t mode);
void JwwOutLw(int32_t value);
void JwwOutPn(int32_t value, int32_t mode);
void JwwOutLine(double x1, double y1, double x2, double y2);
void JwwOutPoint(double x, double y);
void JwwOutMarker(double x, double y, double scale, double angle, int32_t kind);
void JwwOutCircle(double x, double y, double r);
void JwwOutArc(double x, double y, double r, double startAngle, double endAngle, double flatness, double tilt);
bool JwwWriteFile(const std::filesystem::path& path);
