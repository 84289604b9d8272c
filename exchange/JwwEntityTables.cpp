/*
 * Finds an entity's index within its kind by counting on from the nearest checkpoint: entity 600
 * starts at checkpoint 2 and counts the 88 kinds from 512 to 599.
 */
#include "JwwEntityTables.h"

#include <stdexcept>

void TJwwOrderList::Append(int32_t kind) {
  // Saved before the new kind is counted, so a checkpoint excludes its own entity.
  if (kinds_.size() % Checkpoint == 0) checkpoints_.push_back(counts_);
  kinds_.push_back(static_cast<uint8_t>(kind));
  ++counts_[static_cast<size_t>(kind)];
}

TJwwOrder TJwwOrderList::operator[](size_t i) const {
  TCounts counts = checkpoints_[i / Checkpoint];
  for (size_t k = i / Checkpoint * Checkpoint; k < i; ++k) ++counts[kinds_[k]];
  return TJwwOrder{kinds_[i], counts[kinds_[i]]};
}

TJwwOrder TJwwOrderList::at(size_t i) const {
  if (i >= size()) throw std::out_of_range("TJwwOrderList");
  return (*this)[i];
}
