// Every enemy template the game ships: what the battle, the bestiary page and the level data read
// from it, and that each kind comes alive, walks left and dies by its own clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "arena.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "battle/unitMove.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "level/LevelCreate.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;

// The numeric values matter: the checklist casts a Blow to long and compares it with the number of
// HitEnemy events in the Attack clip, so none must stay 0, single 1 and twice 2.
enum class Blow { none, single, twice };

// One row holds what a kind is expected to be, and the tests check the loaded template against it.
// The order of the rows counts too, because the boss comparison keeps a running maximum while it
// goes through the table.
struct EnemyKind {
  int num;  // bestiary number; 0 for the split-offs
  // Serves four purposes: last part of the template path, tag of the root, tag of the unit, and,
  // for the two-level kinds, name of the child that carries the unit.
  const char* tag;
  // Differs from the tag just for the split-offs, which sit in the folder of the kind they come
  // from: SmallSpider is in Spider and SmallSlime in Slime.
  const char* folder;
  // Compared word for word with Stats.attackType. The value "range" also selects the rows that the
  // shooter test looks at.
  const char* attackType;
  Blow blow;
  // Decides which lane rules apply, ties the kind to the 250 money mark, and separates the two
  // sides of the health comparison.
  bool boss;
};

// The bestiary in number order, then the two kinds that only appear when a big one splits.
const std::vector<EnemyKind> kEnemies = {
    {1, "SkeletonForest", "SkeletonForest", "melee", Blow::single, false},
    {2, "Warg", "Warg", "melee", Blow::single, false},
    {3, "BigSkeletonForest", "BigSkeletonForest", "melee", Blow::single, true},
    {4, "Troll", "Troll", "oae", Blow::single, false},
    {5, "GoblinSlingshot", "GoblinSlingshot", "range", Blow::single, false},
    {6, "Pigmy", "Pigmy", "melee", Blow::single, false},
    {7, "Ent", "Ent", "oae", Blow::single, true},
    {8, "SkeletonCrossbow", "SkeletonCrossbow", "range", Blow::single, false},
    {9, "Dog", "Dog", "melee", Blow::single, false},
    {10, "GoblinDrum", "GoblinDrum", "melee", Blow::none, false},
    {11, "Jester", "Jester", "melee", Blow::twice, false},
    {12, "KnightDark", "KnightDark", "oae", Blow::single, false},
    {13, "BigKnightDark", "BigKnightDark", "oae", Blow::single, true},
    {14, "Ghost", "Ghost", "melee", Blow::twice, true},
    {15, "Spider", "Spider", "melee", Blow::single, false},
    {16, "Spriggan", "Spriggan", "range", Blow::single, false},
    {17, "Werewolf", "Werewolf", "melee", Blow::single, false},
    {18, "Slender", "Slender", "oae", Blow::single, false},
    {19, "BigSpider", "BigSpider", "melee", Blow::single, true},
    {20, "Witch", "Witch", "melee", Blow::none, true},
    {21, "SkeletonSwamp", "SkeletonSwamp", "range", Blow::single, false},
    {22, "Lizard", "Lizard", "melee", Blow::single, false},
    {23, "Slime", "Slime", "melee", Blow::single, false},
    {24, "Dragonfly", "Dragonfly", "melee", Blow::single, false},
    {25, "BigSlime", "BigSlime", "melee", Blow::single, true},
    {26, "Leshiy", "Leshiy", "melee", Blow::twice, true},
    {27, "SkeletonWasteland", "SkeletonWasteland", "melee", Blow::single, false},
    {28, "Centaur", "Centaur", "range", Blow::single, false},
    {29, "Dragonflyred", "Dragonflyred", "melee", Blow::single, false},
    {30, "Rockgolem", "Rockgolem", "oae", Blow::single, false},
    {31, "BigGoblinDrum", "BigGoblinDrum", "melee", Blow::none, true},
    {32, "Manticore", "Manticore", "melee", Blow::single, true},
    {33, "Gargule", "Gargule", "melee", Blow::twice, false},
    {34, "Puge", "Puge", "oae", Blow::single, false},
    {35, "SmallGhost", "SmallGhost", "melee", Blow::twice, false},
    {36, "BigPuge", "BigPuge", "oae", Blow::single, true},
    {37, "Lich", "Lich", "oae", Blow::single, true},
    {38, "SkeletonKamikadze", "SkeletonKamikadze", "oae", Blow::single, false},
    {39, "Manfly", "Manfly", "melee", Blow::single, false},
    {40, "Balista", "Balista", "range", Blow::single, false},
    {41, "BigSkeletonKamikadze", "BigSkeletonKamikadze", "oae", Blow::single, true},
    {42, "WahaKnight", "WahaKnight", "oae", Blow::single, true},
    {43, "BigBalista", "BigBalista", "range", Blow::single, true},
    {44, "Necromant", "Necromant", "necromant", Blow::single, true},
    {0, "SmallSpider", "Spider", "melee", Blow::single, false},
    {0, "SmallSlime", "Slime", "melee", Blow::single, false},
};

// Builds the resource path from folder and tag, for example Animations/Bad/Slime/SmallSlime for
// the row with tag SmallSlime and folder Slime.
std::string pathOf(const EnemyKind& k) { return std::string("Animations/Bad/") + k.folder + "/" + k.tag; }

bool twoLevel(const EnemyKind& k) { return std::string(k.tag) == "Ghost" || std::string(k.tag) == "Gargule"; }

World::Options gameContent(const std::string& scene = "") {
  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  o.content = FORTYLANES_CONTENT;
  o.scene = scene;
  o.level = 1;  // the first tutorial: no wave comes before its help panel is closed (at 2 s)
  return o;
}

// The object that carries the unit: the root, or the child of the kind's name for the two-level kinds.
ObjectRef unitOf(const EnemyKind& k, ObjectRef root) { return twoLevel(k) ? root->transform().find(k.tag) : root; }

// Lists the function names of a state's clip events in the order the clip stores them; the
// kamikaze test relies on that order. An unknown state and a state without a clip both give an
// empty list, so an expected count of zero holds for them as well.
std::vector<std::string> eventsOf(const engine::AnimatorController& c, const std::string& state) {
  std::vector<std::string> out;
  int s = c.findState(state);
  if (s < 0 || !c.states[std::size_t(s)].clip) return out;
  for (const auto& e : c.states[std::size_t(s)].clip->events) out.push_back(e.function);
  return out;
}

long countOf(const std::vector<std::string>& v, const std::string& fn) { return std::count(v.begin(), v.end(), fn); }

// Accepts plain unsigned whole numbers: "12" passes, while "-5", "1.5" and the empty string do
// not. The lambda takes an unsigned char because std::isdigit is undefined for negative char
// values.
bool digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; });
}

// GoogleTest builds a new fixture for each TEST_F, so every test starts with its own World. Within
// one test the units spawned in a loop share that World and are not removed between kinds.
class EnemyContent : public ::testing::Test {
 protected:
  // the battle scene: the gates, the spell controller and the battle controller a new unit meets
  World w{gameContent("BattleScane")};
  // Returns the root of the new object, which for Ghost and Gargule is not the unit itself; pass
  // it through unitOf to reach the components. A template that fails to load gives an empty ref,
  // so callers assert on the result before using it.
  ObjectRef spawn(const EnemyKind& k) {
    engine::TemplateRef t = w.engine().resources().loadTemplate(pathOf(k));
    if (!t) return {};
    return w.engine().create(t);
  }
};

// No frame is stepped here, so every value is read as it stands right after creation. An ASSERT
// that fails ends the whole loop and leaves the later kinds unchecked, whereas a failed EXPECT
// goes on; SCOPED_TRACE puts the kind's tag into either message.
TEST_F(EnemyContent, EveryKindCarriesTheUnitChecklist) {
  for (const EnemyKind& k : kEnemies) {
    SCOPED_TRACE(k.tag);
    ObjectRef root = spawn(k);
    ASSERT_TRUE(root) << pathOf(k);
    EXPECT_EQ(root->tag(), k.tag);
    ObjectRef o = unitOf(k, root);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->tag(), k.tag);
    EXPECT_FLOAT_EQ(o->transform().position().x, 10.5f) << "the enemy entry x";

    auto* body = o->getComponent<engine::Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->gravityScale, 0);
    auto* box = o->getComponent<engine::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger);
    ObjectRef bar = o->transform().find("Health/barHealth");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->getComponent<engine::SpriteRenderer>());
    auto skins = o->getComponentsInChildren<engine::SkinSprite>();
    EXPECT_FALSE(skins.empty());
    for (auto* s : skins) EXPECT_GE(s->order, 1) << "order 0 would stay out of the lane's depth";
    ObjectRef death = o->transform().find("sound/death");
    ASSERT_TRUE(death);
    EXPECT_TRUE(death->getComponent<engine::AudioSource>());
    EXPECT_FALSE(o->transform().find("casterHit")) << "only healers may carry one";

    auto& u = o->require<unitAttack>();
    EXPECT_EQ(u.Stats.unitSide, "bad");
    EXPECT_EQ(u.Stats.attackType, k.attackType);
    const std::set<std::string> armour = {"normal", "light", "armored"};
    EXPECT_TRUE(armour.count(u.Stats.unitType)) << u.Stats.unitType;
    // Agility and speed are stored as text but must read as whole numbers; the battle test
    // converts speed with std::stoi.
    EXPECT_TRUE(digits(u.Stats.agility)) << u.Stats.agility;
    EXPECT_TRUE(digits(u.Stats.speed)) << u.Stats.speed;
    EXPECT_GT(u.Stats.health, 0);
    EXPECT_GE(u.Stats.power, 0);
    EXPECT_GE(u.Stats.giveMoney, 0);
    // Comparing two truth values checks both directions at once: a boss must give exactly 250, and
    // an ordinary kind must give some other amount.
    EXPECT_EQ(u.Stats.giveMoney == 250, k.boss) << "250 marks a big kind and nothing else";
    // Each slot holds a name and a pointer to a member of unitAttack, so a slot added to
    // iconSlots() is checked here without a change to this test.
    for (const auto& slot : unitAttack::iconSlots()) EXPECT_TRUE(u.*slot.pref) << slot.name;
    EXPECT_TRUE(u.CritPref);
    EXPECT_TRUE(u.MissPref) << "a Rogue's evasion marks the attacker";

    auto& mv = o->require<unitMove>();
    // The lane is a floating-point field that has to hold a whole number, since it is cast to
    // int32_t for laneY below.
    EXPECT_EQ(mv.line, std::floor(mv.line));
    EXPECT_GE(mv.line, 1);
    EXPECT_LE(mv.line, 40);
    // Big kinds share one fixed lane and layer. The others may use lanes 1 to 40 and layers 1 to
    // 7, and their RandPosit has to equal the height laneY gives for their lane.
    if (k.boss) {
      EXPECT_EQ(mv.line, 20);
      EXPECT_EQ(mv.layer, 9);
    } else {
      EXPECT_GE(mv.layer, 1);
      EXPECT_LE(mv.layer, 7);
      EXPECT_FLOAT_EQ(mv.RandPosit, unitMove::laneY(int32_t(mv.line)));
    }

    auto& anim = o->require<engine::Animator>();
    ASSERT_TRUE(anim.controller());
    const engine::AnimatorController& c = anim.controller().get();
    test_arena::expectUnitParameters(c);
    EXPECT_EQ(anim.stateName(), "Walk") << "a new unit walks";
    auto walk = eventsOf(c, "Walk"), attack = eventsOf(c, "Attack"), dying = eventsOf(c, "Death");
    EXPECT_GT(countOf(walk, "Walk"), 0);
    EXPECT_EQ(countOf(attack, "HitEnemy"), long(k.blow));
    EXPECT_EQ(countOf(dying, "Death"), 1);
    // Goes through all states of the controller, not just the three above, so a GiveMoney event in
    // any clip fails the test.
    for (const auto& st : c.states) EXPECT_EQ(countOf(eventsOf(c, st.name), "GiveMoney"), 0) << st.name;
  }
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// Spawned roots are used directly, without unitOf, because both two-level kinds are melee. A
// two-level kind with a "range" attack would need unitOf here.
TEST_F(EnemyContent, ShootersReachFurtherThanTheirBody) {
  for (const EnemyKind& k : kEnemies) {
    if (std::string(k.attackType) != "range") continue;
    SCOPED_TRACE(k.tag);
    ObjectRef o = spawn(k);
    ASSERT_TRUE(o);
    std::vector<engine::BoxCollider*> boxes = o->getComponentsInChildren<engine::BoxCollider>();
    auto* body = o->getComponent<engine::BoxCollider>();
    // The unit's own box is left out by pointer, so the reach has to be a second trigger. Its
    // offset must be negative and its width above 2: offset -3 with width 6 counts, offset 3 with
    // width 6 does not.
    bool reaches = std::any_of(boxes.begin(), boxes.end(), [&](engine::BoxCollider* b) {
      // facing left: the reach lies in front of the unit, on the negative side
      return b != body && b->isTrigger && b->offset.x < 0 && b->size.x > 2;
    });
    EXPECT_TRUE(reaches);
    EXPECT_GE(countOf(eventsOf(o->require<engine::Animator>().controller().get(), "Attack"), "soundReload"), 1);
  }
}

// Kinds with needs beyond the checklist: named children, cast flags and the events of their states.
TEST_F(EnemyContent, KindsWithOwnPartsAndCasts) {
  // An empty list means there is nothing of that sort to check for the kind. Each tag must also
  // occur in kEnemies, where the template path is looked up.
  struct Need {
    const char* tag;
    std::vector<const char*> children;                             // under the unit
    std::vector<const char*> flags;                                // animator bools
    std::vector<std::pair<const char*, const char*>> stateEvents;  // state, event
  };
  const std::vector<Need> needs = {
      {"GoblinSlingshot", {"body/body_1/shadow", "body/body_2/shadow"}, {}, {}},
      {"BigSpider", {"sound/kill"}, {}, {}},
      {"Leshiy", {"sound/cast", "sound/frog"}, {"StartCast"}, {{"Cast", "LeshiySummon"}}},
      {"Manticore", {"sound/cast"}, {"Roar"}, {{"Roar", "Stun"}}},
      {"Lich", {}, {"StartCast"}, {{"Cast", "LichSummon"}}},
      {"Necromant", {}, {"StartCast"}, {{"Cast", "NecrSummon"}}},
      {"Witch",
       {},
       {"Red", "Green", "Yellow", "Blue", "Wait"},
       {{"Red", "WitchCast"}, {"Green", "WitchCast"}, {"Yellow", "WitchCast"}}},
      {"Ghost", {"sound/visible", "sound/unvisible"}, {"Show", "Hide"}, {}},
      {"Gargule", {}, {"Land"}, {}},
  };
  for (const Need& n : needs) {
    SCOPED_TRACE(n.tag);
    // One side is made a std::string so that the text is compared; two const char pointers would
    // be compared by address.
    auto k =
        std::find_if(kEnemies.begin(), kEnemies.end(), [&](const EnemyKind& e) { return e.tag == std::string(n.tag); });
    ASSERT_NE(k, kEnemies.end());
    ObjectRef root = spawn(*k);
    ASSERT_TRUE(root);
    ObjectRef o = unitOf(*k, root);
    ASSERT_TRUE(o);
    for (const char* ch : n.children) {
      ObjectRef c = o->transform().find(ch);
      ASSERT_TRUE(c) << ch;
      EXPECT_TRUE(c->getComponent<engine::SpriteRenderer>() || c->getComponent<engine::AudioSource>()) << ch;
    }
    const engine::AnimatorController& c = o->require<engine::Animator>().controller().get();
    for (const char* f : n.flags) {
      // The index is negative for an unknown name, so it is asserted before it is used to index
      // the parameters.
      int p = c.findParameter(f);
      ASSERT_GE(p, 0) << f;
      EXPECT_FALSE(c.parameters[std::size_t(p)].isFloat) << f;
    }
    for (const auto& [state, ev] : n.stateEvents) {
      EXPECT_EQ(countOf(eventsOf(c, state), ev), 1) << state << " " << ev;
      // The state is looked up again because eventsOf reports just an empty list for a missing
      // one, and the index is needed to reach the clip.
      int s = c.findState(state);
      ASSERT_GE(s, 0);
      EXPECT_FALSE(c.states[std::size_t(s)].clip->loop) << state << ": a looping cast would cast again";
    }
  }
}

// The root must carry neither unitAttack nor unitMove; both belong to the child named after the
// kind. Among the root's other direct children exactly one must have a trigger box. Deeper
// descendants are not counted.
TEST_F(EnemyContent, TwoLevelKindsHoldTheUnitBesideItsSensor) {
  for (const char* tag : {"Ghost", "Gargule"}) {
    SCOPED_TRACE(tag);
    auto k =
        std::find_if(kEnemies.begin(), kEnemies.end(), [&](const EnemyKind& e) { return e.tag == std::string(tag); });
    ObjectRef root = spawn(*k);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->getComponent<unitAttack>());
    EXPECT_FALSE(root->getComponent<unitMove>());
    ObjectRef unit = root->transform().find(tag);
    ASSERT_TRUE(unit);
    int sensors = 0;
    for (int i = 0; i < root->transform().childCount(); ++i) {
      ObjectRef ch = root->transform().child(i).ref();
      if (ch == unit) continue;
      if (auto* b = ch->getComponent<engine::BoxCollider>(); b && b->isTrigger) ++sensors;
    }
    EXPECT_EQ(sensors, 1);
  }
}

// Both kamikazes blow themselves up: the blast, then their own removal, in one attack cycle.
TEST_F(EnemyContent, KamikazeAttackEndsInItsDeath) {
  for (const char* tag : {"SkeletonKamikadze", "BigSkeletonKamikadze"}) {
    SCOPED_TRACE(tag);
    auto k =
        std::find_if(kEnemies.begin(), kEnemies.end(), [&](const EnemyKind& e) { return e.tag == std::string(tag); });
    ObjectRef o = spawn(*k);
    ASSERT_TRUE(o);
    auto ev = eventsOf(o->require<engine::Animator>().controller().get(), "Attack");
    auto hit = std::find(ev.begin(), ev.end(), "HitEnemy"), death = std::find(ev.begin(), ev.end(), "Death");
    ASSERT_NE(hit, ev.end());
    ASSERT_NE(death, ev.end());
    // Compares positions in the event list: with HitEnemy at index 1 and Death at index 3 the test
    // passes. Each search stops at the first match.
    EXPECT_LT(hit - ev.begin(), death - ev.begin());
  }
}

// A bestiary that reads as a campaign: the bosses dwarf the ordinary kinds of their act, and the last
// act's ordinary kinds outlast the first's.
TEST_F(EnemyContent, BossesOutclassTheKindsBeforeThem) {
  // Depends on kEnemies being in number order, because a boss is measured against the ordinary
  // kinds listed before it. If the strongest of those has 100 health, the boss needs at least 400.
  // Bosses do not raise the maximum themselves.
  float strongestOrdinary = 0;
  float firstAct = 0, lastAct = 0;
  for (const EnemyKind& k : kEnemies) {
    // The split-offs stand at the end of the table without a number, so they belong to no act and
    // would distort the last-act figures.
    if (k.num == 0) continue;
    SCOPED_TRACE(k.tag);
    ObjectRef o = unitOf(k, spawn(k));
    ASSERT_TRUE(o);
    const auto& s = o->require<unitAttack>().Stats;
    if (k.boss) {
      EXPECT_GE(s.health, 4 * strongestOrdinary) << "a boss outlasts four of the strongest kind met so far";
    } else {
      strongestOrdinary = std::max(strongestOrdinary, s.health);
      // Bosses in these ranges went to the other branch, which leaves kinds 1, 2, 4, 5 and 6 for
      // the first act and 38 to 40 for the last.
      if (k.num <= 7) firstAct = std::max(firstAct, s.health);
      if (k.num >= 38) lastAct = std::max(lastAct, s.health);
    }
  }
  EXPECT_GT(lastAct, 2 * firstAct);
}

// A critical or miss mark pops up over the unit, shrinks away and removes itself.
TEST_F(EnemyContent, CritAndMissMarksShowThenVanish) {
  ObjectRef o = spawn(kEnemies[0]);
  ASSERT_TRUE(o);
  w.frame();
  auto& u = o->require<unitAttack>();
  for (engine::TemplateRef t : {u.CritPref, u.MissPref}) {
    ASSERT_TRUE(t);
    // The mark is created as a child of Health, so the local height checked below is measured from
    // the health bar's parent and not from the field.
    ObjectRef mark = w.engine().create(t, o->transform().find("Health"));
    w.frames(6);
    EXPECT_GT(mark->transform().lossyScale().x, 0.5f) << "visible at first";
    EXPECT_GT(mark->transform().localPosition().y, 0.2f) << "rising";
    // The ref turns false once its object is destroyed, so the mark must be gone within 66 frames
    // of its creation.
    w.frames(60);
    EXPECT_FALSE(mark) << "its clip's last event destroys it";
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// Each kind lives on the battle field: it takes its lane, walks left through its gate by its own
// clip, and its death clip removes it.
TEST(EnemyBattle, EveryKindWalksLeftAndItsDeathClipEndsIt) {
  // All kinds stand in one World at the same time and are measured over the same frames. The order
  // is fixed: stop the level script, spawn, let two frames pass, record the start, walk, measure,
  // then trigger the deaths.
  World w(gameContent("BattleScane"));
  w.frames(2);
  // No help panel either: it would pause the battle before the death clips have run.
  w.engine().find("LevelScript")->require<LevelCreate>().stopCor();
  std::vector<std::pair<const EnemyKind*, ObjectRef>> spawned;
  for (const EnemyKind& k : kEnemies) {
    ObjectRef o = w.engine().create(w.engine().resources().loadTemplate(pathOf(k)));
    ASSERT_TRUE(o) << k.tag;
    spawned.push_back({&k, o});
  }
  w.frames(2);
  // Start positions are stored at the same index as in spawned, and are read after the two
  // settling frames so that these do not count as walking.
  std::vector<float> x0;
  for (auto& [k, root] : spawned) x0.push_back(unitOf(*k, root)->transform().position().x);
  w.frames(60);
  // The unit refs are kept because they cannot be looked up again later: the Ghost's root is
  // destroyed with it, and find would have nothing to start from.
  std::vector<ObjectRef> units;
  for (std::size_t i = 0; i < spawned.size(); ++i) {
    const EnemyKind& k = *spawned[i].first;
    ObjectRef u = unitOf(k, spawned[i].second);
    ASSERT_TRUE(u) << k.tag;
    units.push_back(u);
    float moved = x0[i] - u->transform().position().x;
    // the bestiary shows Stats.speed as steps a second: the walk must keep that pace
    const std::string& shown = u->require<unitAttack>().Stats.speed;
    // Asserted before the conversion, since std::stoi throws on text that does not start with a
    // number.
    ASSERT_TRUE(digits(shown)) << k.tag;
    // Distance expected over the 60 frames. A shown speed of 20 gives 20 * 0.0075 = 0.15, or 0.075
    // for BigGoblinDrum, which covers half. For 0.15 the tolerance is 0.015 + 0.02 = 0.035; the
    // fixed part keeps slow kinds from getting an almost zero margin.
    float pace = float(std::stoi(shown)) * 0.0075f * (std::string(k.tag) == "BigGoblinDrum" ? 0.5f : 1.0f);
    EXPECT_NEAR(moved, pace, 0.1f * pace + 0.02f) << k.tag << " walks left at its shown pace";
    // Setting the flag in the measuring loop does not disturb the kinds still to be measured,
    // because no frame runs until the loop is over.
    u->require<engine::Animator>().setBool("Death", true);
  }
  w.frames(150);
  // the Ghost takes its parent along; the Gargule's parent stays behind with its landing sensor
  for (std::size_t i = 0; i < spawned.size(); ++i) {
    EXPECT_FALSE(units[i]) << spawned[i].first->tag << " is removed after its death clip";
    if (std::string(spawned[i].first->tag) == "Ghost") {
      EXPECT_FALSE(spawned[i].second);
    }
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

}  // namespace
