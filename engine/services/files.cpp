/*
 * Names what kind of special file a path leads to, and replaces a regular file's contents while
 * refusing everything else. The path is checked before opening and the descriptor after it, and
 * the old contents are dropped only once both checks pass. A failure after that point can leave
 * the file empty or partly written.
 */
#include "engine/services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string kindOf(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

}  // namespace

std::string specialFileKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  return kindOf(st.st_mode);
}

bool writeWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (const std::string kind = specialFileKind(path); !kind.empty())
    return fail("it is " + kind + ", not a regular file");
  // Non-blocking and checked again once open: a pipe put in its place meanwhile must not hang us.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("it is " + kindOf(st.st_mode) + ", not a regular file");
  }
  if (::ftruncate(fd, 0) != 0) {
    // Saved first because close may overwrite errno.
    const int e = errno;
    ::close(fd);
    return fail(std::strerror(e));
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // May take fewer bytes than offered: if 4096 of 10000 go out, the next round offers the
    // remaining 5904 from offset 4096.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so EIO stands in for it.
      const int e = n < 0 ? errno : EIO;
      ::close(fd);
      return fail(std::strerror(e));
    }
    done += std::size_t(n);
  }
  if (::close(fd) != 0) return fail(std::strerror(errno));
  return true;
}

}  // namespace engine
