// The entity tables in compact form. A drawing has few distinct attribute
// blocks and text styles but many entities, so each block and style is kept
// once and an entity holds its number; the bytes of texts and names lie one
// after the other in an arena; the order list keeps only the kind, since an
// entity's index is the count of its kind before it. Reading an element
// gives back the full record with the values that were stored.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "JwwRecords.h"
#include "JwwTable.h"
#include "NumText.h"

// Each distinct value once, found again through a hash of its own (Hash
// gives it; equal values have equal hashes): open addressing in slots of
// 64 bits, kept at most three quarters full: at their most, 2^16 slots,
// they take the memory of slots of 32 bits kept half full. A drawing has
// few distinct attribute blocks and styles; past HashedValues of them the
// slots would miss the cache on every lookup, so further values are kept
// again whenever they differ from the last one.
//
// Between two lookups of the same value the entity tables stream far more
// than the caches hold, so a lookup costs a miss for each table it reads.
// A value that Key packs into JwwKeyBits bits lies whole in its slot beside
// its number: finding it reads the slot alone. Any other value (and every
// value of a pool without Key) is compared where it is stored.
inline constexpr unsigned JwwPoolNumberBits = 16;
inline constexpr unsigned JwwKeyBits = 64 - JwwPoolNumberBits;
// What Key gives a value it cannot pack; a packed value's key has bit
// JwwKeyBits - 1 set.
inline constexpr uint64_t JwwUnkeyed = 1;
// The Key of a pool whose values are always compared where they are stored.
template <typename T>
uint64_t JwwNoKey(const T&) {
  return JwwUnkeyed;
}

template <typename T, size_t (*Hash)(const T&), uint64_t (*Key)(const T&) = JwwNoKey<T>>
class TJwwPool {
 public:
  // As many as fill three quarters of the slots that numbers of
  // JwwPoolNumberBits can tell apart.
  static constexpr size_t HashedValues = (size_t{3} << JwwPoolNumberBits) / 4;

  // The number of value, adding it when new.
  // The last value is compared with a copy of its own: most entities repeat
  // the one before, and the copy saves finding it in the table's chunks.
  // Points and texts carry a colour of their own, so the blocks of a run of
  // entities often alternate between two: the one before the last is kept
  // as well.
  uint32_t Intern(const T& value) {
    if (!values_.empty() && lastValue_ == value) return last_;
    return InternOther(value);
  }
  const T& operator[](uint32_t number) const { return values_[number]; }
  size_t size() const { return values_.size(); }
  // The value Intern gave last and its number, null while the pool is empty.
  const T* Last() const { return values_.empty() ? nullptr : &lastValue_; }
  uint32_t LastNumber() const { return last_; }

 private:
  static constexpr uint64_t NumberMask = (uint64_t{1} << JwwPoolNumberBits) - 1;

  // Out of line, so that the repeated value costs a comparison where it is
  // stored.
  [[gnu::noinline]] uint32_t InternOther(const T& value) {
    if (values_.size() >= 2 && previousValue_ == value) {
      std::swap(previousValue_, lastValue_);
      std::swap(previous_, last_);
      return last_;
    }
    previousValue_ = std::move(lastValue_);
    previous_ = last_;
    lastValue_ = value;
    return Find(value);
  }
  uint32_t Find(const T& value) {
    if (values_.size() >= HashedValues) return Add(value);
    if (4 * (values_.size() + 1) > 3 * slots_.size()) Grow();
    const uint64_t key = Key(value);
    size_t slot = Hash(value) & (slots_.size() - 1);
    for (; slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1)) {
      const uint64_t held = slots_[slot];
      const auto number = static_cast<uint32_t>(held & NumberMask);
      if (held >> JwwPoolNumberBits == key && (key != JwwUnkeyed || values_[number] == value)) return last_ = number;
    }
    slots_[slot] = key << JwwPoolNumberBits | Add(value);
    return last_;
  }
  uint32_t Add(const T& value) {
    values_.push_back(value);
    return last_ = static_cast<uint32_t>(values_.size() - 1);
  }
  void Grow() {
    std::vector<uint64_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
    for (const uint64_t held : slots_) {
      if (held == 0) continue;
      size_t slot = Hash(values_[held & NumberMask]) & (slots.size() - 1);
      while (slots[slot] != 0) slot = (slot + 1) & (slots.size() - 1);
      slots[slot] = held;
    }
    slots_.swap(slots);
  }

  TJwwTable<T> values_;
  std::vector<uint64_t> slots_;  // the key above the value number, 0 for a free slot
  uint32_t last_ = 0;
  T lastValue_{};  // values_[last_] when values_ is not empty
  uint32_t previous_ = 0;
  T previousValue_{};  // values_[previous_] when values_ holds two or more
};

// The bytes of many short texts in few large blocks; a text is found by the
// place Add gave it and its length.
class TJwwTextArena {
 public:
  uint64_t Add(std::string_view text) {
    if (blocks_.empty() || free_ < text.size()) NewBlock(text.size());
    const uint64_t place = (uint64_t{blocks_.size() - 1} << 32) | (blockSize_ - free_);
    if (!text.empty()) std::memcpy(blocks_.back().get() + (blockSize_ - free_), text.data(), text.size());
    free_ -= text.size();
    return place;
  }
  std::string_view View(uint64_t place, uint32_t length) const {
    return length == 0 ? std::string_view()
                       : std::string_view(blocks_[place >> 32].get() + (place & 0xFFFFFFFF), length);
  }

 private:
  // Blocks of the tables' pool; a text longer than one has a block of its
  // own from the heap.
  struct TRelease {
    size_t size;
    void operator()(char* block) const {
      if (size == TableBlockBytes)
        FreeTableBlock(block);
      else
        delete[] block;
    }
  };
  void NewBlock(size_t atLeast) {
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 8);  // so push_back cannot throw
    blockSize_ = std::max(TableBlockBytes, atLeast);
    char* const block = blockSize_ == TableBlockBytes ? static_cast<char*>(AllocateTableBlock()) : new char[blockSize_];
    blocks_.emplace_back(block, TRelease{blockSize_});
    free_ = blockSize_;
  }

  std::vector<std::unique_ptr<char[], TRelease>> blocks_;
  size_t blockSize_ = 0;
  size_t free_ = 0;
};

// What a text takes from the settings current when it was read.
struct TJwwTextStyle {
  int32_t Cc = 0;
  int32_t Cn = 0;
  double Width = 0, Height = 0, Spacing = 0;
  std::string FontName;
  // Bit for bit, so that -0 stays -0 and a NaN keeps its payload.
  bool operator==(const TJwwTextStyle& o) const {
    return Cc == o.Cc && Cn == o.Cn && std::bit_cast<uint64_t>(Width) == std::bit_cast<uint64_t>(o.Width) &&
           std::bit_cast<uint64_t>(Height) == std::bit_cast<uint64_t>(o.Height) &&
           std::bit_cast<uint64_t>(Spacing) == std::bit_cast<uint64_t>(o.Spacing) && FontName == o.FontName;
  }
};

// A style as the reader has it, the font name still in the reader's string.
struct TJwwTextStyleView {
  int32_t Cc = 0;
  int32_t Cn = 0;
  double Width = 0, Height = 0, Spacing = 0;
  std::string_view FontName;
  bool Is(const TJwwTextStyle& s) const {
    return Cc == s.Cc && Cn == s.Cn && std::bit_cast<uint64_t>(Width) == std::bit_cast<uint64_t>(s.Width) &&
           std::bit_cast<uint64_t>(Height) == std::bit_cast<uint64_t>(s.Height) &&
           std::bit_cast<uint64_t>(Spacing) == std::bit_cast<uint64_t>(s.Spacing) && FontName == s.FontName;
  }
};

size_t JwwHash(const TJwwAttr& attr);
size_t JwwHash(const TJwwTextStyle& style);
// The seven fields side by side when each is small enough, JwwUnkeyed
// otherwise.
uint64_t JwwKey(const TJwwAttr& attr);

// What the elements of all tables share.
struct TJwwEntityStores {
  TJwwPool<TJwwAttr, JwwHash, JwwKey> Attrs;
  TJwwPool<TJwwTextStyle, JwwHash> TextStyles;
  TJwwTextArena Bytes;
  // The numbers of the lines that are not kept as digits (TJwwPacking<TJwwEntLine>).
  TJwwTable<std::array<double, 4>> LineNumbers;

  uint32_t Intern(const TJwwAttr& attr) { return Attrs.Intern(attr); }
  uint32_t Intern(const TJwwTextStyle& style) { return TextStyles.Intern(style); }
  // Texts mostly repeat the style before: that one costs no string.
  uint32_t Intern(const TJwwTextStyleView& style) {
    if (const TJwwTextStyle* last = TextStyles.Last(); last != nullptr && style.Is(*last))
      return TextStyles.LastNumber();
    return TextStyles.Intern(
        TJwwTextStyle{style.Cc, style.Cn, style.Width, style.Height, style.Spacing, std::string(style.FontName)});
  }
};

// How a record is kept and read back: Pack and Unpack, lossless.
//
// Records of plain values with the attribute block first keep the bytes
// after it as they are.
template <typename T>
struct TJwwPacking {
  static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);
  static constexpr size_t Tail = sizeof(T) - sizeof(TJwwAttr);
  struct Packed {
    uint32_t Attr;
    std::array<char, Tail> Bytes;
  };
  static Packed Pack(const T& record, TJwwEntityStores& stores) {
    static_assert(offsetof(T, Attr) == 0);
    Packed packed{stores.Intern(record.Attr), {}};
    std::memcpy(packed.Bytes.data(), reinterpret_cast<const char*>(&record) + sizeof(TJwwAttr), Tail);
    return packed;
  }
  static T Unpack(const Packed& packed, const TJwwEntityStores& stores) {
    T record;
    std::memcpy(reinterpret_cast<char*>(&record) + sizeof(TJwwAttr), packed.Bytes.data(), Tail);
    record.Attr = stores.Attrs[packed.Attr];
    return record;
  }
};

// Lines are most of a drawing, and their numbers mostly decimals of a few
// digits. Such a number is kept as its digits and the count of them after
// the point, 18 bytes for a line's four instead of 32: one division of the
// two exact values rounds once, to the double that reading the text gave.
// A line with any other number keeps its four doubles beside the lines,
// their place where the digits would be.
template <>
struct TJwwPacking<TJwwEntLine> {
  static constexpr uint32_t MaxDecimals = 15;
  // A line's form: four bits of decimals a number, the first lowest, then a
  // sign bit a number; Beside alone when the doubles are beside.
  static constexpr uint32_t Beside = uint32_t{1} << 31;
  struct Packed {
    uint32_t Attr;
    int32_t PlNo;
    std::array<uint32_t, 4> Digits;  // the place of the doubles when beside
    uint32_t Form;
  };
  static Packed Pack(const TJwwEntLine& record, TJwwEntityStores& stores);
  // A line as read: its attribute block, its polyline number and the parts
  // of its four numbers.
  static Packed Pack(const TJwwAttr& attr, int32_t plNo, const std::array<TShortDecimal, 4>& numbers,
                     TJwwEntityStores& stores);
  static TJwwEntLine Unpack(const Packed& packed, const TJwwEntityStores& stores);
};

template <>
struct TJwwPacking<TJwwEntText> {
  struct Packed {
    uint32_t Attr;
    uint32_t Style;
    int32_t Kind;
    uint32_t Length;
    uint64_t Place;
    std::array<double, 4> Values;
  };
  static Packed Pack(const TJwwEntText& record, TJwwEntityStores& stores);
  // The same from a text's parts, without a record's strings.
  static Packed Pack(const TJwwAttr& attr, int32_t kind, const TJwwTextStyleView& style, std::string_view text,
                     const std::array<double, 4>& values, TJwwEntityStores& stores);
  static TJwwEntText Unpack(const Packed& packed, const TJwwEntityStores& stores);
};

template <>
struct TJwwPacking<TJwwEntBlk> {
  struct Packed {
    uint32_t Attr;
    uint32_t Length;
    uint64_t Place;
    double X, Y;
  };
  static Packed Pack(const TJwwEntBlk& record, TJwwEntityStores& stores);
  static TJwwEntBlk Unpack(const Packed& packed, const TJwwEntityStores& stores);
};

template <>
struct TJwwPacking<TJwwEntDim> {
  struct Packed {
    uint32_t Attr;
    TJwwPacking<TJwwEntLine>::Packed Line;
    TJwwPacking<TJwwEntText>::Packed DimText;
  };
  static Packed Pack(const TJwwEntDim& record, TJwwEntityStores& stores);
  static TJwwEntDim Unpack(const Packed& packed, const TJwwEntityStores& stores);
};

// Iterates a table by value: each step reads one record back.
template <typename Table>
class TJwwRecordIterator {
 public:
  TJwwRecordIterator(const Table* table, size_t i) : table_(table), i_(i) {}
  auto operator*() const { return (*table_)[i_]; }
  TJwwRecordIterator& operator++() {
    ++i_;
    return *this;
  }
  bool operator==(const TJwwRecordIterator& other) const { return i_ == other.i_; }

 private:
  const Table* table_;
  size_t i_;
};

// One kind's table: appended to, read back as whole records through the
// stores of the tables it belongs to.
template <typename T>
class TJwwEntityTable {
 public:
  explicit TJwwEntityTable(const TJwwEntityStores& stores) : stores_(&stores) {}
  TJwwEntityTable(const TJwwEntityTable&) = delete;
  // Takes the other's elements; each table keeps the stores of its owner,
  // which take the other's stores alongside.
  TJwwEntityTable& operator=(TJwwEntityTable&& other) noexcept {
    packed_ = std::move(other.packed_);
    return *this;
  }

  size_t size() const { return packed_.size(); }
  bool empty() const { return packed_.empty(); }
  T operator[](size_t i) const { return TJwwPacking<T>::Unpack(packed_[i], *stores_); }
  T at(size_t i) const { return TJwwPacking<T>::Unpack(packed_.at(i), *stores_); }
  T back() const { return (*this)[size() - 1]; }
  auto begin() const { return TJwwRecordIterator<TJwwEntityTable>(this, 0); }
  auto end() const { return TJwwRecordIterator<TJwwEntityTable>(this, size()); }

  void Append(const T& record, TJwwEntityStores& stores) { packed_.push_back(TJwwPacking<T>::Pack(record, stores)); }
  void AppendPacked(const typename TJwwPacking<T>::Packed& packed) { packed_.push_back(packed); }

 private:
  const TJwwEntityStores* stores_;
  TJwwTable<typename TJwwPacking<T>::Packed> packed_;
};

// The kinds in the order of the file; an entity's index in its kind's table
// is counted, with a checkpoint of the counts every 256 entities so that any
// element is found within a few hundred steps.
class TJwwOrderList {
 public:
  static constexpr int Kinds = 16;  // kinds 1-15; 0 unused
  using TCounts = std::array<int32_t, Kinds>;

  size_t size() const { return kinds_.size(); }
  bool empty() const { return kinds_.empty(); }
  TJwwOrder operator[](size_t i) const;
  TJwwOrder at(size_t i) const;
  TJwwOrder back() const { return (*this)[size() - 1]; }

  // Counts as it goes, so a walk through the list costs one step each.
  class Iterator {
   public:
    Iterator(const TJwwOrderList* list, size_t i) : list_(list), i_(i) {}
    TJwwOrder operator*() const { return {list_->kinds_[i_], counts_[list_->kinds_[i_]]}; }
    Iterator& operator++() {
      ++counts_[list_->kinds_[i_++]];
      return *this;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    const TJwwOrderList* list_;
    size_t i_;
    TCounts counts_{};
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

  void Append(int32_t kind);

 private:
  static constexpr size_t Checkpoint = 256;
  TJwwTable<uint8_t> kinds_;
  std::vector<TCounts> checkpoints_;  // the counts before entity k * Checkpoint
  TCounts counts_{};
};

// Every entity table with what their elements share, so that one statement
// releases them all. Moved as a whole: the tables read through the stores
// beside them.
struct TJwwEntityTables {
  TJwwEntityStores Stores;
  TJwwOrderList EntOrder;
  TJwwEntityTable<TJwwEntLine> EntLines{Stores};
  TJwwEntityTable<TJwwEntCircle> EntCircles{Stores};
  TJwwEntityTable<TJwwEntArc> EntArcs{Stores};
  TJwwEntityTable<TJwwEntText> EntTexts{Stores};
  TJwwEntityTable<TJwwEntPoint> EntPoints{Stores};
  TJwwEntityTable<TJwwEntMarker> EntMarkers{Stores};
  TJwwEntityTable<TJwwEntDim> EntDims{Stores};
  TJwwEntityTable<TJwwEntBlk> EntBlocks{Stores};
  TJwwEntityTable<TJwwEntSl4> EntSl4{Stores};
  TJwwEntityTable<TJwwEntSl6> EntSl6{Stores};
  TJwwEntityTable<TJwwEntSl8> EntSl8{Stores};
  TJwwEntityTable<TJwwEntSc> EntSc{Stores};
  TJwwEntityTable<TJwwEntSe> EntSe{Stores};
  TJwwEntityTable<TJwwEntSo> EntSo{Stores};
  TJwwEntityTable<TJwwEntSg> EntSg{Stores};

  TJwwEntityTables() = default;
  TJwwEntityTables(TJwwEntityTables&& other) noexcept { *this = std::move(other); }
  TJwwEntityTables& operator=(TJwwEntityTables&&) noexcept = default;
};
