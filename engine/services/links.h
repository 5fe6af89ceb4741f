#pragma once
// Opening a web address in the desktop's browser: the opener program (xdg-open) is started with
// a fixed argument vector, never through a shell, and is not waited for.
#include <sys/types.h>
#include <string>

namespace engine {

class LinkOpener {
 public:
  explicit LinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

  // Starts `program url`. Its end is collected by a thread of its own, so no finished opener is
  // left behind as a zombie however long the game runs. Returns false when it could not start;
  // *note then gets one line to log, except for a missing program after the first time.
  bool open(const std::string& url, std::string* note);
  // The process started last, or -1.
  pid_t lastChild() const { return lastChild_; }

 private:
  std::string program_;
  bool toldMissing_ = false;
  pid_t lastChild_ = -1;
};

}  // namespace engine
