#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

#include "Platform.h"

std::filesystem::path ExecutablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

bool AcquireInstanceLock(const std::filesystem::path& exePath) {
  std::filesystem::path lockPath = exePath;
  lockPath.replace_extension(".lock");
  // Read-only and without truncation: the file is only ever a name to lock,
  // and may even be the executable itself.
  const int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return true;  // nothing to lock with; whatever follows fails on its own
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    close(fd);
    return errno != EWOULDBLOCK;
  }
  return true;  // the descriptor stays open: the lock lasts until the process ends
}

bool OpenRegularFile(const std::filesystem::path& path, TReadHandle& file) {
  // O_NONBLOCK keeps a FIFO without writer from holding the open; it does
  // not change how a regular file reads.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  file.Handle = fd;
  file.Size = static_cast<uint64_t>(info.st_size);
  return true;
}

int64_t ReadFileBlock(TReadHandle& file, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(static_cast<int>(file.Handle), buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

void CloseReadFile(TReadHandle& file) {
  if (file.Handle >= 0) close(static_cast<int>(file.Handle));
  file.Handle = -1;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  return temporary += ".tmp";
}

namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // a full disk or a size limit (SIGXFSZ is ignored)
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool ReplaceFileWith(const std::filesystem::path& path, std::string_view data) {
  const auto temporary = TemporaryPathFor(path);
  // Whatever a killed run left under the temporary name goes first; a link
  // there is removed, not followed.
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, data);
  const bool closed = close(fd) == 0;
  if (written && closed && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

namespace {

constexpr size_t HugePage = 2u << 20;

}  // namespace

void* AllocateChunk(size_t bytes) {
  if (bytes < HugePage) {
    void* chunk = std::malloc(bytes);
    if (chunk == nullptr) throw std::bad_alloc();
    return chunk;
  }
  // Whole huge pages: a first touch maps 2 MB at once instead of 4 KB.
  const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
  void* chunk = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (chunk == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(chunk, rounded, MADV_HUGEPAGE);
#endif
  return chunk;
}

void FreeChunk(void* chunk, size_t bytes) {
  if (bytes < HugePage) return std::free(chunk);
  munmap(chunk, (bytes + HugePage - 1) / HugePage * HugePage);
}

namespace {

// Length of the UTF-8 sequence starting at text[i] when it is well formed,
// else 1, so that one "?" replaces one broken or unmappable character.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  size_t length = c < 0x80 ? 1 : c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (c >= 0xF8) length = 1;
  if (i + length > text.size()) return 1;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return length;
}

size_t Cp932CharLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  return lead && i + 1 < text.size() ? 2 : 1;
}

// Converts with iconv; at a sequence iconv refuses, writes "?" and skips the
// sequence that skipLength measures.
std::string Convert(const char* to, const char* from, std::string_view text,
                    size_t (*skipLength)(std::string_view, size_t)) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  out.resize(text.size() * 2 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  size_t used = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft;
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: replace the offending sequence.
    const size_t offset = text.size() - inLeft;
    const size_t skip = skipLength(text, offset);
    if (out.size() - used < 1) out.resize(out.size() * 2);
    out[used++] = '?';
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text) { return Convert("UTF-8", "CP932", text, Cp932CharLength); }

std::string Utf8ToCp932(std::string_view text) { return Convert("CP932", "UTF-8", text, Utf8SequenceLength); }
