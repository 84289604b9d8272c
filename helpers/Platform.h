// The few things that differ between POSIX and Windows, behind small
// functions. Implemented in Platform_posix.cpp and Platform_win.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The full path of the running executable.
std::filesystem::path ExecutablePath();

// Takes the folder's one-instance lock for the rest of the process; false
// when another running instance holds it.
bool AcquireInstanceLock(const std::filesystem::path& exePath);

// CP932 bytes to UTF-8; a byte that is no CP932 character becomes "?".
std::string Cp932ToUtf8(std::string_view text);

// UTF-8 to CP932 bytes; an invalid or unmappable sequence becomes "?".
std::string Utf8ToCp932(std::string_view text);

// Memory for a large table chunk: never touched here, so it costs only what
// is written into it; big chunks are backed by huge pages where the system
// has them. FreeChunk takes the size that was asked for.
void* AllocateChunk(size_t bytes);
void FreeChunk(void* chunk, size_t bytes);

#ifdef _WIN32
std::wstring Cp932ToWide(std::string_view text);
std::string WideToCp932(std::wstring_view text);
#endif
