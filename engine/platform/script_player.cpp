// Plays an input script into the engine's pointer, frame by frame.
#include <cmath>
#include <limits>

#include "engine/platform/input_script.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {
// Seconds to microseconds, saturating: a far-off time never overflows the conversion.
int64_t toMicros(double seconds) {
  const double us = seconds * 1e6;
  // Example: an action at 1e15 seconds makes 1e21 microseconds, which fits no int64_t, so kFar
  // comes back and the action is simply never due.
  constexpr int64_t kFar = std::numeric_limits<int64_t>::max() / 4;
  return us >= double(kFar) ? kFar : std::llround(us);
}
}  // namespace

// stage_ carries a gesture from call to call: 0 is idle, 1 a tap that is down, 2 a drag under way.
// A call pushes at most one pointer event.
void ScriptPlayer::feed(Engine& e, int64_t R) {
  uint64_t frame = e.frameNumber() + 1;  // the frame about to run
  if (stage_ == 1) {                     // a tap releases in the frame after its press
    e.input().push({PointerEvent::release, pos_});
    stage_ = 0;
    ++next_;
    return;
  }
  if (stage_ == 2) {
    const ScriptAction& a = actions_[next_];
    int64_t end = toMicros(a.t + a.duration);
    // Even a drag of zero duration is held until a frame after its press.
    if (R >= end && frame > pressFrame_) {
      e.input().push({PointerEvent::release, a.b});
      stage_ = 0;
      ++next_;
    } else {
      // A drag with t 2.0 and duration 0.5 is at f 0.5, halfway, when R is 2250000. Zero duration
      // must not reach the division.
      double f = a.duration > 0 ? (double(R) / 1e6 - a.t) / a.duration : 1.0;
      f = std::clamp(f, 0.0, 1.0);
      e.input().push({PointerEvent::move, {float(a.a.x + (a.b.x - a.a.x) * f), float(a.a.y + (a.b.y - a.a.y) * f)}});
    }
    return;
  }
  while (next_ < actions_.size()) {
    const ScriptAction& a = actions_[next_];
    // Actions run strictly in list order, so one that falls due during another gesture starts
    // late.
    if (R < toMicros(a.t)) return;
    if (a.kind == ScriptAction::tapName) {
      ObjectRef o = e.find(a.name);
      std::optional<ScreenRect> r;
      if (o && o->transform().isRect())
        if (auto* ui = e.module<UiSystem>()) r = ui->screenRect(*o);
      if (!r) {
        e.log(LogLevel::error,
              "input line " + std::to_string(a.line) + ": no active interface object \"" + a.name + "\" to tap");
        // Skipped without using up the frame: the next due action can still start in this call.
        ++next_;
        continue;
      }
      pos_ = r->center();
    } else if (a.kind == ScriptAction::tapPoint) {
      pos_ = a.a;
    } else {
      pos_ = a.a;
      e.input().push({PointerEvent::press, pos_});
      pressFrame_ = frame;
      stage_ = 2;
      return;
    }
    e.input().push({PointerEvent::press, pos_});
    stage_ = 1;
    return;
  }
}

}  // namespace engine
