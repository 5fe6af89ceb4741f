#include "engine/platform/trace.h"

#include <cfloat>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/services/numbers.h"

namespace engine {

Trace::Trace(const std::string& path, bool keepLines) : keep_(keepLines) {
  if (path == "-") {
    f_ = stdout;
  } else {
    f_ = std::fopen(path.c_str(), "w");
    own_ = true;
    ok_ = f_ != nullptr;
  }
}

Trace::Trace() : keep_(true) {}

Trace::~Trace() {
  if (f_ && own_) std::fclose(f_);
}

static std::string jsonString(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Values that came from floats print as the float's shortest text ("0.1", not 0.10000000149...);
// any other double prints in full. JSON has no NaN or infinity.
static std::string doubleText(double d) {
  if (!std::isfinite(d)) return "null";
  if (std::fabs(d) <= double(FLT_MAX) && double(float(d)) == d) return toText(float(d));
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string Trace::formatLine(int64_t realMicros, uint64_t frame, const char* ev, const std::vector<TraceField>& fields) {
  // "t" in seconds with exactly three decimals, truncated to the millisecond.
  int64_t ms = realMicros / 1000;
  char head[96];
  std::snprintf(head, sizeof head, "{\"t\":%" PRId64 ".%03" PRId64 ",\"frame\":%" PRIu64 ",\"ev\":", ms / 1000, ms % 1000,
                frame);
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
  if (f_) {
    std::fputs(line.c_str(), f_);
    std::fputc('\n', f_);
    std::fflush(f_);
  }
  if (keep_) lines_.push_back(std::move(line));
}

}  // namespace engine
