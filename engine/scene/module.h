#pragma once
// An engine module (physics, animation, UI, audio, rendering) hooks into fixed phases of the frame.
#include <cstdint>

namespace engine {

class Engine;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void pointerPhase() {}                     // phase 1, after the pointer is updated
  virtual void reportPhase() {}                      // phase 2 (advert reports)
  virtual void physicsPhase(int64_t /*dScaledMicros*/) {}  // phase 4
  virtual void animationPhase(float /*scaledDt*/) {}       // phase 7
  virtual void sceneUnloaded() {}                    // after a scene's objects were removed
  virtual void sceneLoaded() {}
};

}  // namespace engine
