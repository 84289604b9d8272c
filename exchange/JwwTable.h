// A general growing table for large, append-only data.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Platform.h"

// Blocks of TableBlockBytes for the tables, from one pool for all of them:
// the first few from the heap, so that a small file costs no huge page, the
// rest cut one after the other from large chunks on huge pages, where a
// first touch maps 2 MB at once (on the development machine a 4 KB page
// costs about as much to fault as a 2 MB one). Since the blocks of all
// tables lie side by side, only the last huge page is partly filled, and
// each table at most one block. A released block is kept for the next
// table; the chunks stay until the program ends.
inline constexpr size_t TableBlockBytes = size_t{64} << 10;
void* AllocateTableBlock();
void FreeTableBlock(void* block);

// The one iterator of the tables: from element 0 to the end, each step
// through the table's cursor. The plain cursor is an index, and an element
// is whatever the table's operator[] gives: a reference where the table
// holds its elements, a whole record read back where it packs them. A
// table whose elements cost a search by index walks with a cursor of its
// own (the order list's counts the kinds as it goes).
struct TJwwIndexCursor {
  size_t Index;
  template <typename Table>
  decltype(auto) Read(Table& table) const {
    return table[Index];
  }
  template <typename Table>
  void Step(Table&) {
    ++Index;
  }
};

template <typename Table, typename Cursor = TJwwIndexCursor>
class TJwwIterator {
 public:
  TJwwIterator(Table* table, Cursor cursor) : table_(table), cursor_(cursor) {}
  decltype(auto) operator*() const { return cursor_.Read(*table_); }
  TJwwIterator& operator++() {
    cursor_.Step(*table_);
    return *this;
  }
  bool operator==(const TJwwIterator& other) const { return cursor_.Index == other.cursor_.Index; }

 private:
  Table* table_;
  Cursor cursor_;
};

// A table that grows by appending only, in blocks of the same size, so a
// big selection grows without copying what it holds, with few allocations,
// and without touching memory it does not fill.
template <typename T>
class TJwwTable {
 public:
  static_assert(sizeof(T) <= TableBlockBytes);
  static constexpr size_t PerBlock = TableBlockBytes / sizeof(T);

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
  T& operator[](size_t i) { return chunks_[i / PerBlock][i % PerBlock]; }
  const T& operator[](size_t i) const { return chunks_[i / PerBlock][i % PerBlock]; }
  T& at(size_t i) { return i < size_ ? (*this)[i] : throw std::out_of_range("TJwwTable"); }
  const T& at(size_t i) const { return i < size_ ? (*this)[i] : throw std::out_of_range("TJwwTable"); }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  // Appending is most of a read's stores: the free end of the last chunk is
  // kept at hand, so that only a full chunk costs more than a store.
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (free_ == limit_) AddChunk();
    T* slot = new (free_) T{std::forward<Args>(args)...};
    ++free_;
    ++size_;
    return *slot;
  }
  void push_back(const T& value) { emplace_back(value); }

  void clear() {
    for (size_t i = 0; i < size_; ++i) (*this)[i].~T();
    for (T* chunk : chunks_) FreeTableBlock(chunk);
    chunks_.clear();
    size_ = 0;
    free_ = limit_ = nullptr;
  }
  void swap(TJwwTable& other) noexcept {
    chunks_.swap(other.chunks_);
    std::swap(size_, other.size_);
    std::swap(free_, other.free_);
    std::swap(limit_, other.limit_);
  }

  auto begin() { return TJwwIterator<TJwwTable>(this, {0}); }
  auto end() { return TJwwIterator<TJwwTable>(this, {size_}); }
  auto begin() const { return TJwwIterator<const TJwwTable>(this, {0}); }
  auto end() const { return TJwwIterator<const TJwwTable>(this, {size_}); }

 private:
  void AddChunk() {
    if (chunks_.size() == chunks_.capacity()) chunks_.reserve(2 * chunks_.size() + 8);  // so push_back cannot throw
    chunks_.push_back(static_cast<T*>(AllocateTableBlock()));
    free_ = chunks_.back();
    limit_ = free_ + PerBlock;
  }

  std::vector<T*> chunks_;
  size_t size_ = 0;
  T* free_ = nullptr;  // the next slot of the last chunk
  T* limit_ = nullptr;
};
