/*
 * Recall is a single index into the entries, oldest first, and an index equal to their count means
 * the draft is showing. Adding or loading changes that count, so both end the recall.
 */
#include "History.h"

#include <vector>

#include "FileIO.h"

void THistory::Add(std::string_view typed) {
  if (entries_.empty() || entries_.back() != typed) entries_.emplace_back(typed);
  while (entries_.size() > MaxEntries) entries_.pop_front();
  EndRecall();
}

bool THistory::Older(const std::string& current, std::string& text) {
  if (position_ == 0 || entries_.empty()) return false;
  // Saved only when leaving the draft: with 3 entries, position 3 stores the box's text, and Newer
  // stepping from 2 to 3 gives it back.
  if (position_ == entries_.size()) draft_ = current;
  text = entries_[--position_];
  return true;
}

bool THistory::Newer(std::string& text) {
  if (position_ >= entries_.size()) return false;
  ++position_;
  text = position_ == entries_.size() ? draft_ : entries_[position_];
  return true;
}

bool THistory::Load(const std::filesystem::path& path) {
  const TReadEnd end = ReadNewestLines(path, TLoneCr::Dropped, MaxEntries, true, entries_);
  if (end != TReadEnd::Whole) entries_.clear();  // garbled or cut short: no history
  EndRecall();
  return end == TReadEnd::Whole;
}

TWriteResult THistory::Save(const std::filesystem::path& path) const {
  return WriteLinesCrLf(path, std::vector<std::string>(entries_.begin(), entries_.end()));
}
