#pragma once
// Test content: the eight status icon templates with their show/hide animators, as small
// arenas of the unit tests need them. Returns the unitAttack fields "<Kind>Pref" naming them.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace test_arena {

inline nlohmann::json writeIconTemplates(std::map<std::string, std::string>& files) {
  using nlohmann::json;
  auto dump = [](const json& j) { return j.dump(); };
  json prefs = json::object();
  files["Resources/Units/Icons/Show.json"] = dump(
      {{"kind", "clip"}, {"length", 0.1}, {"events", json::array({{{"time", 0}, {"function", "effectStart"}}})}});
  files["Resources/Units/Icons/Hide.json"] = dump(
      {{"kind", "clip"}, {"length", 0.1}, {"events", json::array({{{"time", 0.1}, {"function", "effectStop"}}})}});
  for (const char* k : {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"}) {
    const std::string kind = k;
    files["Resources/Units/Icons/" + kind + "Anim.json"] = dump(
        {{"kind", "animator"},
         {"parameters", json::array({{{"name", kind}, {"type", "bool"}}})},
         {"entry", "Off"},
         {"states", json::array({{{"name", "Off"}},
                                 {{"name", "Show"}, {"clip", "Units/Icons/Show"}},
                                 {{"name", "Hide"}, {"clip", "Units/Icons/Hide"}}})},
         {"transitions", json::array({{{"from", "Off"}, {"to", "Show"}, {"when", {{kind, true}}}},
                                      {{"from", "Hide"}, {"to", "Show"}, {"when", {{kind, true}}}},
                                      {{"from", "Show"}, {"to", "Hide"}, {"when", {{kind, false}}}}})}});
    // A local y of their own, so the icon layout can be seen to keep it.
    files["Resources/Units/Icons/" + kind + "Icon.json"] = dump(
        {{"kind", "template"},
         {"root", {{"name", kind + "Icon"},
                   {"position", {0, 0.14, 0}},
                   {"components", json::array({{{"type", "Animator"}, {"controller", "Units/Icons/" + kind + "Anim"}},
                                               {{"type", "effects"}}})}}}});
    prefs[kind + "Pref"] = "Units/Icons/" + kind + "Icon";
  }
  return prefs;
}

}  // namespace test_arena
