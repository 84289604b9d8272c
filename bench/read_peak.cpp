// Reads one exchange file and prints the process's peak resident set in KB.
#include <sys/resource.h>

#include <cstdio>

#include "JwwGaibu.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  JwwInit();
  const bool read = JwwReadFile(argv[1]);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld %zu\n", usage.ru_maxrss, Jww.EntOrder.size());
  return read ? 0 : 1;
}
