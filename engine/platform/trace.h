#pragma once
// JSON Lines trace: {"t":1.250,"frame":75,"ev":"click","object":"NewGameBut"}
#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct TraceField {
  const char* key;
  std::variant<int64_t, double, std::string> value;
  TraceField(const char* k, int v) : key(k), value(int64_t(v)) {}
  TraceField(const char* k, int64_t v) : key(k), value(v) {}
  TraceField(const char* k, uint64_t v) : key(k), value(int64_t(v)) {}
  TraceField(const char* k, float v) : key(k), value(double(v)) {}
  TraceField(const char* k, double v) : key(k), value(v) {}
  TraceField(const char* k, std::string v) : key(k), value(std::move(v)) {}
  TraceField(const char* k, const char* v) : key(k), value(std::string(v)) {}
};

class Trace {
 public:
  // Writes to the file (or stdout for "-"); lines can also be kept in memory for tests. Only a
  // regular file (made or emptied) is written: a pipe or a device in its place is refused.
  explicit Trace(const std::string& path, bool keepLines = false);
  Trace();  // memory only
  ~Trace();
  // False once opening or a write has failed; error() says why. After a failed write no more
  // lines are written: a trace with a hole in it would mislead more than a short one.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // Flushes and closes (stdout is only flushed); false, with error(), if anything was lost.
  bool finish();
  void write(int64_t realMicros, uint64_t frame, const char* ev, const std::vector<TraceField>& fields);
  const std::vector<std::string>& lines() const { return lines_; }

  static std::string formatLine(int64_t realMicros, uint64_t frame, const char* ev,
                                const std::vector<TraceField>& fields);

 private:
  std::FILE* f_ = nullptr;
  bool own_ = false;
  bool keep_ = false;
  bool ok_ = true;
  std::string error_;
  std::vector<std::string> lines_;
};

}  // namespace engine
