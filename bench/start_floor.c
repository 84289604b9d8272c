/* The floor of a typical start: the file I/O of one run of the tool and
 * nothing else, in plain C. Takes the folder's lock, reads the host's
 * exchange file and replaces it by "hq" at once, reads the state, the log
 * and the history, reads the entry from standard input, and at close
 * replaces the exchange file, the state, the log and the history, each by a
 * temporary file renamed over it. Run in the tool's folder.
 * Usage: start_floor (in the folder of JWC_TEMP.TXT, rv52.dat, rv52.txt) */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

struct bytes {
  char* data;
  size_t size;
};

static struct bytes read_all(int fd) {
  struct bytes b = {NULL, 0};
  size_t capacity = 0;
  for (;;) {
    if (b.size == capacity) {
      capacity = capacity ? capacity * 2 : 65536;
      b.data = realloc(b.data, capacity);
      if (!b.data) exit(1);
    }
    const ssize_t got = read(fd, b.data + b.size, capacity - b.size);
    if (got <= 0) break;
    b.size += (size_t)got;
  }
  return b;
}

static struct bytes read_file(const char* path) {
  struct bytes b = {NULL, 0};
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return b;
  b = read_all(fd);
  close(fd);
  return b;
}

static int replace_file(const char* path, const char* data, size_t size) {
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.tmp", path);
  unlink(temporary);
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  const int written = write(fd, data, size) == (ssize_t)size;
  if (close(fd) != 0 || !written || rename(temporary, path) != 0) {
    unlink(temporary);
    return 0;
  }
  return 1;
}

int main(void) {
  const int lock = open("rv52.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) return 1;
  struct bytes host = read_file("JWC_TEMP.TXT");
  if (!replace_file("JWC_TEMP.TXT", "hq\r\n", 4)) return 1;
  struct bytes state = read_file("rv52.dat");
  struct bytes log = read_file("rv52.txt");
  struct bytes history = read_file("rv52.his");
  struct bytes entry = read_all(0);
  const char drawn[] = "100 0 100 50\r\nhr\r\n";
  if (!replace_file("JWC_TEMP.TXT", drawn, sizeof drawn - 1) || !replace_file("rv52.dat", state.data, state.size) ||
      !replace_file("rv52.txt", log.data, log.size) || !replace_file("rv52.his", entry.data, entry.size))
    return 1;
  free(host.data);
  free(history.data);
  return 0;
}
