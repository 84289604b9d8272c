// The floor of a whole run: a process that reads the file once and converts
// every number in it with the project's number parser into one sum, and
// does nothing else. The reader cannot be faster than this.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "NumText.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
bool LooksNumeric(char c) { return c == '-' || (c >= '0' && c <= '9'); }

std::string ReadWhole(const char* path) {
  std::string bytes;
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return bytes;
  char block[1 << 16];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string bytes = ReadWhole(argv[1]);
  double sum = 0;
  size_t count = 0;
  for (size_t i = 0, size = bytes.size(); i < size;) {
    while (i < size && IsSeparator(bytes[i])) ++i;
    const size_t start = i;
    while (i < size && !IsSeparator(bytes[i])) ++i;
    if (i > start && LooksNumeric(bytes[start])) {
      sum += TextToFloat(std::string_view(bytes.data() + start, i - start));
      ++count;
    }
  }
  std::printf("%zu %g\n", count, sum);
  return 0;
}
