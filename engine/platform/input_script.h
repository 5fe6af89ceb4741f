#pragma once
// The input script: one action per line, "<t> tap <name>", "<t> tap <x> <y>",
// "<t> drag <x1> <y1> <x2> <y2> <duration>". Drives the pointer, windowed or headless.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/types.h"

namespace engine {

class Engine;

struct ScriptAction {
  enum Kind { tapName, tapPoint, drag } kind = tapPoint;
  double t = 0;
  std::string name;
  Vec2 a{}, b{};
  double duration = 0;
  int line = 0;
};

// Throws BadArguments("input FILE line L: <reason>").
std::vector<ScriptAction> parseInputScript(const std::string& text, const std::string& file);

class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  explicit ScriptPlayer(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}
  // Called before each frame with that frame's real clock (µs); pushes this frame's pointer events.
  void feed(Engine& e, int64_t frameRealMicros);
  bool done() const { return next_ >= actions_.size() && stage_ == 0; }

 private:
  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
  int stage_ = 0;  // 0 idle, 1 tap pressed, 2 dragging
  Vec2 pos_{};
  uint64_t pressFrame_ = 0;
};

}  // namespace engine
