// A general growing table for large, append-only data.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Platform.h"

// A table that grows by appending only, in chunks that double in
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
    for (size_t k = 0; k < chunks_.size(); ++k) Free(chunks_[k], ChunkCapacity(k) * sizeof(T));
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
  // Large chunks on huge pages, where a first touch maps 2 MB at once; a
  // table's last chunk is partly filled, and on huge pages that part is
  // rounded up to 2 MB, which only the largest chunks can afford.
  static constexpr size_t HugeChunk = size_t{16} << 20;
  static void* Allocate(size_t bytes) {
    if (bytes >= HugeChunk) return AllocateChunk(bytes);
    void* chunk = std::malloc(bytes);
    return chunk != nullptr ? chunk : throw std::bad_alloc();
  }
  static void Free(void* chunk, size_t bytes) { bytes >= HugeChunk ? FreeChunk(chunk, bytes) : std::free(chunk); }

  // Chunk 0 holds elements [0, 256), chunk k from 1 on [256 << (k-1), 256 << k).
  static size_t ChunkOf(size_t i) { return i < FirstChunk ? 0 : static_cast<size_t>(std::bit_width(i / FirstChunk)); }
  static size_t ChunkStart(size_t k) { return k == 0 ? 0 : FirstChunk << (k - 1); }
  static size_t ChunkCapacity(size_t k) { return k == 0 ? FirstChunk : FirstChunk << (k - 1); }

  void AddChunk() {
    const size_t chunk = chunks_.size();
    chunks_.push_back(static_cast<T*>(Allocate(ChunkCapacity(chunk) * sizeof(T))));
    free_ = chunks_.back();
    limit_ = free_ + ChunkCapacity(chunk);
  }

  std::vector<T*> chunks_;
  size_t size_ = 0;
  T* free_ = nullptr;  // the next slot of the last chunk
  T* limit_ = nullptr;
};
