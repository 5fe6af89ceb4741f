// Units taking their lane, entering the field, walking and passing their gate; the bestiary count
// they raise; and the numbering of the enemy kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/Bestiary.h"
#include "battle/StartBattle.h"
#include "battle/globalMagic.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "battle/unitMove.h"
#include "engine/anim/anim.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "progress/LevelState.h"

namespace {

using engine::ObjectRef;
using engine::Vec3;
using engine::testing::World;
using nlohmann::json;

// Counts the "startPoison" messages its unit receives.
class PoisonProbe : public engine::Component {
 public:
  // Starts at zero in each created unit, so a test reads how many messages this one copy got.
  int calls = 0;
  void startPoison() { ++calls; }
};

// The gate threshold is at 8.2, so a unit entering at 8.4 has 0.2 to walk. At the 0.15 a second of
// the walking test units that takes about 1.3 s, which keeps the gate tests short.
constexpr float kBad = 8.4f, kGood = -8.4f;  // entry x: a short walk from each gate's threshold
// Differs from kBad, from the 7.41 where bosses enter and from kGood, so a unit still standing
// here was clearly not placed by the creation step.
constexpr float kTemplateX = 10.5f;          // where every test enemy template stands
constexpr float kTemplateY = 0.3f;

// A braced list cannot have dump() called on it directly. Passing it to a json parameter turns it
// into a value first, which lets the content below be written as nested braces.
std::string dump(const json& j) { return j.dump(); }

// One unit object: a body part, a shadow, a health bar and, for "GoblinSlingshot", its two shadows.
json unitNode(const std::string& name, const std::string& tag, const std::string& side, int32_t giveMoney,
              const std::string& controller) {
  // The eight status icons share one template, as the tests care only that the unit can make them
  // and that they keep their own sorting.
  json icons = json::object();
  for (const char* k : {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"})
    icons[std::string(k) + "Pref"] = "Units/Icon";
  json ua = icons;
  ua["type"] = "unitAttack";
  // Agility and speed are given as strings, while health, power and money are numbers.
  ua["Stats"] = {{"unitSide", side}, {"unitType", "normal"}, {"attackType", "melee"}, {"agility", "60"},
                 {"speed", "60"},    {"health", 100},        {"power", 10},           {"giveMoney", giveMoney}};
  // The order values are small on purpose. The layer test expects them multiplied on body parts
  // and bars, and untouched on shadows.
  auto sprite = [](const char* type, int order) { return json::array({{{"type", type}, {"order", order}}}); };
  json body = json::array({{{"name", "torso"}, {"components", sprite("SkinSprite", 2)}},
                           {{"name", "shadow"}, {"components", sprite("SpriteRenderer", 3)}}});
  // This kind gets its two shadows in addition to the common one directly under the body, so the
  // layer test can also show that the common one is left alone for it.
  if (tag == "GoblinSlingshot")
    for (const char* b : {"body_1", "body_2"})
      body.push_back({{"name", b},
                      {"children", json::array({{{"name", "shadow"}, {"components", sprite("SpriteRenderer", 3)}}})}});
  return {{"name", name},
          {"tag", tag},
          {"position", {kTemplateX, kTemplateY, 0}},
          {"components", json::array({{{"type", "Animator"}, {"controller", controller}},
                                      ua,
                                      {{"type", "unitMove"}, {"line", 5}, {"layer", 3}, {"RandPosit", -0.49}},
                                      {{"type", "PoisonProbe"}}})},
          {"children",
           json::array(
               {{{"name", "body"}, {"components", sprite("SkinSprite", 1)}, {"children", body}},
                {{"name", "Health"},
                 {"children", json::array({{{"name", "barBack"}, {"components", sprite("SpriteRenderer", 1)}},
                                           {{"name", "barHealth"}, {"components", sprite("SpriteRenderer", 2)}}})}}})}};
}

// The name selects the template, the tag is the kind the game sees. They differ for
// "WalkingTroll", which is a Troll to the code under test but plays another animator.
struct UnitDef {
  std::string name, tag, side;
  int32_t giveMoney;
  bool parented;  // built like the Ghost and the Gargule: a holder with the unit as its child
};

const std::vector<UnitDef> kUnits = {
    {"Troll", "Troll", "bad", 10, false},
    {"Witch", "Witch", "bad", 250, false},
    {"Centaur", "Centaur", "bad", 10, false},
    {"BigPuge", "BigPuge", "bad", 250, false},
    {"BigSkeletonKamikadze", "BigSkeletonKamikadze", "bad", 250, false},
    {"BigBalista", "BigBalista", "bad", 250, false},
    {"BigGoblinDrum", "BigGoblinDrum", "bad", 250, false},
    {"Lich", "Lich", "bad", 250, false},
    {"Slime", "Slime", "bad", 10, false},
    {"BigSlime", "BigSlime", "bad", 250, false},
    {"SmallSlime", "SmallSlime", "bad", 5, false},
    {"SmallSpider", "SmallSpider", "bad", 5, false},
    {"GoblinSlingshot", "GoblinSlingshot", "bad", 10, false},
    {"Ghost", "Ghost", "bad", 250, true},
    {"Gargule", "Gargule", "bad", 20, true},
    {"Knight", "Knight", "good", 0, false},
    {"WalkingKnight", "Knight", "good", 0, false},
    {"WalkingTroll", "Troll", "bad", 10, false},
};

// Content for the tests in memory. "Arena" has the spell controller, both gates, the switched-off
// battle and level scripts and a hidden book button; "Bare" has the spell controller alone, for
// the cases without a battle.
World::Options arena() {
  std::map<std::string, std::string> f;
  f["build.json"] = R"({"scenes": ["Menu", "Arena", "Bare"]})";
  f["Resources/Scenes/Menu.json"] = R"({"kind": "scene", "roots": []})";
  f["Resources/Scenes/Bare.json"] =
      R"({"kind": "scene", "roots": [{"name": "MagicScript", "components": [{"type": "globalMagic"}]}]})";
  json door = {{"type", "Animator"}};
  f["Resources/Scenes/Arena.json"] = dump(
      {{"kind", "scene"},
       {"roots",
        json::array(
            {{{"name", "MagicScript"}, {"components", json::array({{{"type", "globalMagic"}}})}},
             // Switched off so that only its gate counters take part.
             {{"name", "MainScript"}, {"components", json::array({{{"type", "StartBattle"}, {"enabled", false}}})}},
             {{"name", "LevelScript"},
              {"components", json::array({{{"type", "LevelCreate"}, {"enabled", false}, {"bookBut", "Canvas/book"}}})}},
             {{"name", "LeftDoor"}, {"tag", "LeftDoor"}, {"components", json::array({door})}},
             {{"name", "RightDoor"}, {"tag", "RightDoor"}, {"components", json::array({door})}},
             {{"name", "Canvas"},
              {"components", json::array({{{"type", "Canvas"}}})},
              {"children", json::array({{{"name", "book"},
                                         {"active", false},
                                         {"rect", json::object()},
                                         {"components", json::array({{{"type", "Button"}}})}}})}}})}});
  // Order 7 on the default layer is what the layer test expects to find unchanged on a status
  // icon.
  f["Resources/Units/Icon.json"] =
      dump({{"kind", "template"},
            {"root", {{"name", "Icon"}, {"components", json::array({{{"type", "SpriteRenderer"}, {"order", 7}}})}}}});
  // Declared for both animators, because the Lich test sets "Move" on one that stands still.
  json params = json::array({{{"name", "Move"}, {"type", "bool"}}});
  // Its only state has no clip, so no Walk event is ever fired and the unit stays where it was
  // placed. Tests about placing and sorting depend on that.
  f["Resources/Units/Still.json"] = dump(
      {{"kind", "animator"}, {"parameters", params}, {"entry", "Idle"}, {"states", json::array({{{"name", "Idle"}}})}});
  // 20 steps a second.
  json events = json::array();
  // Events at 0.025, 0.075 and so on up to 0.975 s, so none falls on the seam where the clip
  // loops. Twenty steps of 0.0075 make 0.15 a second.
  for (int i = 0; i < 20; ++i) events.push_back({{"time", (i + 0.5) / 20.0}, {"function", "Walk"}});
  f["Resources/Units/WalkClip.json"] = dump({{"kind", "clip"}, {"length", 1.0}, {"loop", true}, {"events", events}});
  f["Resources/Units/Walking.json"] = dump({{"kind", "animator"},
                                            {"parameters", params},
                                            {"entry", "Walk"},
                                            {"states", json::array({{{"name", "Walk"}, {"clip", "Units/WalkClip"}}})}});

  for (const UnitDef& u : kUnits) {
    // rfind from position 0 is a test for the prefix: "WalkingKnight" gets the walking animator,
    // "Knight" the still one.
    const std::string ctrl = u.name.rfind("Walking", 0) == 0 ? "Units/Walking" : "Units/Still";
    json node = unitNode(u.name, u.tag, u.side, u.giveMoney, ctrl);
    // The unit is named by its tag so that make can find it below its holder. It sits at the
    // holder's origin, and the template position moves to the holder, so a test can tell which of
    // the two was placed.
    if (u.parented) {
      node["name"] = u.tag;
      node["position"] = {0, 0, 0};
      node = {{"name", u.name + "Holder"},
              {"tag", u.tag},
              {"position", {kTemplateX, kTemplateY, 0}},
              {"children", json::array({node, {{"name", "sensor"}}})}};
      f["Resources/Units/" + u.name + "Holder.json"] = dump({{"kind", "template"}, {"root", node}});
    } else {
      f["Resources/Units/" + u.name + ".json"] = dump({{"kind", "template"}, {"root", node}});
    }
  }

  World::Options o;
  // The probe is registered after the game's own components. Its handler is bound by the message
  // name, which is how the poison call reaches it without the game knowing the class.
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    r.component<PoisonProbe>("PoisonProbe").handler("startPoison", &PoisonProbe::startPoison);
  };
  o.files = std::move(f);
  o.scene = "Arena";
  return o;
}

class UnitMoveArena : public ::testing::Test {
 protected:
  // The world is built first, then the statics are set, so these values stand for the units made
  // in the tests. Level 12 serves as an ordinary level, without the special rules of 60, 75 and
  // 80.
  UnitMoveArena() : w(arena()) {
    StartBattle::BadPosition = kBad;
    StartBattle::GoodPosition = kGood;
    LevelState::StageNum = 12;
    LevelState::EnemyOpen = 0;
    LevelState::ShowStats = 0;
  }
  // These values are static and outlive the world, so without the reset the next test would start
  // with this one's level and entry positions.
  ~UnitMoveArena() override {
    LevelState::resetStatics();
    StartBattle::resetStatics();
  }

  // Made the way spawners make units; the creation step runs in the next frame. Returns the unit
  // object (for the two-level kinds, the child).
  ObjectRef make(const std::string& name) {
    // "Ghost" loads "Units/GhostHolder" and returns the child "Ghost", while root keeps the
    // holder. Tests destroy root for such kinds, as destroying the returned unit would leave the
    // holder behind.
    const UnitDef* def = nullptr;
    for (const UnitDef& u : kUnits)
      if (u.name == name) def = &u;
    // An ASSERT cannot be used in a function that returns a value, so an unknown name is reported
    // and def is tested again before each use.
    EXPECT_TRUE(def) << name;
    root = w.engine().create(
        w.engine().resources().loadTemplate("Units/" + name + (def && def->parented ? "Holder" : "")));
    w.frame();
    return def && def->parented ? root->transform().find(def->tag) : root;
  }
  static unitMove& mv(ObjectRef o) { return o->require<unitMove>(); }
  // Works in "Arena" only: "Bare" has no MainScript, so find has nothing to return there.
  StartBattle& battle() { return w.engine().find("MainScript")->require<StartBattle>(); }

  World w;
  ObjectRef root;  // the created copy
};

// Failures that name this component; other components' own faults are their tests' business.
std::vector<std::string> ours(const World& w) {
  std::vector<std::string> out;
  // Picks by the component's name in the message text, so a failure that does not mention unitMove
  // passes unnoticed here.
  for (const std::string& f : w.failures())
    if (f.find("unitMove") != std::string::npos) out.push_back(f);
  return out;
}
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

std::string at(Vec3 p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// ---- lane geometry and the numbering -------------------------------------------------------------

TEST(UnitMoveLanes, GroundLinesAndLayerNames) {
  // The lanes are 0.015 apart, going down: lane 20 is at -0.43 - 19 * 0.015 = -0.715 and lane 40
  // at -0.43 - 39 * 0.015 = -1.015.
  EXPECT_FLOAT_EQ(unitMove::laneY(1), -0.43f);
  EXPECT_FLOAT_EQ(unitMove::laneY(20), -0.715f);
  EXPECT_FLOAT_EQ(unitMove::laneY(40), -1.015f);
  for (int n = 1; n < 40; ++n) EXPECT_LT(unitMove::laneY(n + 1), unitMove::laneY(n)) << n;
  // The line is stored as a float, but the layer name must have no decimals, or it would match
  // none of the renderer's layers.
  EXPECT_EQ(unitMove::layerName(20.0f), "20");
  EXPECT_EQ(unitMove::layerName(1.0f), "1");
  EXPECT_EQ(unitMove::layerName(40.0f), "40");
  // Every lane's name is a sorting layer the renderer knows.
  for (int n = 1; n <= 40; ++n) EXPECT_TRUE(engine::sortingLayerIndex(unitMove::layerName(float(n)))) << n;
}

// The numbers and big kinds typed out here on purpose, apart from content/bestiary.json.
TEST(UnitMoveBestiary, NumbersTagsAndBigKinds) {
  std::set<std::string> tags;
  std::vector<int32_t> bigs;
  for (int32_t n = 1; n <= Bestiary::kCount; ++n) {
    const std::string tag = Bestiary::tagOf(n);
    // Number to tag and back must give the same number. Together with the size of the set below
    // this shows that no tag is used for two numbers.
    EXPECT_EQ(Bestiary::numberOf(tag), n) << tag;
    tags.insert(tag);
    if (Bestiary::bigLine(tag)) bigs.push_back(n);
  }
  EXPECT_EQ(tags.size(), 44u);
  EXPECT_EQ(bigs, (std::vector<int32_t>{3, 7, 13, 14, 19, 20, 25, 26, 31, 32, 36, 37, 41, 42, 43, 44}));
  EXPECT_EQ(Bestiary::tagOf(1), "SkeletonForest");
  EXPECT_EQ(Bestiary::tagOf(29), "Dragonflyred");
  EXPECT_EQ(Bestiary::tagOf(33), "Gargule");
  EXPECT_EQ(Bestiary::tagOf(44), "Necromant");
  // These differ from lane to lane arithmetic: a big kind's ground line is its own table value,
  // and it may even lie above zero.
  EXPECT_EQ(*Bestiary::bigLine("BigSpider"), 0.24f);
  EXPECT_EQ(*Bestiary::bigLine("Necromant"), -0.79f);
  for (int32_t n : {0, -1, 45, 1000}) EXPECT_EQ(Bestiary::tagOf(n), "") << n;
  // Level 5k brings the k-th big kind.
  for (int32_t k = 1; k <= 16; ++k) {
    // Level 5 gives number 3, the first in the list, and level 80 gives 44, the sixteenth. The
    // list above therefore has to stay in the order in which the bosses appear.
    ASSERT_NE(Bestiary::bossOf(5 * k), nullptr) << k;
    EXPECT_EQ(Bestiary::bossOf(5 * k)->number, bigs[std::size_t(k - 1)]) << k;
  }
  // Being a multiple of five is not enough: 85 would need a seventeenth big kind, and 0 and -5 lie
  // before the first.
  for (int32_t level : {0, 4, 12, 85, -5}) EXPECT_EQ(Bestiary::bossOf(level), nullptr) << level;
  // The small spider and the small slime are enemies without a number, heroes have none either,
  // and "witch" shows that the case of a tag matters. Zero stands for "not numbered".
  for (const char* t : {"SmallSpider", "SmallSlime", "Knight", "Berserk", "witch", ""})
    EXPECT_EQ(Bestiary::numberOf(t), 0) << t;
}

// A slip in content/bestiary.json stops the game at its first use, naming the fault.
TEST(UnitMoveBestiary, TheTableFileIsChecked) {
  // n kinds, the first `bosses` of them bosses, then `last`.
  auto kinds = [](int n, const std::string& last, int bosses = 15) {
    // The generated kinds are K1 to K(n - 1), and the caller's entry becomes the n-th. With the
    // default, the first fifteen are bosses, so a valid table needs the last one to be the
    // sixteenth.
    std::string rows;
    for (int i = 1; i < n; ++i)
      rows += R"({"tag": "K)" + std::to_string(i) +
              (i <= bosses ? R"(", "boss": true, "line": 0, "portrait": "P"}, )" : R"("}, )");
    return R"({"kinds": [)" + rows + last + "]}";
  };
  const std::string boss = R"({"tag": "Boss", "boss": true, "line": -0.5, "portrait": "UI/Icons/icons_Enemy_Boss"})";
  // The one valid table, 44 kinds with 15 + 1 bosses, shows that the refusals below come from
  // their single change and not from the generator.
  const auto table = Bestiary::parse(kinds(44, boss));
  // The table counts from zero: entry 43 is kind number 44, the caller's own. Entry 15 is K16, the
  // first that is no boss, so its portrait is empty.
  EXPECT_EQ(table[43].bigLine, -0.5f);
  EXPECT_EQ(table[43].portrait, "UI/Icons/icons_Enemy_Boss");
  EXPECT_EQ(table[0].portrait, "P");
  EXPECT_EQ(table[15].portrait, "");
  struct Case {
    std::string json, says;
  };
  // Each entry spoils one thing and names the words its message must hold: a wrong count, a
  // repeated tag, a field that a boss lacks or an ordinary kind has too much. The last two are not
  // a proper table at all; broken JSON must still be reported under the file's name.
  for (const Case& c :
       std::vector<Case>{{kinds(43, R"({"tag": "K"})"), "holds 43 kinds"},
                         {kinds(44, R"({"tag": "K1"})"), "numbered twice"},
                         {kinds(44, R"({"tag": "Boss", "boss": true, "portrait": "P"})"), "has a ground \"line\""},
                         {kinds(44, R"({"tag": "K", "line": 0.1})"), "has a ground \"line\""},
                         {kinds(44, R"({"tag": "Boss", "boss": true, "line": 0})"), "has a \"portrait\""},
                         {kinds(44, R"({"tag": "K", "portrait": "P"})"), "has a \"portrait\""},
                         {kinds(44, R"({"tag": "Boss", "boss": true, "line": 0, "portrait": ""})"),
                          "\"portrait\" must be a sprite path"},
                         {kinds(44, R"({"tag": "K"})"), "marks 15 kinds as bosses"},
                         {kinds(44, boss, 16), "marks 17 kinds as bosses"},
                         {kinds(44, R"({"name": "K"})"), "needs a \"tag\""},
                         {"[1, 2]", "expected {\"kinds\""},
                         {"{\"kinds\": [", "content/bestiary.json: "}}) {
    // Reaching ADD_FAILURE means that the bad table was accepted. Only std::runtime_error is
    // caught, so a fault thrown as some unrelated type fails the test as well.
    try {
      Bestiary::parse(c.json);
      ADD_FAILURE() << c.says << ": not refused";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// ---- the creation step: lane and entry -----------------------------------------------------------

enum class Lane { fixed, random, random75, kept };
// What sets the entry x: the fixed 7.41, BadPosition, GoodPosition, or nothing, in which case the
// unit stays at its template's 10.5.
enum class X { boss, bad, good, own };

struct LaneCase {
  int32_t level;
  const char* unit;
  Lane lane;
  float fixedLine;  // for Lane::fixed
  X x;
  bool holderMoves;  // the Ghost's and Gargule's holder is what is placed
  // NaN marks "not given", since any real number could be a wanted height. It has to be asked for
  // with isnan, because NaN compares unequal even to itself.
  float y = NAN;     // NAN: the ground line
};

TEST_F(UnitMoveArena, LaneAndEntryByLevelAndKind) {
  // The same kinds return on several levels to show which rule wins. The BigSkeletonKamikadze
  // enters as a boss on level 12 but like a common enemy on 75, where the BigBalista keeps the
  // boss entry. On level 80 common enemies keep their lane while the BigPuge still gets a fixed
  // one.
  const std::vector<LaneCase> cases = {
      {12, "Troll", Lane::random, 0, X::bad, false},
      {12, "Witch", Lane::fixed, -0.47f, X::boss, false},
      {12, "BigSkeletonKamikadze", Lane::fixed, -0.26f, X::boss, false},
      {75, "BigSkeletonKamikadze", Lane::random75, 0, X::bad, false},
      {75, "BigBalista", Lane::random75, 0, X::boss, false},
      {75, "Troll", Lane::random75, 0, X::bad, false},
      {12, "Ghost", Lane::fixed, -0.77f, X::boss, true},
      {75, "Ghost", Lane::random75, 0, X::boss, true},
      {80, "Troll", Lane::kept, 0, X::own, false},
      {80, "BigPuge", Lane::fixed, -0.26f, X::boss, false},
      {60, "Troll", Lane::random, 0, X::own, false},
      {25, "SmallSpider", Lane::random, 0, X::own, false},
      {12, "SmallSpider", Lane::random, 0, X::bad, false},
      {12, "SmallSlime", Lane::random, 0, X::own, false},
      {12, "Gargule", Lane::random, 0, X::bad, true, 1.4f},
      {60, "Gargule", Lane::random, 0, X::own, false},
      {80, "Gargule", Lane::kept, 0, X::own, false},
      {12, "Knight", Lane::random, 0, X::good, false},
      {75, "Knight", Lane::random, 0, X::good, false},
      {80, "Knight", Lane::random, 0, X::good, false},
  };
  for (const LaneCase& c : cases) {
    // Has to be set before make, because the creation step reads the level while make runs its
    // frame.
    LevelState::StageNum = c.level;
    ObjectRef u = make(c.unit);
    const std::string what = std::string(c.unit) + " on level " + std::to_string(c.level);
    const unitMove& m = mv(u);
    switch (c.lane) {
      case Lane::fixed:
        // A fixed kind takes lane 20 for sorting and depth 9, above the random 1 to 7. Its ground
        // line comes from its kind, so it is not laneY(20), which would be -0.715.
        EXPECT_EQ(m.line, 20.0f) << what;
        EXPECT_EQ(m.layer, 9) << what;
        EXPECT_EQ(m.RandPosit, c.fixedLine) << what;
        break;
      case Lane::kept:
        EXPECT_EQ(m.line, 5.0f) << what;
        EXPECT_EQ(m.layer, 3) << what;
        EXPECT_EQ(m.RandPosit, -0.49f) << what;
        break;
      case Lane::random:
      case Lane::random75:
        EXPECT_GE(m.line, 1.0f) << what;
        EXPECT_LE(m.line, 40.0f) << what;
        EXPECT_EQ(m.line, std::floor(m.line)) << what;
        EXPECT_GE(m.layer, 1) << what;
        EXPECT_LE(m.layer, 7) << what;
        // On level 75 the lane number is still drawn and still sorts the unit, but they all walk
        // on one ground line, -0.64. Elsewhere the line follows from the lane: lane 5 gives -0.49.
        EXPECT_EQ(m.RandPosit, c.lane == Lane::random75 ? -0.64f : unitMove::laneY(int32_t(m.line))) << what;
        break;
    }
    const bool good = c.x == X::good;
    const float wantX = c.x == X::boss ? 7.41f : c.x == X::bad ? kBad : c.x == X::good ? kGood : kTemplateX;
    // Enemies get their ground line as z too, while heroes stay at z 0. A flying kind has a height
    // of its own, such as 1.4 for the Gargule, but its z still comes from the ground line.
    const Vec3 want{wantX, std::isnan(c.y) ? m.RandPosit : c.y, good ? 0.0f : m.RandPosit};
    ObjectRef placed = c.holderMoves ? root : u;
    const Vec3 got = placed->transform().position();
    EXPECT_FLOAT_EQ(got.x, want.x) << what << " at " << at(got);
    EXPECT_FLOAT_EQ(got.y, want.y) << what << " at " << at(got);
    EXPECT_FLOAT_EQ(got.z, want.z) << what << " at " << at(got);
    // If the holder was placed, the unit must not have moved inside it, or the offset would count
    // twice. In the other branch the unit was placed by itself and its holder must still be where
    // the template put it.
    if (c.holderMoves) {
      EXPECT_EQ(u->transform().localPosition().x, 0.0f) << what << ": the unit moved inside its holder";
    } else if (root != u) {
      EXPECT_EQ(root->transform().position().x, kTemplateX) << what << ": holder moved";
    }
    // The root goes, not just the unit, and a frame passes so that it is really gone before the
    // next case starts.
    engine::destroy(root);
    w.frame();
  }
  EXPECT_TRUE(ours(w).empty()) << joined(ours(w));
}

TEST_F(UnitMoveArena, RandomLanesSpreadOverAllFortyAndSevenDepths) {
  std::set<float> lines;
  std::set<int32_t> layers;
  // With 400 even draws a given lane of forty is missed with a chance of about 0.975 to the power
  // of 400, or 0.00004, so a lane that does not turn up points to a wrong range rather than bad
  // luck.
  for (int i = 0; i < 400; ++i) {
    ObjectRef u = make("Troll");
    lines.insert(mv(u).line);
    layers.insert(mv(u).layer);
    engine::destroy(u);
  }
  EXPECT_EQ(lines.size(), 40u);
  EXPECT_EQ(layers.size(), 7u);
}

TEST_F(UnitMoveArena, BigGoblinDrumMarchesAtHalfSpeed) {
  // The second line is the counterpart: another big kind keeps full speed, so the halving belongs
  // to this kind and not to its size.
  EXPECT_EQ(make("BigGoblinDrum")->require<engine::Animator>().speed(), 0.5f);
  EXPECT_EQ(make("BigPuge")->require<engine::Animator>().speed(), 1.0f);
}

TEST_F(UnitMoveArena, UnitsRegisterWithTheSpellController) {
  ObjectRef hero = make("Knight");
  ObjectRef enemy = make("Troll");
  ObjectRef ghost = make("Ghost");
  // Asks for exactly one entry, so a unit that registers twice, and would be hit twice by a spell
  // on the list, fails as well.
  auto has = [](const std::vector<ObjectRef>& list, ObjectRef o) {
    return std::count(list.begin(), list.end(), o) == 1;
  };
  EXPECT_TRUE(has(globalMagic::friendObj, hero));
  EXPECT_TRUE(has(globalMagic::enemyObj, enemy));
  EXPECT_TRUE(has(globalMagic::enemyObj, ghost));  // the unit itself, not its holder
  EXPECT_FALSE(has(globalMagic::friendObj, enemy));
}

// ---- sorting into the lane -----------------------------------------------------------------------

TEST_F(UnitMoveArena, PartsBarsAndShadowsTakeTheLaneLayer) {
  // One kind with a random lane, one with a fixed lane and one with the two extra shadows, so each
  // path of the sorting is taken.
  for (const char* name : {"Troll", "Witch", "GoblinSlingshot"}) {
    ObjectRef u = make(name);
    const unitMove& m = mv(u);
    const std::string lane = unitMove::layerName(m.line);
    // On depth 3 the factor is 30, so body and torso go from orders 1 and 2 to 30 and 60. On the
    // Witch's depth 9 they become 90 and 180. The order within the unit stays the same while the
    // depth moves all of it.
    const int k = m.layer * 10;
    auto& body = u->transform().find("body")->require<engine::SkinSprite>();
    auto& torso = u->transform().find("body/torso")->require<engine::SkinSprite>();
    EXPECT_EQ(body.sortingLayer(), lane) << name;
    EXPECT_EQ(body.order, 1 * k) << name;
    EXPECT_EQ(torso.order, 2 * k) << name;
    std::vector<std::string> shadows = {"body/shadow"};
    if (std::string(name) == "GoblinSlingshot") shadows = {"body/body_1/shadow", "body/body_2/shadow"};
    for (const std::string& s : shadows) {
      auto& r = u->transform().find(s)->require<engine::SpriteRenderer>();
      EXPECT_EQ(r.sortingLayer(), lane) << name << " " << s;
      EXPECT_EQ(r.order, 3) << name << " " << s << ": a shadow keeps its order";
    }
    // The GoblinSlingshot's shadows are looked for under its two bodies instead, so the common one
    // is not touched and stays on the default layer.
    if (std::string(name) == "GoblinSlingshot") {
      EXPECT_EQ(u->transform().find("body/shadow")->require<engine::SpriteRenderer>().sortingLayer(), "Default");
    }
    auto& back = u->transform().find("Health/barBack")->require<engine::SpriteRenderer>();
    auto& bar = u->transform().find("Health/barHealth")->require<engine::SpriteRenderer>();
    EXPECT_EQ(back.sortingLayer(), lane) << name;
    EXPECT_EQ(back.order, 1 * k) << name;
    EXPECT_EQ(bar.sortingLayer(), lane) << name;
    EXPECT_EQ(bar.order, 2 * k) << name;
    // The hidden status icons keep their own sorting.
    auto& icon = u->require<unitAttack>().Anger->require<engine::SpriteRenderer>();
    EXPECT_EQ(icon.sortingLayer(), "Default") << name;
    EXPECT_EQ(icon.order, 7) << name;
  }
  // A big kind's lane 20 is named "20".
  EXPECT_EQ(make("Witch")->transform().find("body")->require<engine::SkinSprite>().sortingLayer(), "20");
  EXPECT_TRUE(ours(w).empty()) << joined(ours(w));
}

// ---- the bestiary count --------------------------------------------------------------------------

struct CountCase {
  int32_t before;
  const char* unit;
  // False runs the case in "Bare", which has neither a level script nor a book button.
  bool levelScript;
  int32_t after;
  bool shown;  // stored and the battle's book button shown
};

TEST_F(UnitMoveArena, BestiaryCountRisesOnlyForAHigherNumber) {
  // Witch is number 20: from 19 the count rises to 20, while from 20 or 25 it stays, as it holds
  // the highest number met and not a sum. The Knight and the SmallSpider have no number and change
  // nothing. In the last case the count still rises in memory, but without a level script it is
  // not stored.
  const std::vector<CountCase> cases = {
      {19, "Witch", true, 20, true},   {25, "Witch", true, 25, false},     {20, "Witch", true, 20, false},
      {27, "Centaur", true, 28, true}, {35, "BigPuge", true, 36, true},    {0, "Troll", true, 4, true},
      {0, "Knight", true, 0, false},   {0, "SmallSpider", true, 0, false}, {13, "Ghost", true, 14, true},
      {19, "Witch", false, 20, false},
  };
  for (const CountCase& c : cases) {
    const std::string what = std::string(c.unit) + " at count " + std::to_string(c.before);
    // Empties the store so that the check for the key below speaks of this case and not of an
    // earlier one.
    w.engine().store().deleteAll();
    // Nothing loads "Arena" again afterwards, so the case without a level script has to stay the
    // last one in the list.
    if (!c.levelScript) w.engine().loadSceneNow("Bare");
    ObjectRef canvas = w.engine().find("Canvas");
    // "Bare" has no Canvas, so book is then an empty reference and the checks on it are skipped.
    ObjectRef book = canvas ? canvas->transform().find("book") : ObjectRef();
    if (book) book->setActive(false);
    LevelState::EnemyOpen = c.before;
    make(c.unit);
    EXPECT_EQ(LevelState::EnemyOpen, c.after) << what;
    EXPECT_EQ(w.engine().store().has("EnemyOpen"), c.shown) << what;
    if (c.shown) {
      EXPECT_EQ(w.engine().store().get("EnemyOpen"), c.after) << what;
      ASSERT_TRUE(book) << what;
      EXPECT_TRUE(book->activeSelf()) << what;
      // The same button is shown again in several cases. It must still have one listener, or a
      // single click would act more than once.
      EXPECT_EQ(book->require<engine::Button>().listenerCount(), 1u) << what;
    } else if (book) {
      EXPECT_FALSE(book->activeSelf()) << what;
    }
  }
}

// ---- walking -------------------------------------------------------------------------------------

TEST_F(UnitMoveArena, WalkStepBySideAndKind) {
  struct Row {
    const char* unit;
    float step;
    bool holder;
  };
  const std::vector<Row> rows = {{"Knight", 0.0075f, false},     {"Troll", -0.0075f, false},
                                 {"Slime", -0.015f, false},      {"BigSlime", -0.015f, false},
                                 {"SmallSlime", -0.015f, false}, {"Ghost", -0.0075f, true},
                                 {"Gargule", -0.0075f, true}};
  for (const Row& r : rows) {
    ObjectRef u = make(r.unit);
    ObjectRef moved = r.holder ? root : u;
    // The page modes 1 and 2 must hold the unit still, and 0 must let it walk. Each mode measures
    // from the position it finds, so the step of one does not disturb the next.
    for (int32_t mode : {1, 2, 0}) {
      LevelState::ShowStats = mode;
      const Vec3 before = moved->transform().position();
      const Vec3 unitBefore = u->transform().localPosition();
      // Called directly: the still animator fires no Walk events of its own, so the whole shift
      // comes from this one call.
      mv(u).Walk();
      const Vec3 after = moved->transform().position();
      EXPECT_EQ(after.x, mode == 0 ? before.x + r.step : before.x) << r.unit << " with page mode " << mode;
      EXPECT_EQ(after.y, before.y) << r.unit;
      EXPECT_EQ(after.z, before.z) << r.unit;
      // For a two-level kind the step goes to the holder. Had the unit moved as well, it would
      // drift away from its holder with every step.
      if (r.holder) {
        EXPECT_EQ(u->transform().localPosition().x, unitBefore.x) << r.unit;
      }
    }
    LevelState::ShowStats = 0;
  }
}

// ---- the gates -----------------------------------------------------------------------------------

TEST_F(UnitMoveArena, GateStaysOpenUntilTheWalkerIsThroughTestedOnceASecond) {
  struct Row {
    const char* unit;
    // Pointers to members let one loop check either gate: count is the gate the unit uses, other
    // the one it must leave alone.
    float StartBattle::*count;
    float StartBattle::*other;
  };
  for (const Row& r : {Row{"WalkingKnight", &StartBattle::leftDoorCount, &StartBattle::rightDoorCount},
                       Row{"WalkingTroll", &StartBattle::rightDoorCount, &StartBattle::leftDoorCount}}) {
    // The two rows share one battle controller, so both counts go back to zero first.
    battle().leftDoorCount = battle().rightDoorCount = 0;
    ObjectRef u = make(r.unit);  // at ±8.4, 0.15 a second: through ±8.2 after about 1.3 s
    EXPECT_EQ(battle().*r.count, 1.0f) << r.unit;
    EXPECT_EQ(battle().*r.other, 0.0f) << r.unit;
    // After 1.5 s the unit is at about 8.4 - 0.225 = 8.175, just through. The test at 1 s saw it
    // still outside at 8.25 and the next one is due at 2 s, so the gate is still counted as open
    // here.
    w.runFor(1.5);
    EXPECT_LT(std::fabs(u->transform().position().x), 8.2f) << r.unit << ": through, but not yet tested";
    EXPECT_EQ(battle().*r.count, 1.0f) << r.unit;
    // 2.1 s in all, just past the second test, which finds the unit through.
    w.runFor(0.6);
    EXPECT_EQ(battle().*r.count, 0.0f) << r.unit;
    // Two more tests would have come by now. A second decrease would leave -1, and the gate would
    // then close too early for a later unit.
    w.runFor(2.0);
    EXPECT_EQ(battle().*r.count, 0.0f) << r.unit << ": closed once only";
    engine::destroy(u);
  }
}

TEST_F(UnitMoveArena, GateOfAUnitInsideTheFieldOpensAndClosesAtOnce_AndAnEarlyDeathKeepsItOpen) {
  LevelState::StageNum = 60;  // enemies keep their x: 10.5 is still outside, 3 inside
  // Created directly, since make has no way to give a position and would use the template's 10.5.
  ObjectRef inside = w.engine().create(w.engine().resources().loadTemplate("Units/Troll"), Vec3{3, 0, 0}, 0);
  w.frame();
  EXPECT_EQ(battle().rightDoorCount, 0.0f);
  EXPECT_EQ(inside->transform().position().x, 3.0f);

  make("Troll");  // at 10.5, standing still
  EXPECT_EQ(battle().rightDoorCount, 1.0f);
  // Destroyed before it got through, so nothing lowers the count afterwards. The 3 s that follow
  // leave room for several of the once-a-second tests.
  engine::destroy(root);
  w.runFor(3);
  EXPECT_EQ(battle().rightDoorCount, 1.0f);
}

TEST_F(UnitMoveArena, WithoutTheBattleControllerTheGateRoutineEndsAndTheRestStands) {
  w.engine().loadSceneNow("Bare");
  w.frame();
  ObjectRef u = make("Knight");
  // Shows the order inside the creation step: lane and entry come before the gate, so a missing
  // battle controller does not cost the unit its place.
  EXPECT_EQ(u->transform().position().x, kGood);  // placed before the gate routine fails
  const std::vector<std::string> f = w.failures();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NE(f[0].find("closeDoor"), std::string::npos) << f[0];
  // Time for two more gate tests. No further failure means that the routine ended instead of
  // failing again every second.
  w.runFor(2);
  EXPECT_EQ(w.failures().size(), 1u);
}

// ---- level 60: the marching Lich poisons new heroes ----------------------------------------------

TEST_F(UnitMoveArena, OnLevel60AWalkingLichPoisonsEachNewHero) {
  struct Row {
    int32_t level;
    bool lich;
    bool lichMoves;
    int calls;
  };
  // Each row after the first takes away one condition: the Lich stands still, there is no Lich, or
  // the level is another one. Just the full set sends the message, and exactly once.
  for (const Row& r :
       {Row{60, true, true, 1}, Row{60, true, false, 0}, Row{60, false, false, 0}, Row{12, true, true, 0}}) {
    LevelState::StageNum = r.level;
    ObjectRef lich;
    if (r.lich) {
      lich = make("Lich");
      // Has to be set before the hero is made, because the hero looks for a marching Lich in its
      // own creation step.
      lich->require<engine::Animator>().setBool("Move", r.lichMoves);
    }
    ObjectRef hero = make("Knight");
    EXPECT_EQ(hero->require<PoisonProbe>().calls, r.calls)
        << "level " << r.level << " lich " << r.lich << " moving " << r.lichMoves;
    EXPECT_EQ(hero->transform().position().x, kGood);
    // A Lich left over from this row would poison the hero of a later one, so it is destroyed and
    // a frame passes before the next level is set.
    if (lich) engine::destroy(lich);
    engine::destroy(hero);
    w.frame();
  }
  EXPECT_TRUE(ours(w).empty()) << joined(ours(w));
}

// ---- the real battle -----------------------------------------------------------------------------

TEST(UnitMoveBattle, AHeroFromTheShippedTemplatesTakesALaneAndOpensTheLeftGate) {
  World w(test_arena::battleScene(12));
  w.frame();
  StartBattle& sb = w.engine().find("MainScript")->require<StartBattle>();
  // Compared as a difference, because the shipped battle may already have a unit on its way
  // through this gate.
  const float leftBefore = sb.leftDoorCount;
  ObjectRef hero = w.engine().create(w.engine().resources().loadTemplate("Animations/Good/Knight/Knight"));
  w.frame();
  const unitMove& m = hero->require<unitMove>();
  EXPECT_GE(m.line, 1.0f);
  EXPECT_LE(m.line, 40.0f);
  // The entry of the shipped scene, not the -8.4 that the arena fixture sets; this test does not
  // use that fixture.
  EXPECT_EQ(hero->transform().position().x, -10.5f);
  EXPECT_EQ(hero->transform().position().y, unitMove::laneY(int32_t(m.line)));
  EXPECT_EQ(sb.leftDoorCount, leftBefore + 1);
  for (const std::string& f : w.failures()) EXPECT_EQ(f.find("unitMove"), std::string::npos) << f;
}

}  // namespace
