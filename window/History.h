// The entries typed earlier, recalled with Up and Down. The tool ends after
// every element, so the list lives in a file and outlives the run.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "Platform.h"

class THistory {
 public:
  static constexpr size_t MaxEntries = 100;

  // Appends a submitted entry as it was typed, unless it repeats the newest
  // one byte for byte; the oldest entry goes beyond MaxEntries. Ends a recall.
  void Add(std::string_view typed);

  // The older (Up) or newer (Down) entry for an input box holding current;
  // false when there is none, and the box stays as it is. Down past the
  // newest entry gives back what was typed before the recall began.
  bool Older(const std::string& current, std::string& text);
  bool Newer(std::string& text);
  // Forgets where a recall stood, as after an entry is submitted.
  void EndRecall() { position_ = entries_.size(); }

  const std::deque<std::string>& Entries() const { return entries_; }

  // A missing, unreadable or garbled file is an empty history; empty lines
  // are skipped and only the newest MaxEntries kept. False when the file
  // was not read whole (missing, unreadable, or a close asked for stopped
  // the read).
  bool Load(const std::filesystem::path& path);
  // All or nothing, as the state file.
  TWriteResult Save(const std::filesystem::path& path) const;

 private:
  std::deque<std::string> entries_;
  size_t position_ = 0;  // the entry shown; entries_.size() when none is
  std::string draft_;    // the text being typed when the recall began
};
