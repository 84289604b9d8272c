// Shared pieces of the fuzz targets: a scratch directory per process and a
// check that stops the run with a message.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The directory's name, kept where static destructors cannot reach it, so
// that the exit handler can still remove the directory.
inline char ScratchName[4096];

inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto path = base / ("rv52-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::snprintf(ScratchName, sizeof ScratchName, "%s", path.c_str());
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(ScratchName, error);
    });
    return path;
  }();
  return dir;
}

inline void WriteScratch(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)
