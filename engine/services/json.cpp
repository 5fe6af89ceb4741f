#include "engine/services/json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/scene/failure.h"
#include "engine/services/files.h"

namespace engine {

namespace {

struct Position {
  size_t line = 1;
  size_t column = 1;
};

// nlohmann reports how many bytes it had read, the offending one included;
// reading past the end counts as one more byte.
Position positionOf(std::string_view text, size_t bytesRead) {
  size_t index = bytesRead == 0 ? 0 : bytesRead - 1;
  if (index > text.size()) index = text.size();
  Position pos;
  size_t lineStart = 0;
  for (size_t i = 0; i < index; ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      lineStart = i + 1;
    }
  }
  pos.column = index - lineStart + 1;
  return pos;
}

// nlohmann's message carries its own id and position; keep only the
// explanation after "column N: " so ours is the only position shown.
std::string explanation(const char* what) {
  std::string_view message(what);
  const size_t column = message.find("column ");
  if (column != std::string_view::npos) {
    const size_t colon = message.find(": ", column);
    if (colon != std::string_view::npos) return std::string(message.substr(colon + 2));
  }
  return std::string(message);
}

[[noreturn]] void throwSyntaxError(std::string_view text, size_t bytesRead,
                                   const std::string& sourceName, const std::string& what) {
  const Position pos = positionOf(text, bytesRead);
  std::string message = sourceName.empty() ? "" : sourceName + ": ";
  message += "JSON syntax error at line " + std::to_string(pos.line) + ", column " +
             std::to_string(pos.column) + ": " + what;
  throw Failure(message);
}

}  // namespace

nlohmann::json parseJson(std::string_view text, const std::string& sourceName) {
  // nlohmann stops at a NUL byte as if the input ended there, so "[1]<NUL>junk"
  // would pass and "[1,<NUL>2]" would blame the end of input. A raw NUL is
  // never valid JSON (inside strings it must be escaped), so name it.
  const size_t nul = text.find('\0');
  nlohmann::json result;
  try {
    result = nlohmann::json::parse(text.begin(), text.end(), nullptr,
                                   /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const nlohmann::json::parse_error& e) {
    if (nul == std::string_view::npos || e.byte <= nul) {
      throwSyntaxError(text, e.byte, sourceName, explanation(e.what()));
    }
  }
  if (nul != std::string_view::npos) {
    throwSyntaxError(text, nul + 1, sourceName, "unexpected NUL byte");
  }
  return result;
}

std::string readTextFile(const std::string& path) {
  // Non-blocking, then only a regular file is read: a pipe or a device named here would hang
  // the start or never end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw Failure("cannot open file '" + path + "': " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Failure("cannot read file '" + path + "': " + std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    throw Failure("cannot read file '" + path + "': it is " + specialFileKind(path) + ", not a regular file");
  std::string content;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Failure("cannot read file '" + path + "': " + std::strerror(errno));
    if (got == 0) break;
    content.append(buffer, std::size_t(got));
  }
  return content;
}

}  // namespace engine
