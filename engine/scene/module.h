#pragma once
// An engine module (physics, animation, UI, audio, rendering) hooks into fixed phases of the frame.
#include <cstdint>

namespace engine {

class Engine;
class GameObject;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void pointerPhase() {}                           // phase 1, after the pointer is updated
  virtual void reportPhase() {}                            // phase 2 (advert reports)
  virtual void physicsPhase(int64_t /*dScaledMicros*/) {}  // phase 4
  virtual void animationPhase(float /*scaledDt*/) {}       // phase 7
  virtual void sceneUnloaded() {}                          // after a scene's objects were removed
  virtual void sceneLoaded() {}                            // after a scene was built and its attach hooks ran
  // o now hangs under its new parent; its rect data is still what it was under oldParent.
  // With keepWorld the interface module recomputes anchoredPosition and sizeDelta so the
  // on-screen rect stays put.
  virtual void objectReparented(GameObject& /*o*/, GameObject* /*oldParent*/, bool /*keepWorld*/) {}
};

}  // namespace engine
