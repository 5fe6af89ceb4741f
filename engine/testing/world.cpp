/*
 * Runs a headless engine for tests. The constructor turns the options into a content root and an
 * engine config, then, unless start is off, runs the reset hooks, the launch hooks and the scene
 * load in that order. After that time moves only when the test asks, through frames(). The pointer
 * helpers queue an event and run a frame so that the engine takes it in, and the log and trace
 * readers filter what those frames left behind.
 */
#include "engine/testing/world.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/ui/ui.h"

namespace fs = std::filesystem;

namespace engine::testing {

std::string World::writeContent(const std::map<std::string, std::string>& files) {
  std::string tmpl = (fs::temp_directory_path() / "engine-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  fs::path root(buf.data());
  for (auto& [rel, text] : files) {
    fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  return root.string();
}

World::Options World::oneScene(const std::string& roots, std::function<void(Registry&)> registerGame) {
  Options o;
  o.files["build.json"] = R"({"scenes": ["Main"]})";
  o.files["Resources/Scenes/Main.json"] = R"({"kind": "scene", "roots": )" + roots + "}";
  o.registerGame = std::move(registerGame);
  o.scene = "Main";
  return o;
}

World::World(Options o) {
  root_ = o.content;
  // A given content folder wins over files. ownRoot_ is set only for a folder made here, so the
  // caller's own folder is never deleted.
  if (root_.empty() && !o.files.empty()) {
    root_ = writeContent(o.files);
    ownRoot_ = true;
  }
  try {
    if (o.registerGame) o.registerGame(registry_);
    EngineConfig cfg;
    cfg.contentRoot = root_;
    cfg.storePath = o.storePath;
    cfg.screenWidth = o.width;
    cfg.screenHeight = o.height;
    cfg.lang = o.lang;
    cfg.seed = o.seed;
    cfg.headless = true;
    cfg.logToStderr = o.logToStderr;
    cfg.checkNeeds = o.checkNeeds;
    cfg.checkRecord = o.checkRecord;
    cfg.mixAudio = o.mixAudio;
    cfg.trace = o.trace ? &trace_ : nullptr;
    engine_ = std::make_unique<Engine>(registry_, cfg);
    if (o.start) {
      LaunchOptions lo;
      lo.level = o.level;
      lo.seed = o.seed;
      lo.scene = o.scene;
      lo.lang = o.lang;
      lo.headless = true;
      // Resets go first, so they cannot wipe what a launch hook has just chosen, such as StageNum
      // taken from lo.level.
      registry_.runResets();
      registry_.runLaunch(lo);
      if (!o.scene.empty()) engine_->loadSceneNow(o.scene);
    }
  } catch (...) {
    // The destructor will not run: tear down here, temp content included.
    engine_.reset();
    if (ownRoot_) {
      // With an error code a failed removal is not thrown, so the first exception is the one
      // rethrown.
      std::error_code ec;
      fs::remove_all(root_, ec);
    }
    throw;
  }
}

World::~World() {
  // The engine goes before its content folder is removed.
  engine_.reset();
  if (ownRoot_) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

void World::frames(int n) {
  for (int i = 0; i < n && !engine_->finished(); ++i) engine_->fixedFrame();
}

void World::runFor(double seconds) {
  int64_t until = engine_->realMicros() + std::llround(seconds * 1e6);
  while (engine_->realMicros() < until && !engine_->finished()) frames(1);
}

void World::tapAt(Vec2 p) {
  engine_->input().push({PointerEvent::press, p});
  frames(1);
  engine_->input().push({PointerEvent::release, p});
  frames(1);
}

bool World::tap(const std::string& name) {
  ObjectRef o = engine_->find(name);
  UiSystem* ui = engine_->module<UiSystem>();
  if (!o || !ui) return false;
  auto r = ui->screenRect(*o);
  if (!r) return false;
  // True means the tap was sent, not that the object got it: something drawn over its center takes
  // the press instead.
  tapAt(r->center());
  return true;
}

void World::drag(Vec2 from, Vec2 to, int n) {
  engine_->input().push({PointerEvent::press, from});
  frames(1);
  // With n = 4 the moves land at 0.25, 0.5 and 0.75 of the way, and the release at the end makes 5
  // frames. With n of 1 or less there are no moves.
  for (int i = 1; i < n; ++i) {
    float f = float(i) / float(n);
    engine_->input().push({PointerEvent::move, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}});
    frames(1);
  }
  engine_->input().push({PointerEvent::release, to});
  frames(1);
}

std::vector<std::string> World::failures() const {
  std::vector<std::string> out;
  for (auto& l : engine_->logLines())
    if (l.failure) out.push_back(l.text);
  return out;
}

std::vector<std::string> World::logs(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& l : engine_->logLines())
    if (!l.failure && l.level == level) out.push_back(l.text);
  return out;
}

std::vector<std::string> World::traceEvents(const std::string& ev) const {
  std::vector<std::string> out;
  // A plain text match: it relies on trace lines having no space after the colon.
  std::string needle = "\"ev\":\"" + ev + "\"";
  for (auto& l : trace_.lines())
    if (l.find(needle) != std::string::npos) out.push_back(l);
  return out;
}

}  // namespace engine::testing
