#pragma once
// Test support: an engine with a fixed 1/60 s clock, a memory store, a memory trace and
// captured log lines. Content comes from a folder or from JSON strings written to a temp folder.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/platform/trace.h"
#include "engine/scene/engine.h"

namespace engine::testing {

class World {
 public:
  struct Options {
    std::string content;                       // a content root; empty: none
    std::map<std::string, std::string> files;  // or files to write into a fresh temp root
    std::function<void(Registry&)> registerGame;
    std::string scene;  // first scene; empty: none loaded
    int width = 1280, height = 720;
    std::string lang = "en";
    uint64_t seed = 1;
    std::string storePath = ":memory:";
    bool start = true;  // run reset and launch hooks and load the scene
    std::optional<int32_t> level;
    bool logToStderr = false;
    bool checkNeeds = false;  // the game's declared needs too: for the shipped content
    std::string checkRecord;  // see EngineConfig::checkRecord; empty: the check runs at every start
    bool trace = true;      // keep the trace in memory (tests read it); benchmarks of the game's own frame leave it out
    bool mixAudio = false;  // decode what plays, so a test can pull the mix from Audio's mixer
  };
  explicit World(Options o);
  World() : World(Options{}) {}

  // A world of one scene, "Main", whose roots are the given JSON array.
  static Options oneScene(const std::string& roots, std::function<void(Registry&)> registerGame);
  ~World();

  Engine& engine() { return *engine_; }
  Registry& registry() { return registry_; }
  Trace& trace() { return trace_; }
  const std::string& contentRoot() const { return root_; }

  void frames(int n);
  void runFor(double seconds);  // frames until the real clock reaches seconds more
  void frame() { frames(1); }
  bool tap(const std::string& objectName);  // press in one frame, release in the next
  void tapAt(Vec2 px);
  void drag(Vec2 from, Vec2 to, int frames);

  std::vector<std::string> failures() const;
  std::vector<std::string> logs(LogLevel level) const;
  std::vector<std::string> traceEvents(const std::string& ev) const;  // lines of that event

  // Writes files (relative paths) under a fresh temp folder and returns it.
  static std::string writeContent(const std::map<std::string, std::string>& files);

 private:
  Registry registry_;
  Trace trace_;
  std::string root_;
  bool ownRoot_ = false;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
