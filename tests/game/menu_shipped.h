#pragma once
// The bestiary and level-map tests run the shipped main menu (and battle) with the game's own
// content; these are the few things they all look at.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/register.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"

namespace menu_shipped {

// The shipped main menu at a screen size; the store is the world's own, so a test writes the
// saved values it needs before the first frame runs the menu start.
inline engine::testing::World::Options mainMenu(int width = 1280, int height = 720) {
  engine::testing::World::Options o;
  o.content = FORTYLANES_CONTENT;
  o.registerGame = registerGame;
  o.scene = "MainMenu";
  o.width = width;
  o.height = height;
  o.checkNeeds = true;
  return o;
}

// A text as the language file of the test worlds' system language ("en") has it.
inline std::string fileText(const std::string& key) {
  static const std::map<std::string, std::string> table = [] {
    std::ifstream in(std::string(FORTYLANES_CONTENT) + "/Resources/Languages/en_US.json");
    std::map<std::string, std::string> t;
    const nlohmann::json file = nlohmann::json::parse(in);
    for (const auto& item : file["items"]) t[item["key"].get<std::string>()] = item["value"].get<std::string>();
    return t;
  }();
  auto it = table.find(key);
  return it == table.end() ? "<no key " + key + ">" : it->second;
}

// The names carried by the trace lines of one kind ("sound": the sources played, "click": the buttons).
inline std::vector<std::string> traced(engine::testing::World& w, const std::string& ev, const char* field) {
  std::vector<std::string> out;
  for (const std::string& l : w.traceEvents(ev)) out.push_back(nlohmann::json::parse(l)[field].get<std::string>());
  return out;
}

inline int64_t countOf(const std::vector<std::string>& v, const std::string& s) {
  return std::count(v.begin(), v.end(), s);
}

inline engine::GameObject& need(engine::testing::World& w, const std::string& name) {
  engine::ObjectRef o = w.engine().find(name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}
inline std::string textOf(engine::testing::World& w, const std::string& name) {
  return need(w, name).require<engine::Text>().text();
}
inline std::string spriteOf(engine::testing::World& w, const std::string& name) {
  return need(w, name).require<engine::Image>().sprite.path();
}

}  // namespace menu_shipped
