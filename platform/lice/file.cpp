/*
 * Opens regular files and reads them whole into memory. LiceOpenRegularFile leaves the cause of a
 * failure in errno, which LiceReadWholeFile passes to LiceMayOpenLater to tell a passing shortage
 * from a lasting failure.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/lice/lice_file.h"

int LiceOpenRegularFile(const char* path) {
  // Set beforehand so that a null path, which never reaches open(), reports a missing file.
  errno = ENOENT;
  // O_NONBLOCK keeps open() from waiting on a FIFO without a writer, as the file's type is known
  // only afterwards.
  const int fd = path ? open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
  struct stat info;
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    // Set after close(), which may change errno itself.
    errno = ENOENT;
    return -1;
  }
  return fd;
}

bool LiceMayOpenLater(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

bool LiceReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* pBytes, bool* pMayOpenLater) {
  pBytes->clear();
  const int fd = LiceOpenRegularFile(path);
  if (fd < 0) {
    // Written only when opening fails; later failures leave the caller's value as it was.
    if (pMayOpenLater) *pMayOpenLater = LiceMayOpenLater(errno);
    return false;
  }
  // Closed however the read ends: sizing the bytes throws when memory runs out.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat info;
  if (fstat(fd, &info) != 0 || info.st_size <= 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) {
    return false;
  }
  pBytes->resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < pBytes->size()) {
    const ssize_t n = read(fd, pBytes->data() + done, pBytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    // The file ended before its measured size or could not be read, so the partial bytes are
    // dropped below.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (done == pBytes->size()) return true;
  pBytes->clear();
  return false;
}
