// A pool of distinct values, each kept once and known by its number: the
// attribute blocks and text styles the entity tables share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "JwwTable.h"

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
