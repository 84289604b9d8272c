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
  size_t at;    // the line's first byte in the chunk
  size_t size;  // its bytes, CRs removed
  size_t firstSpan;
  uint32_t numeric;  // bit k: word k was converted
  int16_t rule;
  uint8_t count;
  bool hasEquals;
  bool inPlace;  // false: the words are split again when applied
};

struct TDigest {
  std::vector<TDigestedLine> lines;
  std::vector<TSpan> spans;
  std::vector<double> numbers;  // one per span
  bool endMark = false;         // a line starting with Ctrl-Z ends the file
};

bool LooksNumeric(std::string_view word) {
  if (word.empty()) return false;
  const char c = word[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+';
}

// Lines whose rule fits nothing are left out: applying them does nothing.
void Digest(TChunk& chunk, TDigest& digest, TJwwWords& words) {
  digest.lines.clear();
  digest.spans.clear();
  digest.numbers.clear();
  digest.endMark = false;
  const char* const base = chunk.buffer.data();
  for (size_t at = 0; at < chunk.size;) {
    const std::string_view line = TakeLine(chunk, at);
    if (!line.empty() && line[0] == '\x1A') {
      digest.endMark = true;
      return;
    }
    const bool inPlace = words.SplitInPlace(line) && line.size() <= UINT32_MAX;
    const int rule = JwwRuleFor(words);
    if (rule < 0) continue;
    TDigestedLine d{static_cast<size_t>(line.data() - base),
                    line.size(),
                    digest.spans.size(),
                    0,
                    static_cast<int16_t>(rule),
                    static_cast<uint8_t>(words.Count()),
                    words.HasEquals(),
                    inPlace};
    if (inPlace) {
      for (int k = 0; k < words.Count(); ++k) {
        const std::string_view word = words[k];
        digest.spans.push_back({static_cast<uint32_t>(word.data() - line.data()), static_cast<uint32_t>(word.size())});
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

// Threads that digest the chunks queued to them. The destructor stops and
// joins them, whatever they were doing.
class TDigestWorkers {
 public:
  TDigestWorkers() = default;
  TDigestWorkers(const TDigestWorkers&) = delete;
  TDigestWorkers& operator=(const TDigestWorkers&) = delete;
  ~TDigestWorkers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    queued_.notify_all();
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

  void Queue(TSlot& slot) {
    {
      std::lock_guard lock(mutex_);
      slot.done = false;
      slot.error = nullptr;
      queue_.push_back(&slot);
    }
    queued_.notify_one();
  }

  void WaitFor(const TSlot& slot) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return slot.done; });
  }

 private:
  void Work() {
    TJwwWords words;
    for (;;) {
      TSlot* slot = nullptr;
      {
        std::unique_lock lock(mutex_);
        queued_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        slot = queue_.front();
        queue_.pop_front();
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
      finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable queued_, finished_;
  std::deque<TSlot*> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

bool ReadOnThisThread(TChunkReader& reader) {
  static TSlot slot;  // its buffers are kept for the next read
  TJwwWords& words = ApplyWords();
  while (reader.Next(slot.chunk)) {
    Digest(slot.chunk, slot.digest, words);
    if (!Apply(slot.chunk, slot.digest, words)) return true;
  }
  return !reader.Failed();
}

// Keeps up to two chunks per worker queued or digested ahead of the one
// being applied.
bool ReadAhead(TChunkReader& reader, int workers) {
  std::vector<TSlot> slots(static_cast<size_t>(workers) * 2 + 1);
  TDigestWorkers pool;  // after the slots: joined before they go
  workers = pool.Start(workers);
  if (workers == 0) return ReadOnThisThread(reader);
  TJwwWords& words = ApplyWords();
  size_t read = 0, applied = 0;
  bool more = true;
  for (;;) {
    while (more && read - applied < slots.size()) {
      TSlot& slot = slots[read % slots.size()];
      more = reader.Next(slot.chunk);
      if (more) {
        pool.Queue(slot);
        ++read;
      }
    }
    if (applied == read) break;
    TSlot& slot = slots[applied++ % slots.size()];
    pool.WaitFor(slot);
    if (slot.error) std::rethrow_exception(slot.error);
    if (!Apply(slot.chunk, slot.digest, words)) return true;
  }
  return !reader.Failed();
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
