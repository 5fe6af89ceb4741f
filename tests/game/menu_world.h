#pragma once
// Menu tests run the shipped content on a save file written beforehand, so each case starts the
// way a player's launch does: from what an earlier run left in the store.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/register.h"
#include "engine/content/registry.h"
#include "engine/scene/engine.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/videoScript.h"

namespace menu_test {

using Saved = std::map<std::string, int32_t>;

// A save file in a fresh temp folder holding `saved`; removed with the object.
class SaveFile {
 public:
  explicit SaveFile(const Saved& saved = {}) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fortylanes-save-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = buf.data();
    path_ = dir_ + "/save.db";
    auto store = engine::Store::open(path_);
    for (const auto& [k, v] : saved) store->set(k, v);
    store->commit();
  }
  ~SaveFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  // What the file holds now (a second handle; the engine's writes are there once committed).
  int32_t get(const std::string& key) const { return engine::Store::open(path_)->get(key); }
  bool has(const std::string& key) const { return engine::Store::open(path_)->has(key); }

 private:
  std::string dir_, path_;
};

// The shipped content, started at `scene` on `save`.
inline engine::testing::World::Options shipped(const SaveFile& save, const std::string& scene = "MainMenu",
                                               const std::string& lang = "en", int width = 1280, int height = 720) {
  engine::testing::World::Options o;
  o.content = FORTYLANES_CONTENT;
  o.registerGame = registerGame;
  o.scene = scene;
  o.storePath = save.path();
  o.lang = lang;
  o.width = width;
  o.height = height;
  o.checkNeeds = true;
  return o;
}

// An engine on the shipped content that has not started yet: startAt loads a scene the way a
// scene that sets clipNum first would.
inline engine::testing::World::Options unstarted(const SaveFile& save, int width = 1280, int height = 720) {
  engine::testing::World::Options o = shipped(save, "MainMenu", "en", width, height);
  o.scene.clear();
  o.start = false;
  return o;
}

inline void startAt(engine::testing::World& w, const std::string& scene, int32_t clip) {
  engine::LaunchOptions lo;
  lo.scene = scene;
  lo.lang = "en";
  lo.headless = true;
  w.registry().runResets();
  w.registry().runLaunch(lo);
  videoScript::clipNum = clip;
  w.engine().loadSceneNow(scene);
}

inline std::string textOf(engine::testing::World& w, const std::string& name) {
  engine::ObjectRef o = w.engine().find(name);
  return o ? o->require<engine::Text>().text() : "<none>";
}

inline std::string spriteOf(engine::testing::World& w, const std::string& name) {
  engine::ObjectRef o = w.engine().find(name);
  return o ? o->require<engine::Image>().sprite.path() : "<none>";
}

inline std::vector<std::string> traced(engine::testing::World& w, const std::string& ev, const char* field) {
  std::vector<std::string> out;
  for (const std::string& l : w.traceEvents(ev)) out.push_back(nlohmann::json::parse(l)[field].get<std::string>());
  return out;
}

inline std::string lastScene(engine::testing::World& w) {
  std::vector<std::string> s = traced(w, "scene", "name");
  return s.empty() ? "" : s.back();
}

}  // namespace menu_test
