// The entity tables in compact form. A drawing has few distinct attribute
// blocks and text styles but many entities, so each block and style is kept
// once and an entity holds its number; the bytes of texts and names lie one
// after the other in an arena; the order list keeps only the kind, since an
// entity's index is the count of its kind before it. Reading an element
// gives back the full record with the values that were stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "JwwPacking.h"
#include "JwwRecords.h"
#include "JwwTable.h"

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
  auto begin() const { return TJwwIterator<const TJwwEntityTable>(this, {0}); }
  auto end() const { return TJwwIterator<const TJwwEntityTable>(this, {size()}); }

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
  struct TCountingCursor {
    size_t Index;
    TCounts Counts{};
    TJwwOrder Read(const TJwwOrderList& list) const { return {list.kinds_[Index], Counts[list.kinds_[Index]]}; }
    void Step(const TJwwOrderList& list) { ++Counts[list.kinds_[Index++]]; }
  };
  auto begin() const { return TJwwIterator<const TJwwOrderList, TCountingCursor>(this, {0}); }
  auto end() const { return TJwwIterator<const TJwwOrderList, TCountingCursor>(this, {size()}); }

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
