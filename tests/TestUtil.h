// Small helpers shared by the tests: CP932 literals written as UTF-8, a
// temporary directory, and whole-file byte access.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "Platform.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process whose files may not grow beyond limit bytes
// (a full disk, as the writes see it); returns the child's exit code.
template <typename Body>
int WithFileSizeLimit(rlim_t limit, Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool running with a pipe to its standard input and one from its
// standard output, for tests that answer what it shows.
struct TPipedTool {
  pid_t pid = -1;
  int in = -1;   // written by the test, read by the tool
  int out = -1;  // written by the tool, read by the test
};

// Takes from this process the right to make new files in folder while its
// files stay writable to whoever may write them, as for a user without
// rights to an administrator's folder: root becomes nobody, anyone else
// makes the folder read-only (RestoreFolderRights undoes that).
inline bool GiveUpFolderRights(const std::filesystem::path& folder) {
  if (geteuid() == 0) return setgid(65534) == 0 && setuid(65534) == 0;
  return chmod(folder.c_str(), 0555) == 0;
}
inline void RestoreFolderRights(const std::filesystem::path& folder) {
  if (geteuid() != 0) chmod(folder.c_str(), 0755);
}

inline bool StartPiped(const std::filesystem::path& exe, TPipedTool& tool, bool withoutFolderRights = false) {
  int toTool[2];
  int fromTool[2];
  if (pipe(toTool) != 0 || pipe(fromTool) != 0) return false;
  tool.pid = fork();
  if (tool.pid == 0) {
    dup2(toTool[0], 0);
    dup2(fromTool[1], 1);
    close(toTool[1]);
    close(fromTool[0]);
    if (withoutFolderRights && !GiveUpFolderRights(exe.parent_path())) _exit(126);
    execl(exe.c_str(), "rv52", nullptr);
    _exit(127);
  }
  close(toTool[0]);
  close(fromTool[1]);
  tool.in = toTool[1];
  tool.out = fromTool[0];
  return true;
}
#endif

// The CP932 bytes of a UTF-8 literal, so tests can be read as Japanese.
inline std::string Sj(std::string_view utf8) { return Utf8ToCp932(utf8); }

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines first to last (counted from 1) of a file of CR LF lines, each with
// its CR LF; the state file's tests name their lines (TStateLine).
inline std::string FileLines(std::string_view bytes, int first, int last) {
  size_t begin = 0;
  for (int line = 1; line < first && begin != std::string_view::npos; ++line) {
    begin = bytes.find("\r\n", begin);
    if (begin != std::string_view::npos) begin += 2;
  }
  size_t end = begin;
  for (int line = first; line <= last && end != std::string_view::npos; ++line) {
    end = bytes.find("\r\n", end);
    if (end != std::string_view::npos) end += 2;
  }
  if (begin == std::string_view::npos) return {};
  return std::string(bytes.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("rv52-test-" + std::to_string(seed()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};
