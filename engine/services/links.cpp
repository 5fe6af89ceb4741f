#include "engine/services/links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace engine {

bool LinkOpener::open(const std::string& url, std::string* note) {
  std::vector<char*> argv{program_.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    if (rc == ENOENT) {
      // Said once: a desktop without it stays without it, and each tap would say it again.
      if (!toldMissing_ && note)
        *note = "openLink: " + program_ + " is not installed (it comes with xdg-utils); links cannot be opened";
      toldMissing_ = true;
    } else if (note) {
      *note = "openLink: cannot start " + program_ + ": " + std::strerror(rc);
    }
    return false;
  }
  lastChild_ = pid;
  // The opener may run as long as the browser it starts; waiting for it here would hold the
  // frame, and never waiting leaves a zombie per tap.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace engine
