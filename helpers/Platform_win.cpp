#include <windows.h>

#include <cstdlib>
#include <new>

#include "FileIO.h"
#include "Platform.h"

std::filesystem::path ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      // A folder beyond the classic path limit is reached through the
      // long-path form, so that the files beside the executable still open.
      if (length + 20 >= MAX_PATH && buffer.rfind(L"\\\\", 0) != 0) buffer.insert(0, L"\\\\?\\");
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

TBusyFileWait busyWait;
DWORD busyWaitThread = 0;

// What another program's hold on a file looks like: it opened the file
// without sharing (or without letting it be replaced), or locked a range.
bool IsHeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// A refusal of path that began at start is tried again after a pause: true
// while the wait may go on.
bool WaitForHeldFile(const std::filesystem::path& path, ULONGLONG start) {
  if (GetTickCount64() - start >= static_cast<ULONGLONG>(busyWait.WaitMs)) return false;
  if (busyWait.Waiting && GetCurrentThreadId() == busyWaitThread && !busyWait.Waiting(busyWait.Context, path))
    return false;
  Sleep(100);
  return true;
}

}  // namespace

TBusyFileWait SetBusyFileWait(const TBusyFileWait& wait) {
  const TBusyFileWait previous = busyWait;
  busyWait = wait;
  busyWaitThread = GetCurrentThreadId();
  return previous;
}

bool OpenRegularFile(const std::filesystem::path& path, TReadHandle& file) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (const ULONGLONG start = GetTickCount64();;) {
    handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    // Access is denied for good to a directory; only sharing waits here.
    if (GetLastError() != ERROR_SHARING_VIOLATION || !WaitForHeldFile(path, start)) return false;
  }
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return false;
  }
  file.Handle = reinterpret_cast<intptr_t>(handle);
  file.Size = static_cast<uint64_t>(size.QuadPart);
  file.Path = path;
  return true;
}

bool IdentifyFile(const std::filesystem::path& path, TFileIdentity& identity) {
  // No access asked for: the file is only looked at, whoever holds it.
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (known) identity = {info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return known;
}

int64_t ReadFileBlock(TReadHandle& file, char* buffer, size_t size) {
  DWORD got = 0;
  const DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  for (const ULONGLONG start = GetTickCount64();;) {
    if (ReadFile(reinterpret_cast<HANDLE>(file.Handle), buffer, want, &got, nullptr)) return got;
    if (GetLastError() != ERROR_LOCK_VIOLATION || !WaitForHeldFile(file.Path, start)) return -1;
  }
}

void CloseReadFile(TReadHandle& file) {
  if (file.Handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file.Handle));
  file.Handle = -1;
}

namespace {

// The path as the classic form writes it, normalised: \\?\C:\x is C:\x,
// and \\?\UNC\server\share is \\server\share.
std::wstring WithoutLongPathPrefix(const std::filesystem::path& path) {
  std::wstring text = path.wstring();
  if (text.rfind(L"\\\\?\\UNC\\", 0) == 0)
    text.replace(0, 8, L"\\\\");
  else if (text.rfind(L"\\\\?\\", 0) == 0)
    text.erase(0, 4);
  return std::filesystem::path(text).lexically_normal().wstring();
}

}  // namespace

bool SameFileName(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::wstring left = WithoutLongPathPrefix(a), right = WithoutLongPathPrefix(b);
  return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                              static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

namespace {

bool WriteAll(HANDLE handle, std::string_view data) {
  bool written = true;
  while (written && !data.empty()) {
    const DWORD want = data.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(data.size());
    DWORD put = 0;
    written = WriteFile(handle, data.data(), want, &put, nullptr) && put > 0;
    data.remove_prefix(put);
  }
  return written;
}

// A temporary file beside path under a name no file has yet, open for
// writing; INVALID_HANDLE_VALUE, with the error in GetLastError, when none
// could be made.
HANDLE CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temporary) {
  for (uint64_t slot = 0;; ++slot) {
    temporary = TemporaryPathFor(path, slot);
    const HANDLE handle =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (handle != INVALID_HANDLE_VALUE || (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
        slot + 1 == TemporarySlots)
      return handle;
  }
}

// Over the old content of the file at path.
TWriteResult WriteInPlace(const std::filesystem::path& path, std::string_view data) {
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const bool written = GetFileType(handle) == FILE_TYPE_DISK && WriteAll(handle, data);
  return {CloseHandle(handle) != 0 && written, true};
}

// A file being replaced that another program holds is waited for (see
// SetBusyFileWait); a read-only one is refused at once.
bool MoveOver(const std::filesystem::path& temporary, const std::filesystem::path& path) {
  for (const ULONGLONG start = GetTickCount64();;) {
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (!IsHeldByAnother(error) || readOnly || !WaitForHeldFile(path, start)) return false;
  }
}

}  // namespace

TWriteResult ReplaceFileWith(const std::filesystem::path& path, std::string_view data) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
  std::filesystem::path temporary;
  const HANDLE handle = CreateTemporary(path, temporary);
  if (handle == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_ACCESS_DENIED ? WriteInPlace(path, data) : TWriteResult{};
  const bool written = WriteAll(handle, data);
  const bool closed = CloseHandle(handle) != 0;
  if (written && closed && MoveOver(temporary, path)) return {true, false};
  DeleteFileW(temporary.c_str());
  return {};
}

namespace {

// An exclusive lock on a byte far beyond any file's end, where it keeps no
// one from reading the file: Busy when another process holds it.
enum class TLock { Held, Busy, Failed };
TLock TryLock(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return TLock::Failed;
  OVERLAPPED farBeyond{};
  farBeyond.OffsetHigh = 0x7FFFFFFF;
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &farBeyond)) return TLock::Held;
  const DWORD error = GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? TLock::Busy : TLock::Failed;
}

HANDLE OpenToLock(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// The handle stays open until the process ends, which releases the lock
// however the process ends. Where the folder lets no lock file be made (a
// user without rights to an administrator's folder), the executable itself
// is locked, which always exists and which every instance of this folder
// opens alike.
bool AcquireInstanceLock(const std::filesystem::path& exePath) {
  std::filesystem::path lockPath = exePath;
  lockPath.replace_extension(".lock");
  HANDLE file = OpenToLock(lockPath, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) file = OpenToLock(exePath, GENERIC_READ, OPEN_EXISTING);
  const TLock lock = TryLock(file);
  if (lock == TLock::Busy) CloseHandle(file);
  return lock != TLock::Busy;
}

// DeleteFileW refuses a directory, and removes a link itself.
bool RemoveFileOrLink(const std::filesystem::path& path) { return DeleteFileW(path.c_str()) != 0; }

void* AllocateChunk(size_t bytes) {
  void* chunk = std::malloc(bytes);
  if (chunk == nullptr) throw std::bad_alloc();
  return chunk;
}

void FreeChunk(void* chunk, size_t) { std::free(chunk); }

namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // UTF-8 takes no default character; CP932 writes "?" for what it lacks,
  // without the system's best fit, which would turn "1é2" into the number
  // "1e2".
  const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, fallback, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, narrow.data(), length, fallback, nullptr);
  return narrow;
}

}  // namespace

std::wstring Cp932ToWide(std::string_view text) { return ToWide(932, text); }

std::string WideToCp932(std::wstring_view text) { return FromWide(932, text); }

bool FitsCp932(std::wstring_view text) {
  if (text.empty()) return true;
  BOOL usedDefault = FALSE;
  WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0, "?",
                      &usedDefault);
  return !usedDefault;
}

std::string Cp932ToUtf8(std::string_view text) { return FromWide(CP_UTF8, ToWide(932, text)); }

std::string Utf8ToCp932(std::string_view text) { return FromWide(932, ToWide(CP_UTF8, text)); }
