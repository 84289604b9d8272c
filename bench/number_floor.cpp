// The floor of a whole run: a process that reads the file once and converts
// every number in it with the project's fastest number parser into one sum,
// and does nothing else: no tables, no rules, no writing back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "NumText.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
bool LooksNumeric(char c) { return c == '-' || (c >= '0' && c <= '9'); }

// The whole file in one read, with the slack the padded number read wants.
std::string ReadWhole(const char* path) {
  std::string bytes;
  const int fd = open(path, O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return bytes;
  bytes.resize(static_cast<size_t>(info.st_size) + NumberSlack);
  size_t got = 0;
  for (ssize_t n; got < bytes.size() && (n = read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
    got += static_cast<size_t>(n);
  close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string bytes = ReadWhole(argv[1]);
  const size_t size = bytes.size();
  bytes.append(NumberSlack, '\0');
  double sum = 0;
  size_t count = 0;
  for (size_t i = 0; i < size;) {
    while (i < size && IsSeparator(bytes[i])) ++i;
    const size_t start = i;
    while (i < size && !IsSeparator(bytes[i])) ++i;
    if (i > start && LooksNumeric(bytes[start])) {
      sum += TextToFloatPadded(std::string_view(bytes.data() + start, i - start));
      ++count;
    }
  }
  std::printf("%zu %g\n", count, sum);
  return 0;
}
