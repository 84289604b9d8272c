#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

#include "Cp932Table.h"
#include "FileIO.h"
#include "Platform.h"
#include "Utf8.h"

std::filesystem::path ExecutablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

namespace {

enum class TLock { Held, Busy, Failed };

// An exclusive lock without waiting; Busy when another process holds it.
TLock TryLock(int fd) {
  if (fd < 0) return TLock::Failed;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? TLock::Busy : TLock::Failed;
  }
  return TLock::Held;
}

// Read-only and without truncation: the file is only ever a name to lock,
// and may even be the executable itself. Without blocking, so that a FIFO
// there holds nothing up; never through a link, and created only in this
// folder.
int OpenLockFile(const std::filesystem::path& lockPath) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
  int fd = open(lockPath.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    fd = open(lockPath.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST) fd = open(lockPath.c_str(), flags);  // another instance made it just now
  }
  return fd;
}

bool IsLink(const std::filesystem::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

// Locks, each held until the process ends: the folder itself, which
// always exists and needs no new file (a folder that refuses new files
// still locks), and the lock file, for file systems that lock no folders.
// Under the folder's lock a link at the lock file's name is replaced by a
// file, so that no two instances replace it at once. Without a lock file
// the executable is locked as well: a folder that may be entered but not
// read opens for no lock, and two instances would otherwise both run.
bool AcquireInstanceLock(const std::filesystem::path& exePath) {
  std::filesystem::path lockPath = exePath;
  lockPath.replace_extension(".lock");
  const int folder = open(exePath.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (TryLock(folder) == TLock::Busy) return false;
  if (IsLink(lockPath)) unlink(lockPath.c_str());
  const TLock file = TryLock(OpenLockFile(lockPath));
  if (file == TLock::Busy) return false;
  if (file == TLock::Failed && TryLock(open(exePath.c_str(), O_RDONLY | O_CLOEXEC)) == TLock::Busy) return false;
  return true;  // the descriptors stay open; with nothing locked there is nothing to lock with, and the run goes on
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

bool IdentifyFile(const std::filesystem::path& path, TFileIdentity& identity) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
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

// A temporary file beside path under a name no file has yet: the
// descriptor, or -1 with errno set.
int CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temporary) {
  for (uint64_t slot = 0;; ++slot) {
    temporary = TemporaryPathFor(path, slot);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || slot + 1 == TemporarySlots) return fd;
  }
}

// Over the old content of the regular file at path, never through a link.
TWriteResult WriteInPlace(const std::filesystem::path& path, std::string_view data) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  bool written = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fd, 0) == 0 && WriteAll(fd, data);
  written = close(fd) == 0 && written;
  return {written, true};
}

}  // namespace

TWriteResult ReplaceFileWith(const std::filesystem::path& path, std::string_view data) {
  std::filesystem::path temporary;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) return errno == EACCES || errno == EPERM ? WriteInPlace(path, data) : TWriteResult{};
  const bool written = WriteAll(fd, data);
  const bool closed = close(fd) == 0;
  if (written && closed && rename(temporary.c_str(), path.c_str()) == 0) return {true, false};
  // A folder with the sticky bit takes new files but lets no one replace
  // another user's file, even one anyone may write: that file is written
  // in place as in a folder that refuses new files.
  const bool replacementRefused = written && closed && errno == EPERM;
  unlink(temporary.c_str());
  return replacementRefused ? WriteInPlace(path, data) : TWriteResult{};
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

// The code point of a sequence of that length, or no character when it is
// a byte that starts nothing, an overlong form, a surrogate or beyond
// U+10FFFF: those are not UTF-8 and become "?" like unmappable ones.
char32_t Utf8CodePoint(std::string_view text, size_t i, size_t length) {
  const auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
  if (length == 1) return byte(0) < 0x80 ? byte(0) : Cp932NoCharacter;
  static constexpr char32_t leadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
  static constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t cp = byte(0) & leadMask[length];
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
  const bool valid = cp >= lowest[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  return valid ? cp : Cp932NoCharacter;
}

char16_t Cp932PairToUnicode(unsigned char lead, unsigned char trail) {
  if (trail < Cp932FirstTrail || trail > Cp932LastTrail) return Cp932NoCharacter;
  return Cp932DoubleToUnicode[Cp932LeadIndex(lead) * Cp932Trails + (trail - Cp932FirstTrail)];
}

// The CP932 code of a character, or -1 when it has none.
int32_t UnicodeToCp932(char32_t cp) {
  const TCp932Pair* const end = Cp932FromUnicode + Cp932Characters;
  const TCp932Pair* const at =
      std::lower_bound(Cp932FromUnicode, end, cp, [](const TCp932Pair& p, char32_t u) { return p.Unicode < u; });
  return at != end && at->Unicode == cp ? at->Code : -1;
}

bool IsLanguageTag(char32_t cp) { return cp >= 0xE0000 && cp <= 0xE007F; }

}  // namespace

// A lead byte with a byte after it is a pair even when the pair is no
// character: the "?" then stands for both bytes.
std::string Cp932ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0, size = text.size(); i < size; ++i) {
    char16_t cp = Cp932SingleToUnicode[bytes[i]];
    if (IsCp932Lead(bytes[i])) cp = i + 1 < size ? Cp932PairToUnicode(bytes[i], bytes[i + 1]) : Cp932NoCharacter;
    if (IsCp932Lead(bytes[i]) && i + 1 < size) ++i;
    if (cp == Cp932NoCharacter)
      out += '?';
    else
      AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToCp932(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0, length = 0; i < text.size(); i += length) {
    length = Utf8SequenceLength(text, i);
    const char32_t cp = Utf8CodePoint(text, i, length);
    if (IsLanguageTag(cp)) continue;  // invisible: always dropped
    const int32_t code = cp == Cp932NoCharacter ? -1 : UnicodeToCp932(cp);
    if (code < 0) {
      out += '?';
      continue;
    }
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

bool SameFileName(const std::filesystem::path& a, const std::filesystem::path& b) {
  return a.lexically_normal() == b.lexically_normal();
}

// No file is ever held against reading or replacing here: the setting is
// only kept.
TBusyFileWait SetBusyFileWait(const TBusyFileWait& wait) {
  static TBusyFileWait current;
  const TBusyFileWait previous = current;
  current = wait;
  return previous;
}

// unlink never removes a directory, and removes a link itself.
bool RemoveFileOrLink(const std::filesystem::path& path) { return unlink(path.c_str()) == 0; }
