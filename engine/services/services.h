#pragma once
// Services the engine is given when it is built: real ones at run time, recording fakes in tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/handle.h"

namespace engine {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void event(const std::string& name) = 0;
};

class RecordingAnalytics : public Analytics {
 public:
  void event(const std::string& name) override { events.push_back(name); }
  std::vector<std::string> events;
};

enum class LogLevel { info, warning, error };

struct LogLine {
  LogLevel level;
  std::string text;
  bool failure = false;
};

const char* levelName(LogLevel l);

}  // namespace engine
