// The few things that differ between POSIX and Windows, behind small
// functions. Implemented in Platform_posix.cpp and Platform_win.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The full path of the running executable.
std::filesystem::path ExecutablePath();

// Takes the folder's one-instance lock for the rest of the process; false
// when another running instance holds it. A link at the lock file's name is
// replaced by a file; where no lock file can be made, something that
// exists is locked instead. A run is never refused only for want of a lock
// file.
bool AcquireInstanceLock(const std::filesystem::path& exePath);

// A file open for reading, and its size when it was opened: what is
// appended later is not read, so that a growing file cannot hold a run.
struct TReadHandle {
  intptr_t Handle = -1;
  uint64_t Size = 0;
  std::filesystem::path Path;  // for the wait of a file held by another program
};

// Opens a regular file for reading, following links. A FIFO, device or
// directory counts as missing, and opening never waits for a writer.
bool OpenRegularFile(const std::filesystem::path& path, TReadHandle& file);
// Bytes read into buffer, 0 at the end of the file, -1 on an error.
int64_t ReadFileBlock(TReadHandle& file, char* buffer, size_t size);
void CloseReadFile(TReadHandle& file);

// What tells one file from another whatever path leads to it (links
// followed): the device or volume and the file's number on it.
struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t File = 0;
  bool operator==(const TFileIdentity&) const = default;
};
// False when there is no file at path (or it cannot be looked at).
bool IdentifyFile(const std::filesystem::path& path, TFileIdentity& identity);

// True when the file system takes a and b for the same name: on Windows
// letter case is ignored and a long-path prefix (\\?\) makes no
// difference. Only the names are compared; no file is looked at.
bool SameFileName(const std::filesystem::path& a, const std::filesystem::path& b);

// A virus scanner or a search indexer holds a fresh file for a moment, and
// Windows then refuses to open, read or replace it. Such a refusal is tried
// again for up to WaitMs; meanwhile Waiting(Context, path) is called about
// every 100 ms on the thread that made the setting (a window says why it
// waits), and the wait ends early when it returns false. Elsewhere a file
// is never held so and nothing waits.
struct TBusyFileWait {
  int WaitMs = 1000;
  bool (*Waiting)(void* context, const std::filesystem::path& path) = nullptr;
  void* Context = nullptr;
};
// Makes wait the setting; gives back the one it replaces.
TBusyFileWait SetBusyFileWait(const TBusyFileWait& wait);

// How a file was written: converts to false when it was not.
struct TWriteResult {
  bool Written = false;  // the whole new content is in the file
  bool InPlace = false;  // over the old content: the folder takes no new file
  explicit operator bool() const { return Written; }
};

// Makes data the content of path in one step: it is written whole to a
// temporary file of a name no other file has (a free slot of TemporaryPathFor),
// closed, and renamed over path, so that path is always the old or the new
// whole file. A link at path is replaced itself, never its target. On
// failure the temporary file is removed and path is left as it was. Only
// where the folder refuses a new file, or refuses to let it replace path
// (a folder with the sticky bit and another user's file), is an existing
// regular file at path written in place instead (truncated, then written),
// as a plain create-or-replace would: the content still arrives, though not
// in one step.
TWriteResult ReplaceFileWith(const std::filesystem::path& path, std::string_view data);

// Removes the file or link at path by its name (a link's target stays); a
// directory there, or nothing, is left as it is. True when one was removed.
bool RemoveFileOrLink(const std::filesystem::path& path);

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
// A character CP932 lacks becomes "?", never a look-alike ("é" is no "e").
std::string WideToCp932(std::wstring_view text);
// True when every character of text has a CP932 code of its own.
bool FitsCp932(std::wstring_view text);
#endif
