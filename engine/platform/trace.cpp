/*
 * Formats events as one-line JSON objects and sends them to a file, to stdout, to memory, or to a
 * stream and memory together. The constructor picks the destination and records a failure in ok_
 * and error_ instead of throwing, so callers must ask. Each write builds its line with formatLine
 * and flushes it at once. The first stream failure stops further output there, while lines kept in
 * memory go on growing.
 */
#include "engine/platform/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/services/files.h"
#include "engine/services/numbers.h"

namespace engine {

Trace::Trace(const std::string& path, bool keepLines) : keep_(keepLines) {
  if (path == "-") {
    f_ = stdout;
    return;
  }
  // Decides in finish() whether the stream is closed or, for stdout, only flushed.
  own_ = true;
  auto fail = [&](const std::string& why) {
    ok_ = false;
    error_ = why;
  };
  if (const std::string kind = specialFileKind(path); !kind.empty()) {
    fail("it is " + kind + ", not a regular file");
    return;
  }
  // Non-blocking, so a pipe put in its place meanwhile fails at once rather than waiting for a reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail(std::strerror(errno));
    return;
  }
  struct stat st {};
  // Checks the descriptor itself, since the path may name something else by now than when
  // specialFileKind looked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fail("not a regular file");
    return;
  }
  // Emptied only after the check, which is why open() has no O_TRUNC.
  if (::ftruncate(fd, 0) != 0) {
    const int e = errno;
    ::close(fd);
    fail(std::strerror(e));
    return;
  }
  f_ = ::fdopen(fd, "w");
  if (!f_) {
    ::close(fd);
    fail(std::strerror(errno));
  }
}

Trace::Trace() : keep_(true) {}

Trace::~Trace() { finish(); }

// Can be called again, as the destructor does: f_ is null by then and the result stands. An
// earlier error is not overwritten.
bool Trace::finish() {
  if (f_) {
    const bool flushed = own_ ? std::fclose(f_) == 0 : std::fflush(f_) == 0;
    if (!flushed && ok_) {
      ok_ = false;
      error_ = std::strerror(errno);
    }
    f_ = nullptr;
  }
  return ok_;
}

static std::string jsonString(const std::string& s) {
  // Bytes that are not valid UTF-8 are replaced; the default handler would throw.
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Values that came from floats print as the float's shortest text ("0.1", not 0.10000000149...);
// any other double prints in full. JSON has no NaN or infinity.
static std::string doubleText(double d) {
  if (!std::isfinite(d)) return "null";
  // The range test comes first because converting a double beyond float's range is undefined.
  if (std::fabs(d) <= double(FLT_MAX) && double(float(d)) == d) return toText(float(d));
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string Trace::formatLine(int64_t realMicros, uint64_t frame, const char* ev,
                              const std::vector<TraceField>& fields) {
  // "t" in seconds with exactly three decimals, truncated to the millisecond.
  int64_t ms = realMicros / 1000;
  char head[96];
  // Example: 1250999 microseconds gives ms 1250 and prints as 1.250.
  std::snprintf(head, sizeof head, "{\"t\":%" PRId64 ".%03" PRId64 ",\"frame\":%" PRIu64 ",\"ev\":", ms / 1000,
                ms % 1000, frame);
  std::string line = head;
  line += jsonString(ev);
  for (const auto& f : fields) {
    line += ',';
    line += jsonString(f.key);
    line += ':';
    if (auto* i = std::get_if<int64_t>(&f.value)) {
      line += std::to_string(*i);
    } else if (auto* d = std::get_if<double>(&f.value)) {
      line += doubleText(*d);
    } else {
      line += jsonString(std::get<std::string>(f.value));
    }
  }
  line += '}';
  return line;
}

void Trace::write(int64_t realMicros, uint64_t frame, const char* ev, const std::vector<TraceField>& fields) {
  std::string line = formatLine(realMicros, frame, ev, fields);
  if (f_ && ok_) {
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), f_) != line.size() || std::fflush(f_) != 0) {
      ok_ = false;
      error_ = std::strerror(errno);
    }
    // Kept lines carry no newline, whether or not a stream is open.
    line.pop_back();
  }
  if (keep_) lines_.push_back(std::move(line));
}

}  // namespace engine
