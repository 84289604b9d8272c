#include "History.h"

#include <new>
#include <vector>

#include "FileIO.h"

void THistory::Add(std::string_view typed) {
  if (entries_.empty() || entries_.back() != typed) entries_.emplace_back(typed);
  while (entries_.size() > MaxEntries) entries_.pop_front();
  EndRecall();
}

bool THistory::Older(const std::string& current, std::string& text) {
  if (position_ == 0 || entries_.empty()) return false;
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
  entries_.clear();
  bool cancelled = false;
  if (IsFile(path)) {
    TLineReader reader(path, TLoneCr::Dropped, 1 << 16);
    std::string_view line;
    bool failed = false;
    try {
      while (reader.Next(line)) {
        if (line.empty()) continue;
        entries_.emplace_back(line);
        if (entries_.size() > MaxEntries) entries_.pop_front();
      }
    } catch (const std::bad_alloc&) {
      failed = true;  // an entry too long to copy: garbled
    }
    if (failed || reader.Failed()) entries_.clear();
    cancelled = reader.Cancelled();
  }
  EndRecall();
  return !cancelled;
}

bool THistory::Save(const std::filesystem::path& path) const {
  return WriteLinesCrLf(path, std::vector<std::string>(entries_.begin(), entries_.end()));
}
