#pragma once
// What the game tests set their engines up with: the real battle scene on the shipped content,
// or a small arena of their own content (an empty menu, then a scene with the spell controller),
// and the status icon templates such arenas need.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/register.h"
#include "engine/anim/anim.h"
#include "engine/testing/world.h"

namespace test_arena {

// The battle scene of the shipped content on one level (starting it validates all content).
inline engine::testing::World::Options battleScene(int32_t level) {
  engine::testing::World::Options o;
  o.content = FORTYLANES_CONTENT;
  o.registerGame = registerGame;
  o.scene = "BattleScane";
  o.level = level;
  o.checkNeeds = true;
  return o;
}

// The parameters every unit's animator carries: the two speed factors at 1, the four flags off.
inline void expectUnitParameters(const engine::AnimatorController& c) {
  for (const char* f : {"AttackSpeed", "MoveSpeed"}) {
    int p = c.findParameter(f);
    ASSERT_GE(p, 0) << f;
    EXPECT_TRUE(c.parameters[std::size_t(p)].isFloat) << f;
    EXPECT_EQ(c.parameters[std::size_t(p)].defaultValue, 1) << f;
  }
  for (const char* b : {"StartAttack", "Move", "Death", "Victory"}) {
    int p = c.findParameter(b);
    ASSERT_GE(p, 0) << b;
    EXPECT_FALSE(c.parameters[std::size_t(p)].isFloat) << b;
    EXPECT_EQ(c.parameters[std::size_t(p)].defaultValue, 0) << b;
  }
}

// Scene 0 an empty menu, scene 1 "Arena": the spell controller "MagicScript" and `extraRoots`.
inline void writeArenaScenes(std::map<std::string, std::string>& files,
                             nlohmann::json extraRoots = nlohmann::json::array()) {
  using nlohmann::json;
  files["build.json"] = R"({"scenes": ["Menu", "Arena"]})";
  files["Resources/Scenes/Menu.json"] = R"({"kind": "scene", "roots": []})";
  json roots = json::array({{{"name", "MagicScript"}, {"components", json::array({{{"type", "globalMagic"}}})}}});
  for (const json& r : extraRoots) roots.push_back(r);
  files["Resources/Scenes/Arena.json"] = json({{"kind", "scene"}, {"roots", roots}}).dump();
}

// One icon template "Units/Icon" for all eight effects: an animator holding the eight on-flags
// and no clips, for arenas that only count the effects.
inline void writePlainIcon(std::map<std::string, std::string>& files) {
  using nlohmann::json;
  json params = json::array();
  for (const char* k : {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"})
    params.push_back({{"name", k}, {"type", "bool"}});
  files["Resources/Units/IconAnim.json"] = json({{"kind", "animator"},
                                                 {"parameters", params},
                                                 {"entry", "Idle"},
                                                 {"states", json::array({{{"name", "Idle"}}})}})
                                               .dump();
  files["Resources/Units/Icon.json"] =
      json({{"kind", "template"},
            {"root",
             {{"name", "Icon"},
              {"components", json::array({{{"type", "Animator"}, {"controller", "Units/IconAnim"}}})}}}})
          .dump();
}

// The eight status icon templates with their show/hide animators. Returns the unitAttack
// fields "<Kind>Pref" naming them.
inline nlohmann::json writeIconTemplates(std::map<std::string, std::string>& files) {
  using nlohmann::json;
  auto dump = [](const json& j) { return j.dump(); };
  json prefs = json::object();
  files["Resources/Units/Icons/Show.json"] =
      dump({{"kind", "clip"}, {"length", 0.1}, {"events", json::array({{{"time", 0}, {"function", "effectStart"}}})}});
  files["Resources/Units/Icons/Hide.json"] =
      dump({{"kind", "clip"}, {"length", 0.1}, {"events", json::array({{{"time", 0.1}, {"function", "effectStop"}}})}});
  for (const char* k : {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"}) {
    const std::string kind = k;
    files["Resources/Units/Icons/" + kind + "Anim.json"] =
        dump({{"kind", "animator"},
              {"parameters", json::array({{{"name", kind}, {"type", "bool"}}})},
              {"entry", "Off"},
              {"states", json::array({{{"name", "Off"}},
                                      {{"name", "Show"}, {"clip", "Units/Icons/Show"}},
                                      {{"name", "Hide"}, {"clip", "Units/Icons/Hide"}}})},
              {"transitions", json::array({{{"from", "Off"}, {"to", "Show"}, {"when", {{kind, true}}}},
                                           {{"from", "Hide"}, {"to", "Show"}, {"when", {{kind, true}}}},
                                           {{"from", "Show"}, {"to", "Hide"}, {"when", {{kind, false}}}}})}});
    // A local y of their own, so the icon layout can be seen to keep it.
    files["Resources/Units/Icons/" + kind + "Icon.json"] =
        dump({{"kind", "template"},
              {"root",
               {{"name", kind + "Icon"},
                {"position", {0, 0.14, 0}},
                {"components", json::array({{{"type", "Animator"}, {"controller", "Units/Icons/" + kind + "Anim"}},
                                            {{"type", "effects"}}})}}}});
    prefs[kind + "Pref"] = "Units/Icons/" + kind + "Icon";
  }
  return prefs;
}

}  // namespace test_arena
