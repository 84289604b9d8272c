#include <windows.h>

#include <cstdlib>
#include <new>

#include "Platform.h"

std::filesystem::path ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The handle stays open until the process ends, which releases the lock
// however the process ends. A lock file that cannot be opened (a read-only
// folder) proves no other instance runs, so the run goes on.
bool AcquireInstanceLock(const std::filesystem::path& exePath) {
  std::filesystem::path lockPath = exePath;
  lockPath.replace_extension(".lock");
  const HANDLE file = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  OVERLAPPED whole{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) return true;
  const DWORD error = GetLastError();
  CloseHandle(file);
  return error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING;
}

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
  // UTF-8 takes no default character; CP932 writes "?" for what it lacks.
  const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
  const int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, fallback, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, narrow.data(), length, fallback, nullptr);
  return narrow;
}

}  // namespace

std::wstring Cp932ToWide(std::string_view text) { return ToWide(932, text); }

std::string WideToCp932(std::wstring_view text) { return FromWide(932, text); }

std::string Cp932ToUtf8(std::string_view text) { return FromWide(CP_UTF8, ToWide(932, text)); }

std::string Utf8ToCp932(std::string_view text) { return FromWide(932, ToWide(CP_UTF8, text)); }
