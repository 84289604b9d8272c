// How each kind of entity record is kept in its table and read back: the
// packed forms, and the stores their elements share (the pools of attribute
// blocks and text styles, the arena of text bytes).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "JwwPool.h"
#include "JwwRecords.h"
#include "JwwTable.h"
#include "NumText.h"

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
