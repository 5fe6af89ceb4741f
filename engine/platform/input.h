#pragma once
// The one pointer (mouse or first touch) as the frame sees it: the platform queues raw events, and
// each frame turns them into held/pressed/released state for the interface.
#include <vector>

#include "engine/scene/types.h"

namespace engine {

// One pointer: the mouse, or the first touch. Pixels from the top left.
struct PointerEvent {
  enum Kind { press, move, release } kind;
  Vec2 pos;
};

class Input {
 public:
  // Filled by the platform before phase 1 of each frame.
  void push(PointerEvent e) { queue_.push_back(e); }

  bool pointerHeld() const { return held_; }
  Vec2 pointerPosition() const { return pos_; }
  bool pointerPressed() const { return pressed_; }
  bool pointerReleased() const { return released_; }

  // The engine turns the queue into this frame's state; the UI reads the events.
  void beginFrame() {
    frameEvents_.swap(queue_);
    queue_.clear();
    pressed_ = released_ = false;
    for (auto& e : frameEvents_) {
      pos_ = e.pos;
      if (e.kind == PointerEvent::press) {
        held_ = true;
        pressed_ = true;
      }
      if (e.kind == PointerEvent::release) {
        held_ = false;
        released_ = true;
      }
    }
  }
  const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }

 private:
  std::vector<PointerEvent> queue_, frameEvents_;
  bool held_ = false, pressed_ = false, released_ = false;
  Vec2 pos_{};
};

}  // namespace engine
