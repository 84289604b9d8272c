#include "JwwTable.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "Platform.h"

namespace {

// The first blocks of a run come from the heap: a small file then costs no
// huge page at all.
constexpr size_t HeapBlocks = 64;
// The huge-page chunks the later blocks are cut from.
constexpr size_t ChunkBytes = size_t{32} << 20;

struct TBlockPool {
  std::vector<void*> released;
  size_t handedOut = 0;  // blocks ever taken from the heap or a chunk
  char* next = nullptr;  // the rest of the current chunk
  char* end = nullptr;
};

// Never destroyed: tables of static objects release their blocks at exit.
TBlockPool& Pool() {
  static TBlockPool& pool = *new TBlockPool;
  return pool;
}

}  // namespace

void* AllocateTableBlock() {
  TBlockPool& pool = Pool();
  if (!pool.released.empty()) {
    void* block = pool.released.back();
    pool.released.pop_back();
    return block;
  }
  if (pool.released.capacity() <= pool.handedOut)
    pool.released.reserve(2 * pool.handedOut + 64);  // so a release cannot throw
  if (pool.handedOut < HeapBlocks) {
    void* block = std::malloc(TableBlockBytes);
    if (block == nullptr) throw std::bad_alloc();
    ++pool.handedOut;
    return block;
  }
  if (pool.next == pool.end) {
    pool.next = static_cast<char*>(AllocateChunk(ChunkBytes));
    pool.end = pool.next + ChunkBytes;
  }
  void* block = pool.next;
  pool.next += TableBlockBytes;
  ++pool.handedOut;
  return block;
}

void FreeTableBlock(void* block) { Pool().released.push_back(block); }
