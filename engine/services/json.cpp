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
  // Other kinds (a number out of range) carry only their id: "[json.exception.out_of_range.406] ".
  if (message.rfind("[json.exception.", 0) == 0)
    if (const size_t end = message.find("] "); end != std::string_view::npos)
      return std::string(message.substr(end + 2));
  return std::string(message);
}

[[noreturn]] void throwError(const char* kind, std::string_view text, size_t bytesRead, const std::string& sourceName,
                             const std::string& what) {
  const Position pos = positionOf(text, bytesRead);
  std::string message = sourceName.empty() ? "" : sourceName + ": ";
  message += std::string(kind) + " at line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) +
             ": " + what;
  throw Failure(message);
}

[[noreturn]] void throwSyntaxError(std::string_view text, size_t bytesRead, const std::string& sourceName,
                                   const std::string& what) {
  throwError("JSON syntax error", text, bytesRead, sourceName, what);
}

// The first bracket nested deeper than the limit, as a byte count like nlohmann's (the bracket
// included), or 0. Deep nesting would overflow the stack of every recursive walk over the
// value (copying, printing, comparing, the content check), so it is refused before parsing.
size_t tooDeepAt(std::string_view text) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return 0;
}

// Builds the value as nlohmann's own parser would, but takes every failure (a syntax error and
// also a number out of range, which nlohmann throws without a position) with its position.
class Reader : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit Reader(nlohmann::json& out) : json_sax_dom_parser(out, false) {}
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    failed = true;
    syntax = dynamic_cast<const nlohmann::json::parse_error*>(&e) != nullptr;
    // A bad number is reported once read whole: point at its first character.
    bytesRead = !syntax && position >= token.size() ? position - token.size() + 1 : position;
    what = explanation(e.what());
    return false;
  }
  bool failed = false;
  bool syntax = true;
  std::size_t bytesRead = 0;
  std::string what;
};

}  // namespace

nlohmann::json parseJson(std::string_view text, const std::string& sourceName) {
  // nlohmann stops at a NUL byte as if the input ended there, so "[1]<NUL>junk"
  // would pass and "[1,<NUL>2]" would blame the end of input. A raw NUL is
  // never valid JSON (inside strings it must be escaped), so name it.
  const size_t nul = text.find('\0');
  const std::string_view before = nul == std::string_view::npos ? text : text.substr(0, nul);
  if (const size_t deep = tooDeepAt(before))
    throwError("JSON error", text, deep, sourceName, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  nlohmann::json result;
  Reader reader(result);
  nlohmann::json::sax_parse(before.begin(), before.end(), &reader, nlohmann::json::input_format_t::json,
                            /*strict=*/true, /*ignore_comments=*/false);
  if (reader.failed && (nul == std::string_view::npos || reader.bytesRead <= nul))
    throwError(reader.syntax ? "JSON syntax error" : "JSON error", text, reader.bytesRead, sourceName, reader.what);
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
