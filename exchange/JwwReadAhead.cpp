// Reading a whole exchange file. The file comes in chunks of whole lines;
// worker threads take the chunks ahead apart (lines, words, the rule each
// line fits, its numbers) while the calling thread applies the rules, chunk
// by chunk in the file's order: only that changes the exchange state, so
// the tables come out the same whatever the threads' timing. A small file,
// or a process with one core, does both on the calling thread.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "FileIO.h"
#include "JwwGaibu.h"
#include "JwwRules.h"
#include "Platform.h"

namespace {

using TSpan = TJwwWords::TSpan;

// One line of a chunk, taken apart: its words (when they are views into the
// line) as spans from the line's start, with the numbers among them.
struct TDigestedLine {
  uint32_t at;    // the line's first byte in the chunk
  uint32_t size;  // its bytes, CRs removed
  uint32_t firstSpan;
  uint32_t numeric;  // bit k: word k was converted
  int16_t rule;
  uint8_t count;
  bool hasEquals : 1;
  bool inPlace : 1;  // false: the words are split again when applied
};

struct TDigest {
  std::vector<TDigestedLine> lines;
  std::vector<TSpan> spans;
  std::vector<double> numbers;  // one per span
  bool endMark = false;         // a line starting with Ctrl-Z ends the file
  bool lineByLine = false;      // a chunk too large for 32-bit offsets
};

// A line starting with Ctrl-Z ends the file: the rest is not read.
bool EndsTheFile(std::string_view line) { return !line.empty() && line[0] == '\x1A'; }

// Splits each line and applies its rule at once. False at the end mark.
bool ApplyLineByLine(TChunk& chunk, TJwwWords& words) {
  for (size_t at = 0; at < chunk.size;) {
    const std::string_view line = TakeLine(chunk, at);
    if (EndsTheFile(line)) return false;
    words.SplitInPlace(line);
    if (const int rule = JwwRuleFor(words); rule >= 0) JwwApplyRule(rule, words);
  }
  return true;
}

bool LooksNumeric(std::string_view word) {
  if (word.empty()) return false;
  const char c = word[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+';
}

constexpr size_t LongestSpannedLine = UINT16_MAX;

// Lines are split where they lie in their chunk, which the words' rules
// may read past.
static_assert(TChunkReader::Slack >= TJwwWords::Slack);

// Lines whose rule fits nothing are left out: applying them does nothing.
void Digest(TChunk& chunk, TDigest& digest, TJwwWords& words) {
  digest.lines.clear();
  digest.spans.clear();
  digest.numbers.clear();
  digest.endMark = false;
  digest.lineByLine = chunk.size > UINT32_MAX;
  if (digest.lineByLine) return;
  const char* const base = chunk.buffer.data();
  for (size_t at = 0; at < chunk.size;) {
    const std::string_view line = TakeLine(chunk, at);
    if (EndsTheFile(line)) {
      digest.endMark = true;
      return;
    }
    const bool inPlace = words.SplitInPlace(line) && line.size() <= LongestSpannedLine;
    const int rule = JwwRuleFor(words);
    if (rule < 0) continue;
    TDigestedLine d{static_cast<uint32_t>(line.data() - base),
                    static_cast<uint32_t>(line.size()),
                    static_cast<uint32_t>(digest.spans.size()),
                    0,
                    static_cast<int16_t>(rule),
                    static_cast<uint8_t>(words.Count()),
                    words.HasEquals(),
                    inPlace};
    if (inPlace) {
      for (int k = 0; k < words.Count(); ++k) {
        const std::string_view word = words[k];
        digest.spans.push_back({static_cast<uint16_t>(word.data() - line.data()), static_cast<uint16_t>(word.size())});
        const bool numeric = LooksNumeric(word);
        digest.numbers.push_back(numeric ? TextToFloatPadded(word) : 0);
        if (numeric) d.numeric |= uint32_t{1} << k;
      }
    }
    digest.lines.push_back(d);
  }
}

// False when the chunk held the end mark: the rest of the file is not read.
bool Apply(TChunk& chunk, const TDigest& digest, TJwwWords& words) {
  if (digest.lineByLine) return ApplyLineByLine(chunk, words);
  const char* const base = chunk.buffer.data();
  for (const TDigestedLine& d : digest.lines) {
    if (d.inPlace)
      words.Assign(base + d.at, &digest.spans[d.firstSpan], d.count, d.hasEquals, &digest.numbers[d.firstSpan],
                   d.numeric);
    else
      words.SplitInPlace(std::string_view(base + d.at, d.size));
    JwwApplyRule(d.rule, words);
  }
  return !digest.endMark;
}

TJwwWords& ApplyWords() {
  static TJwwWords words;
  return words;
}

struct TSlot {
  TChunk chunk;
  TDigest digest;
  std::exception_ptr error;
  bool done = false;
};

// Threads that read the file's chunks in turn, each into the next free
// slot, and digest them; the calling thread takes the slots in the file's
// order and gives each back once it is applied. The destructor stops and
// joins the threads, whatever they were doing.
class TReadAhead {
 public:
  TReadAhead(TChunkReader& reader, size_t slots) : reader_(reader), slots_(slots) {}
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;
  ~TReadAhead() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    slotFreed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // Starts up to count threads; the number started (a system out of threads
  // or memory may start fewer).
  int Start(int count) {
    try {
      while (static_cast<int>(threads_.size()) < count) threads_.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
    }
    return static_cast<int>(threads_.size());
  }

  // The next chunk in the file's order, digested; null once every chunk
  // read has been taken.
  TSlot* Next() {
    std::unique_lock lock(mutex_);
    TSlot& slot = slots_[taken_ % slots_.size()];
    chunkDone_.wait(lock, [&] { return (taken_ < read_ && slot.done) || (ended_ && taken_ == read_); });
    if (taken_ == read_) return nullptr;
    ++taken_;
    return &slot;
  }

  // The slot Next gave last is applied: it may take the next chunk.
  void GiveBack() {
    {
      std::lock_guard lock(mutex_);
      ++givenBack_;
    }
    slotFreed_.notify_one();
  }

  // Once Next has given null: how the reading ended.
  bool Failed() {
    std::lock_guard lock(mutex_);
    return reader_.Failed();
  }

 private:
  void Work() {
    TJwwWords words;
    for (;;) {
      TSlot* slot = nullptr;
      {
        std::unique_lock lock(mutex_);
        slotFreed_.wait(lock, [&] { return stop_ || ended_ || read_ - givenBack_ < slots_.size(); });
        if (stop_ || ended_) return;
        // One thread reads at a time, in the file's order; the others go
        // on digesting meanwhile.
        slot = &slots_[read_ % slots_.size()];
        slot->done = false;
        slot->error = nullptr;
        if (!reader_.Next(slot->chunk)) {
          ended_ = true;
          lock.unlock();
          chunkDone_.notify_all();
          slotFreed_.notify_all();
          return;
        }
        ++read_;
      }
      try {
        Digest(slot->chunk, slot->digest, words);
      } catch (...) {
        slot->error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        slot->done = true;
      }
      chunkDone_.notify_all();
    }
  }

  TChunkReader& reader_;
  std::vector<TSlot> slots_;
  std::vector<std::thread> threads_;  // after the slots: joined before they go
  std::mutex mutex_;
  std::condition_variable chunkDone_, slotFreed_;
  size_t read_ = 0;       // chunks read into slots
  size_t taken_ = 0;      // chunks Next gave out
  size_t givenBack_ = 0;  // chunks applied
  bool ended_ = false;    // the reader has no more chunks
  bool stop_ = false;
};

// Alone, a thread applies each line as soon as it is split: keeping the
// words for later would only cost a second pass over them.
bool ReadOnThisThread(TChunkReader& reader) {
  TChunk chunk;
  TJwwWords& words = ApplyWords();
  while (reader.Next(chunk))
    if (!ApplyLineByLine(chunk, words)) return true;
  return !reader.Failed();
}

// Up to three chunks per thread are read and digested ahead of the one being
// applied, so that a worker the system holds back a moment does not hold
// up the applying thread.
bool ReadAhead(TChunkReader& reader, int workers) {
  TReadAhead ahead(reader, static_cast<size_t>(workers) * 3 + 1);
  if (ahead.Start(workers) == 0) return ReadOnThisThread(reader);
  TJwwWords& words = ApplyWords();
  while (TSlot* slot = ahead.Next()) {
    if (slot->error) std::rethrow_exception(slot->error);
    if (!Apply(slot->chunk, slot->digest, words)) return true;
    ahead.GiveBack();
  }
  return !ahead.Failed();
}

int WorkersFor(uint64_t fileSize, const TJwwReadPlan& plan) {
  if (plan.workers >= 0) return plan.workers;
  // Starting threads costs more than they give below a few megabytes; a
  // few are enough to keep the applying thread busy.
  if (fileSize < (uint64_t{4} << 20)) return 0;
  return std::clamp(AvailableCores() - 1, 0, 4);
}

}  // namespace

bool JwwReadFile(const std::filesystem::path& path, const TJwwReadPlan& plan) {
  if (!IsFile(path)) return false;
  TChunkReader reader(path, std::max<size_t>(plan.chunkBytes, 1));
  if (!reader.IsOpen()) return false;
  const int workers = WorkersFor(reader.FileSize(), plan);
  return workers == 0 ? ReadOnThisThread(reader) : ReadAhead(reader, workers);
}
