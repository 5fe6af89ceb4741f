// Who may touch whom, read off the shipped templates: every contact a rule reads must be able to
// happen, and the pairs no rule reads stay out of each other's masks, so a crowd stacked at the
// front does not make every pair of sensors touch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Filter {
  std::string where;  // template and object, for the failure message
  int category = 0x0001, mask = 0xFFFF;
  bool tellsOther = true;
  bool reach = false;  // a unit's child collider that is not a heal range
};

bool meets(const Filter& a, const Filter& b) { return (a.mask & b.category) != 0 && (b.mask & a.category) != 0; }

json readTemplate(const fs::path& file) {
  if (!fs::is_regular_file(file) || file.extension() != ".json") return json();
  std::ifstream in(file);
  json j = json::parse(in, nullptr, false);
  return j.is_object() && j.value("kind", "") == "template" ? j : json();
}

bool has(const json& o, const char* type) {
  for (const json& c : o.value("components", json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

class Roles {
 public:
  Roles() {
    const fs::path res = fs::path(FORTYLANES_CONTENT) / "Resources";
    for (const char* side : {"Good", "Bad"})
      for (auto& f : fs::recursive_directory_iterator(res / "Animations" / side))
        if (json t = readTemplate(f.path()); !t.is_null())
          unit(t["root"], f.path().stem().string(), side[0] == 'G', false);
    for (const char* dir : {"Shots", "Blow", "MagicAoe", "Heal"})
      for (auto& f : fs::directory_iterator(res / "Animations/Effects" / dir))
        if (json t = readTemplate(f.path()); !t.is_null()) {
          const json& r = t["root"];
          const char* role = has(r, "Bomb")        ? "grenade"
                             : has(r, "unitShot")  ? "shot"
                             : has(r, "magDamage") ? "area"
                                                   : nullptr;
          if (role) colliders(r, f.path().stem().string(), role);
        }
    colliders(readTemplate(res / "Animations/Effects/Frog/Frog.json")["root"], "Frog", "frog");
    for (const char* wall : {"LeftWall", "RightWall"})
      colliders(readTemplate(res / "Prefabs/Battle" / (std::string(wall) + ".json"))["root"], wall, "wall");
    colliders(readTemplate(res / "Prefabs/Battle/MainScript.json")["root"], "MainScript", "ground");
    const json fieldWalls = readTemplate(res / "Prefabs/Battle/FieldWalls.json");
    for (const json& c : fieldWalls["root"]["children"])
      if (c.value("name", "") == "DestroyWall") colliders(c, "FieldWalls", "field end");
  }
  const std::vector<Filter>& operator[](const std::string& role) const {
    static const std::vector<Filter> none;
    auto it = byRole_.find(role);
    return it == byRole_.end() ? none : it->second;
  }

 private:
  void add(const json& component, const std::string& where, const std::string& role, bool reach) {
    Filter f{where, component.value("category", 0x0001), component.value("mask", 0xFFFF),
             component.value("tellsOther", true), reach};
    byRole_[role].push_back(f);
  }
  void colliders(const json& o, const std::string& where, const std::string& role, bool reach = false) {
    for (const json& c : o.value("components", json::array()))
      if (c.value("type", "") == "BoxCollider") add(c, where + "/" + o.value("name", ""), role, reach);
  }
  // The unit is the object with unitAttack: its own collider is its body; a child collider is a
  // reach, the healers' heal range, or an enemy's sensor beside a flying or hiding unit.
  void unit(const json& o, const std::string& file, bool hero, bool underUnit) {
    const bool isUnit = has(o, "unitAttack");
    const std::string tag = o.value("tag", "");
    const bool healer = tag == "Caster" || tag == "Priest";
    if (isUnit) {
      colliders(o, file, hero ? (healer ? "healer" : "hero body") : "enemy body");
      for (const json& ch : o.value("children", json::array())) {
        const bool heal = ch.value("tag", "") == "casterHit";
        colliders(ch, file, !hero ? "enemy reach" : heal ? "heal range" : healer ? "healer" : "hero reach", !heal);
      }
      return;
    }
    if (!underUnit) colliders(o, file, hero ? "hero other" : "enemy sensor");
    for (const json& ch : o.value("children", json::array())) unit(ch, file, hero, false);
  }
  std::map<std::string, std::vector<Filter>> byRole_;
};

TEST(CollisionContent, EveryRoleIsThere) {
  Roles roles;
  for (const char* r : {"hero body", "hero reach", "healer", "heal range", "enemy body", "enemy reach", "shot",
                        "grenade", "area", "frog", "wall", "ground", "field end"})
    EXPECT_FALSE(roles[r].empty()) << r;
  EXPECT_TRUE(roles["hero other"].empty()) << "a hero collider outside the unit";
}

TEST(CollisionContent, WhoMeetsWhom) {
  Roles roles;
  struct Pair {
    const char* a;
    const char* b;
    bool meet;
  };
  const std::vector<Pair> table = {
      // what a rule reads
      {"hero body", "enemy body", true},
      {"hero body", "enemy reach", true},
      {"hero reach", "enemy body", true},
      {"healer", "enemy body", true},
      {"healer", "enemy reach", true},
      {"heal range", "enemy body", true},
      {"healer", "hero body", true},
      {"healer", "healer", true},
      {"heal range", "hero body", true},
      {"heal range", "hero reach", true},
      {"heal range", "healer", true},
      {"heal range", "heal range", true},
      {"enemy sensor", "hero body", true},
      {"enemy sensor", "hero reach", true},
      {"enemy sensor", "healer", true},
      {"shot", "hero body", true},
      {"shot", "enemy body", true},
      {"shot", "healer", true},
      {"shot", "wall", true},
      {"shot", "field end", true},
      {"area", "hero body", true},
      {"area", "enemy body", true},
      {"area", "healer", true},
      {"area", "wall", true},
      {"grenade", "ground", true},
      {"wall", "enemy reach", true},
      {"wall", "hero reach", true},
      {"wall", "enemy body", true},
      {"wall", "hero body", true},
      {"enemy sensor", "wall", true},
      {"frog", "hero body", true},
      {"frog", "healer", true},
      // what no rule reads
      {"enemy body", "enemy body", false},
      {"enemy body", "enemy reach", false},
      {"enemy reach", "enemy reach", false},
      {"enemy sensor", "enemy body", false},
      {"hero body", "hero body", false},
      {"hero body", "hero reach", false},
      {"hero reach", "hero reach", false},
      {"hero reach", "enemy reach", false},
      {"hero reach", "healer", false},
      {"heal range", "enemy reach", false},
      {"shot", "shot", false},
      {"shot", "hero reach", false},
      {"shot", "enemy reach", false},
      {"shot", "heal range", false},
      {"area", "enemy reach", false},
      {"grenade", "hero body", false},
      {"grenade", "enemy body", false},
      {"ground", "hero body", false},
      {"ground", "enemy body", false},
      {"ground", "enemy reach", false},
      {"frog", "enemy body", false},
      {"frog", "hero reach", false},
      {"frog", "wall", false},
      {"frog", "ground", false},
  };
  for (const Pair& p : table)
    for (const Filter& a : roles[p.a])
      for (const Filter& b : roles[p.b])
        EXPECT_EQ(meets(a, b), p.meet) << p.a << " " << a.where << " against " << p.b << " " << b.where;
}

// What a collider meets is told of it only if some rule there reads it: the contact rules read the
// other object when it carries a unit or is a heal range, or by name (the walls, the ground, the
// field ends). A reach is read by its own unit only, a shot, area, grenade or frog by itself only,
// so what they pass over is not called for them (a death or a volley in a crowd would call
// hundreds for nothing).
TEST(CollisionContent, OnlyWhatIsReadTellsWhatItMeets) {
  Roles roles;
  for (const char* r : {"hero body", "hero reach", "healer", "heal range", "enemy body", "enemy reach", "enemy sensor",
                        "shot", "grenade", "area", "frog", "wall", "ground", "field end"}) {
    const std::string role = r;
    const bool passing = role == "shot" || role == "grenade" || role == "area" || role == "frog";
    for (const Filter& f : roles[r]) EXPECT_EQ(f.tellsOther, !f.reach && !passing) << r << " " << f.where;
  }
}

}  // namespace
