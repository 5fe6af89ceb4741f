#pragma once
// Runs the timed routines: starts one on a host component, resumes the due ones in the frame's routine
// phase, and ends them when their host or their object goes, by name, or when the scene unloads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/handle.h"

namespace engine {

class Engine;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& e) : engine_(e) {}
  ~RoutineScheduler();

  // Starts r on host and runs its first step now.
  RoutineRef start(Component& host, Routine r, const std::string& name);
  void stopByName(const Component& host, const std::string& name);
  void stop(RoutineRef r);
  void stopAllOn(const Component& host);
  void endHostedOn(const GameObject& o);  // deactivation: only routines hosted there
  void endSweeping();                     // the sweep: host or definer lives on a swept object
  void endAll(bool keepKept);             // scene unload: routines of non-kept hosts end
  bool running(uint64_t serial) const;
  // Phase 6.
  void resumeDue();
  void collect();  // frees finished frames (never while one runs)
  std::size_t liveCount() const;

 private:
  struct State {
    uint64_t serial = 0;
    Routine routine;
    Ref<Component> host;
    Ref<Component> definer;
    bool hasDefiner = false;
    std::string name;
    bool byName = false;
    bool stopped = false;
    bool done = false;
    bool runningNow = false;
    uint64_t suspendFrame = 0;
    int64_t startS = 0, startR = 0;  // the engine's clock ticks when the wait began
    WaitSpec wait;
  };
  void step(State& s);
  bool hostAlive(const State& s) const;
  State* findState(uint64_t serial) const;

  Engine& engine_;
  std::vector<std::unique_ptr<State>> states_;
  uint64_t nextSerial_ = 1;
  int depth_ = 0;
};

}  // namespace engine
