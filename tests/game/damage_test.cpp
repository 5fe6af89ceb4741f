// Damage intake: the four kinds of hit, the splitting kinds, a wall's fall, the aura of a dying
// caster, the health bar, the death routine and the coins a death pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/StartBattle.h"
#include "battle/globalMagic.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/SkillsMenu.h"
#include "progress/LevelState.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using nlohmann::json;

// Each name serves three times: as the unitAttack member that holds the icon object, as the icon's
// template, and as the one bool of its animator. The string given to icon() and setIcon() must
// therefore match the member passed beside it.
const char* kIcons[] = {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"};

// Stands in for the battle controller: counts the walls' falls it is told of.
struct FallProbe : engine::Component {
  // One entry per call, in order of arrival, so a test can tell a single report from a repeated
  // one as well as see which side fell.
  std::vector<std::string> sides;
  void showResult(std::string side) { sides.push_back(side); }
};

std::string dump(const json& j) { return j.dump(); }

// Adds two files per icon to the map, an animator with a single Idle state and a template that
// uses it, and returns the fields that point a unitAttack at them, such as "PoisonPref":
// "Units/Icons/Poison". The returned object is the start of the component's JSON, which arena()
// then completes.
json iconPrefs(std::map<std::string, std::string>& files) {
  json prefs = json::object();
  for (const char* k : kIcons) {
    const std::string kind = k;
    files["Resources/Units/Icons/" + kind + "Anim.json"] =
        dump({{"kind", "animator"},
              {"parameters", json::array({{{"name", kind}, {"type", "bool"}}})},
              {"entry", "Idle"},
              {"states", json::array({{{"name", "Idle"}}})}});
    files["Resources/Units/Icons/" + kind + ".json"] = dump(
        {{"kind", "template"},
         {"root",
          {{"name", kind},
           {"components", json::array({{{"type", "Animator"}, {"controller", "Units/Icons/" + kind + "Anim"}}})}}}});
    prefs[kind + "Pref"] = "Units/Icons/" + kind;
  }
  return prefs;
}

// Only the side, the type, the health and the coins vary between templates. The numbers chosen for
// those matter to the tests below: with 100 health a hit of 34 leaves a ratio of 0.66, and a hit
// of 100 is exactly lethal.
json stats(const std::string& side, const std::string& type, float health, int32_t money) {
  return {{"unitSide", side}, {"unitType", type}, {"attackType", "melee"}, {"agility", "1"},
          {"speed", "1"},     {"health", health}, {"power", 10},           {"giveMoney", money}};
}

// The clip is one of the three the manifest lists. Which one it is does not matter here, as the
// tests ask whether the source is playing and not what.
json audioChild(const std::string& name) {
  return {{"name", name}, {"components", json::array({{{"type", "AudioSource"}, {"clip", "Sounds/act1/wall1"}}})}};
}

// Scene 0 is an empty menu; "Arena" holds the spell controller and no battle controller.
// Units are made from "Units/Unit" (health 100, giveMoney 7) and retagged per case.
World::Options arena() {
  std::map<std::string, std::string> files;
  test_arena::writeArenaScenes(files);
  // These are the names the wall test expects to collect, so a wall sound added to the game's
  // choice has to be added here and in that test.
  files["Resources/manifest.json"] = dump({{"sounds",
                                            {{"Sounds/act1/wall1", {{"length", 0.4}}},
                                             {"Sounds/act1/wall2", {{"length", 0.4}}},
                                             {"Sounds/act1/wall3", {{"length", 0.4}}}}}});
  // The bools can be set and read, but there is a lone Idle state and no death clip. A unit with
  // "Death" set thus stays where it is, and the tests can look at the flag without the death
  // routine starting by itself.
  files["Resources/Units/UnitAnim.json"] =
      dump({{"kind", "animator"},
            {"parameters", json::array({{{"name", "StartAttack"}, {"type", "bool"}},
                                        {{"name", "Move"}, {"type", "bool"}},
                                        {{"name", "Death"}, {"type", "bool"}}})},
            {"entry", "Idle"},
            {"states", json::array({{{"name", "Idle"}}})}});
  // The icon fields come first, as iconPrefs() returns a whole object; the type and the stats are
  // then added to it to make one component.
  json ua = iconPrefs(files);
  ua["type"] = "unitAttack";
  ua["Stats"] = stats("good", "normal", 100, 7);
  json health = {{"name", "Health"},
                 {"children",
                  json::array({{{"name", "barHealth"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}}})}};
  // Gives the paths "sound/death" and "sound/kill" under the unit. The Mute template is the same
  // unit without this child.
  json sound = {{"name", "sound"}, {"children", json::array({audioChild("death"), audioChild("kill")})}};
  files["Resources/Units/Unit.json"] =
      dump({{"kind", "template"},
            {"root",
             {{"name", "Unit"},
              {"components", json::array({{{"type", "Animator"}, {"controller", "Units/UnitAnim"}}, ua})},
              {"children", json::array({health, sound})}}}});
  // The attacker's kill sound is what a big spider must have.
  files["Resources/Units/Mute.json"] =
      dump({{"kind", "template"},
            {"root",
             {{"name", "Mute"},
              {"components", json::array({{{"type", "Animator"}, {"controller", "Units/UnitAnim"}}, ua})},
              {"children", json::array({health})}}}});
  // A wall pays 9 coins on paper, so a purse still at 0 after its fall shows that no payment was
  // made rather than that there was nothing to pay.
  json wall = {{"type", "unitAttack"}, {"Stats", stats("good", "wall", 100, 9)}};
  // A wall's bar hangs at Canvas/Scroll/HealthImg as a UI rect, where a unit has Health/barHealth
  // with a sprite renderer.
  json scroll = {
      {"name", "Canvas"},
      {"components", json::array({{{"type", "Canvas"}}})},
      {"children", json::array({{{"name", "Scroll"},
                                 {"rect", json::object()},
                                 {"children", json::array({{{"name", "HealthImg"}, {"rect", json::object()}}})}}})}};
  files["Resources/Units/Wall.json"] =
      dump({{"kind", "template"},
            {"root",
             {{"name", "Wall"},
              {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}},
                                          {{"type", "Animator"}},
                                          {{"type", "AudioSource"}},
                                          wall})},
              {"children", json::array({scroll})}}}});
  // The offspring and the blood, at the paths the content list gives them.
  files["Resources/Animations/Bad/Spider/SmallSpider.json"] =
      R"({"kind": "template", "root": {"name": "SmallSpider", "tag": "SmallSpider"}})";
  files["Resources/Animations/Bad/Slime/SmallSlime.json"] =
      R"({"kind": "template", "root": {"name": "SmallSlime", "tag": "SmallSlime"}})";
  files["Resources/Animations/Effects/Prefs/Bloodyexp.json"] = R"({"kind": "template", "root": {"name": "Bloodyexp"}})";

  World::Options o;
  // The game's own components are registered as in play, and the probe is added to them. Its
  // handler name must be the message's name, "showResult", or the broadcast would pass it by.
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    r.component<FallProbe>("FallProbe").handler("showResult", &FallProbe::showResult);
  };
  o.files = std::move(files);
  o.scene = "Arena";
  return o;
}

// Skill levels and the open stats page are static, so they outlive a World and would leak from one
// test into the next. The constructor clears both, and the destructor clears the page again for
// tests outside this fixture.
class Damage : public ::testing::Test {
 protected:
  Damage() : w(arena()) {
    for (const auto& s : SkillsMenu::skillLevels()) *s.value = 0;
    LevelState::ShowStats = 0;
  }
  ~Damage() override { LevelState::ShowStats = 0; }

  // A started unit of this tag at x; a hero is registered as its placement would register it.
  unitAttack& make(const std::string& tag, float x = 0, const std::string& side = "good",
                   const std::string& tmpl = "Unit") {
    // Every unit stands at y 1, which the splitting tests compare with the height of the
    // offspring.
    ObjectRef o = w.engine().create(w.engine().resources().loadTemplate("Units/" + tmpl), {x, 1, 0}, 0);
    o->setTag(tag);
    unitAttack& u = o->require<unitAttack>();
    u.Stats.unitSide = side;
    // The tag and the side are set before this frame, so the unit starts with them already in
    // place. Moving the frame up would start it under the template's own tag and side.
    w.frame();
    // List 1 is for the heroes' side and list 2 for the enemies'. The arena has no battle
    // controller to place units, so the entry is made by hand.
    globalMagic::sideList(side == "good" ? 1 : 2).push_back(o);
    return u;
  }
  // Unlike make(), this puts nothing in the side lists and leaves the tag as the template has it;
  // the "wall" unitType in the stats is what sets it apart.
  unitAttack& wall(const std::string& side) {
    ObjectRef o = w.engine().create(w.engine().resources().loadTemplate("Units/Wall"));
    o->require<unitAttack>().Stats.unitSide = side;
    w.frame();
    return o->require<unitAttack>();
  }
  static engine::Animator& anim(unitAttack& u) { return u.gameObject().require<engine::Animator>(); }
  // Takes the icon as a pointer to member, so that one helper serves all the icons of a unit.
  static bool icon(unitAttack& u, ObjectRef unitAttack::*which, const char* name) {
    return ((u.*which)->require<engine::Animator>()).getBool(name);
  }
  static void setIcon(unitAttack& u, ObjectRef unitAttack::*which, const char* name, bool on) {
    (u.*which)->setActive(on);
    (u.*which)->require<engine::Animator>().setBool(name, on);
  }
  // Objects marked for destruction stay in the hierarchy until the frame ends, so they are left
  // out. Without that, a count taken just after a cleanup would include what was cleaned up.
  // Instances carry the "(Clone)" suffix in their names.
  std::vector<engine::GameObject*> named(const std::string& name) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* o : w.engine().hierarchy(false))
      if (o->name() == name && !o->pendingDestroy()) out.push_back(o);
    return out;
  }
  // Looks in both side lists, so a unit filed under the wrong side still counts as registered.
  static bool registered(ObjectRef o) {
    for (auto* list : {&globalMagic::friendObj, &globalMagic::enemyObj})
      if (std::find(list->begin(), list->end(), o) != list->end()) return true;
    return false;
  }
  // A stand-in "MainScript" that only listens, on a child, as a broadcast reaches children.
  FallProbe& probe() {
    // Made on first use and found again afterwards. Calls in one test share a probe, so a looping
    // test must clear its sides between cases.
    if (!engine::find("MainScript")) {
      ObjectRef main = w.engine().createObject("MainScript");
      w.engine().createObject("Child", main)->addComponent<FallProbe>();
    }
    return engine::find("MainScript")->transform().find("Child")->require<FallProbe>();
  }
  globalMagic& magic() { return engine::find("MagicScript")->require<globalMagic>(); }

  World w;
};

// ---- the four cases ------------------------------------------------------------------------------

TEST_F(Damage, TheFourCasesOfAHitOrHeal) {
  // All cases use a maximum of 100. From 80, a heal of 30 would give 110 and one of 20 gives
  // exactly 100; both count as full, so the healer drops the unit. A heal of 10 gives 90 and the
  // unit stays listed.
  struct Case {
    const char* what;
    float start, power, after;
    bool dying;        // "Death" set
    bool healerKeeps;  // the healer still lists the unit
  };
  const Case cases[] = {
      {"hit equal to the health kills", 40, 40, 0, true, false},
      {"hit 0.01 short leaves 0.01", 40, 39.99f, 40 - 39.99f, false, true},
      {"hit over the health kills", 40, 1000, 0, true, false},
      {"hit of 0 takes nothing", 40, 0, 40, false, true},
      {"heal covering more than the missing health is full", 80, -30, 100, false, false},
      {"heal covering exactly the missing health is full", 80, -20, 100, false, false},
      {"heal short of full adds its amount", 80, -10, 90, false, true},
      // Mend: these used to count as a full heal and raise the dead.
      {"heal on a dead unit does nothing", 0, -30, 0, false, true},
      {"heal on a unit below 0 does nothing", -5, -500, -5, false, true},
      {"small heal on a dead unit does nothing", 0, -1, 0, false, true},
      {"hit on a dead unit does nothing", 0, 10, 0, false, true},
  };
  for (const Case& c : cases) {
    // Listed by its healer or not yet: a hit or partial heal asks the healer (listing it), a
    // death or full heal takes it off, and a unit already down changes nothing.
    for (bool listed : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (listed ? ", listed" : ", not listed"));
      unitAttack& healer = make("Caster");
      unitAttack& u = make("Warrior");
      u.casterList.push_back(healer.object());
      if (listed) healer.healList.push_back(u.object());
      // Written straight into the field, so the bar still shows full health until TakeDamage
      // redraws it. That makes the bar check below a check of this call.
      u.CurHealth = c.start;
      u.TakeDamage(c.power, {});
      EXPECT_FLOAT_EQ(u.CurHealth, c.after);
      EXPECT_EQ(anim(u).getBool("Death"), c.dying);
      // A unit left strictly between 0 and 100 is one the healer is asked to tend. With 40 health
      // and a hit of 0 it ends up listed even if it was not before, and if it was listed already
      // the size stays 1, so no duplicate is added. For a dead unit asked is false and the list
      // keeps whatever it had.
      const bool asked = !c.dying && c.after > 0 && c.after < 100;
      EXPECT_EQ(healer.healList.size(), c.healerKeeps && (listed || asked) ? 1u : 0u);
      // The bar is redrawn in every case, also when nothing else happens.
      EXPECT_FLOAT_EQ(u.healthBar->transform().localScale().x, std::max(c.after, 0.0f) / 100);
      // The message after << is evaluated only when the check fails, so front() is not called on
      // an empty list. The same pattern is used further down.
      EXPECT_TRUE(w.failures().empty()) << w.failures().front();
    }
  }
}

// From 80, a heal of 30 reaches the maximum and clears the poison, while one of 10 stops at 90 and
// leaves it on.
TEST_F(Damage, AFullHealCuresPoisonAndAPartialOneDoesNot) {
  for (float heal : {-30.0f, -10.0f}) {
    unitAttack& u = make("Warrior");
    u.CurHealth = 80;
    setIcon(u, &unitAttack::Poison, "Poison", true);
    u.TakeDamage(heal, {});
    EXPECT_EQ(icon(u, &unitAttack::Poison, "Poison"), heal == -10.0f) << heal;
  }
}

TEST_F(Damage, ASecondLethalHitInTheSameFrameFindsTheUnitDown) {
  unitAttack& u = make("Warrior");
  StartBattle::GetCoinsLevel = 0;
  u.TakeDamage(500, {});
  // The flag is cleared by hand so that it can show whether the second hit sets it again. Left on,
  // it would read the same either way.
  anim(u).setBool("Death", false);
  u.TakeDamage(500, {});
  EXPECT_FALSE(anim(u).getBool("Death"));
  EXPECT_EQ(u.CurHealth, 0);
}

// The unit is put in the full frozen state by hand, icons, stun time and an animator at speed 0,
// and then killed by a hit equal to its health. The speed has to return to 1, as a death pose on a
// stopped animator would not play.
TEST_F(Damage, ADeathEndsFreezeSlownessAndStun) {
  unitAttack& u = make("Warrior");
  setIcon(u, &unitAttack::Freez, "Freez", true);
  setIcon(u, &unitAttack::Slow, "Slow", true);
  setIcon(u, &unitAttack::Stun, "Stun", true);
  u.stunTime = 4;
  anim(u).setSpeed(0);
  u.TakeDamage(100, {});
  EXPECT_FALSE(icon(u, &unitAttack::Freez, "Freez"));
  EXPECT_FALSE(icon(u, &unitAttack::Slow, "Slow"));
  EXPECT_FALSE(icon(u, &unitAttack::Stun, "Stun"));
  EXPECT_EQ(u.stunTime, 0);
  EXPECT_EQ(anim(u).speed(), 1);
  EXPECT_TRUE(anim(u).getBool("Death"));
  EXPECT_TRUE(u.transform().find("sound/death")->require<engine::AudioSource>().isPlaying());
}

TEST_F(Damage, AUnitKilledWhileFreezingDiesAtNormalSpeed) {
  unitAttack& u = make("Warrior");
  magic().freezOn(1, 1);
  w.runFor(0.3);
  // Makes sure the freeze has begun to slow the animator. Otherwise the checks for speed 1 below
  // would pass on a unit that was not freezing at all.
  ASSERT_LT(anim(u).speed(), 1);
  u.TakeDamage(100, {});
  EXPECT_EQ(anim(u).speed(), 1);
  w.runFor(1.0);  // the ramp would have reached 0 by now
  EXPECT_EQ(anim(u).speed(), 1);
  EXPECT_FALSE(icon(u, &unitAttack::Freez, "Freez"));
}

TEST_F(Damage, TheBigKamikazeExplodesInsteadOfFalling) {
  unitAttack& u = make("BigSkeletonKamikadze", 0, "bad");
  // Set beforehand so that the check that "Move" goes off has something to observe. A lethal hit
  // on this tag leads to the attack flag in place of the death flag.
  anim(u).setBool("Move", true);
  u.TakeDamage(100, {});
  EXPECT_TRUE(anim(u).getBool("StartAttack"));
  EXPECT_FALSE(anim(u).getBool("Move"));
  EXPECT_FALSE(anim(u).getBool("Death"));
}

// Thirty percent of 500 is 150. The steps run on one unit, each from where the last left it: 149
// rages, 149.5 still rages, 159.5 is calm, 149 rages again, the full heal to 500 keeps the rage, a
// hit of 0 at 500 ends it, 149 rages and 150 is calm.
TEST_F(Damage, TheBerserkersRageFollowsItsHealthAcrossThirtyPercent) {
  unitAttack& u = make("Berserk");
  u.Stats.health = 500;
  u.CurHealth = 500;
  const float power = u.CurPower;
  struct Step {
    float amount;
    int32_t rage;
  };
  // 150 is the line: below it rages, at it or above it calms; a full heal changes nothing.
  for (Step s : {Step{351, 1}, Step{-0.5f, 1}, Step{-10, 0}, Step{10.5f, 1}, Step{-1000, 1}, Step{0, 0}, Step{351, 1},
                 Step{-1, 0}}) {
    u.TakeDamage(s.amount, {});
    EXPECT_EQ(u.berserkAnger, s.rage) << s.amount << " leaves " << u.CurHealth;
    EXPECT_EQ(u.angerNum, s.rage);
    // Compared with the power taken at the start, so a rage that continues over several hits must
    // double it once, not once per hit.
    EXPECT_FLOAT_EQ(u.CurPower, s.rage ? power * 2 : power);
  }
}

// ---- the splitting kinds -------------------------------------------------------------------------

TEST_F(Damage, ABigSpidersKillTurnsItsVictimIntoTwoSmallSpiders) {
  struct Case {
    const char* attacker;
    float power;
    bool splits;
  };
  // The split needs both conditions: a lethal hit and this very tag. The second case lacks the
  // first condition and the third lacks the other.
  for (const Case& c : {Case{"BigSpider", 100, true}, Case{"BigSpider", 50, false}, Case{"Spider", 100, false}}) {
    SCOPED_TRACE(std::string(c.attacker) + " hits " + std::to_string(c.power));
    unitAttack& spider = make(c.attacker, 4, "bad");
    unitAttack& victim = make("Warrior", 2);
    // Taken while the unit exists. After the frame that destroys it the reference to the component
    // must not be used, whereas an ObjectRef can still be asked and turns false.
    const ObjectRef v = victim.object();
    victim.TakeDamage(c.power, spider.object());
    // Looked up without a frame in between, so the offspring must be created inside the call
    // itself.
    std::vector<engine::GameObject*> small = named("SmallSpider(Clone)");
    ASSERT_EQ(small.size(), c.splits ? 2u : 0u);
    if (c.splits) {
      // Sorted because the order of the two in the hierarchy is not part of the rule. The victim
      // stood at x 2, so they belong half a unit to either side, at 1.5 and 2.5.
      std::vector<float> xs = {small[0]->transform().position().x, small[1]->transform().position().x};
      std::sort(xs.begin(), xs.end());
      EXPECT_FLOAT_EQ(xs[0], 1.5f);
      EXPECT_FLOAT_EQ(xs[1], 2.5f);
      EXPECT_FLOAT_EQ(small[0]->transform().position().y, 1);
      EXPECT_EQ(named("Bloodyexp(Clone)").size(), 1u);
      EXPECT_TRUE(spider.transform().find("sound/kill")->require<engine::AudioSource>().isPlaying());
      // Out of the registry at once; the death pose is still set on the object about to go.
      EXPECT_FALSE(registered(v));
      EXPECT_TRUE(victim.gameObject().require<engine::Animator>().getBool("Death"));
      w.frame();
      EXPECT_FALSE(v);
    } else {
      // An ordinary death does not take the unit out by itself: that is left to the death routine,
      // which nothing starts here.
      EXPECT_TRUE(registered(v));
      w.frame();
      EXPECT_TRUE(v);
    }
    // Offspring and blood left over would be counted in the next case, whose expected number may
    // be 0. In the splitting case v is already empty by the time it is passed on below.
    for (engine::GameObject* o : named("SmallSpider(Clone)")) w.engine().destroy(o->ref());
    for (engine::GameObject* o : named("Bloodyexp(Clone)")) w.engine().destroy(o->ref());
    w.engine().destroy(spider.object());
    w.engine().destroy(v);
    w.frame();
  }
}

// Pins the order of the steps: the offspring come first, then the kill sound, then the victim's
// death pose. The exception at the sound leaves the earlier step done and the later one not.
TEST_F(Damage, ABigSpiderWithoutItsKillSoundStopsAtThatStep) {
  unitAttack& spider = make("BigSpider", 4, "bad", "Mute");
  unitAttack& victim = make("Warrior", 2);
  EXPECT_THROW(victim.TakeDamage(100, spider.object()), engine::MissingReference);
  EXPECT_EQ(named("SmallSpider(Clone)").size(), 2u);  // done before the failure, and kept
  EXPECT_FALSE(anim(victim).getBool("Death"));
}

TEST_F(Damage, ADyingBigSlimeLeavesTenSmallSlimesWithinMinusThreeToTwo) {
  std::set<int> offsets;
  for (int round = 0; round < 5; ++round) {
    // At x 1.5 the offspring land between -1.5 and 3.5 in whole steps. Floats hold such halves
    // exactly, which is why the offset can be compared with its rounded value without a tolerance.
    unitAttack& slime = make("BigSlime", 1.5f, "bad");
    slime.TakeDamage(100, {});
    std::vector<engine::GameObject*> small = named("SmallSlime(Clone)");
    ASSERT_EQ(small.size(), 10u);
    for (engine::GameObject* o : small) {
      const float dx = o->transform().position().x - 1.5f;
      EXPECT_EQ(dx, std::round(dx));
      EXPECT_GE(dx, -3);
      EXPECT_LE(dx, 2);
      EXPECT_FLOAT_EQ(o->transform().position().y, 1);
      offsets.insert(int(std::lround(dx)));
      // Cleared each round so that the next count is again of ten new ones; five rounds give the
      // fifty draws the last check relies on.
      w.engine().destroy(o->ref());
    }
    // Splitting does not replace the slime's own death, as the explosion does for the big
    // kamikaze.
    EXPECT_TRUE(anim(slime).getBool("Death"));
    w.frame();
  }
  // Each is drawn anew: fifty draws reach both ends.
  EXPECT_EQ(offsets, (std::set<int>{-3, -2, -1, 0, 1, 2}));
}

// ---- walls ---------------------------------------------------------------------------------------

TEST_F(Damage, AFallenWallSendsOneResultAndDisablesItsCollider) {
  struct Case {
    const char* side;
    const char* attacker;
  };
  // Mend: a big spider's kill of a wall used to split and destroy it; it falls as walls fall.
  for (const Case& c : {Case{"good", ""}, Case{"bad", ""}, Case{"good", "BigSpider"}}) {
    SCOPED_TRACE(std::string(c.side) + " " + c.attacker);
    // The probe lives on from the previous case, so its record is emptied to let the list be
    // compared as a whole.
    probe().sides.clear();
    StartBattle::GetCoinsLevel = 0;
    ObjectRef by;
    if (*c.attacker) by = make(c.attacker, 4, "bad").object();
    const ObjectRef wo = wall(c.side).object();
    wo->require<unitAttack>().TakeDamage(60, by);
    EXPECT_TRUE(probe().sides.empty());
    // Health goes from 100 to 40 on the first hit and to 0 on this one, which is the fall. The
    // third hit finds the wall down, and the single entry expected below shows that it reports
    // nothing more.
    wo->require<unitAttack>().TakeDamage(60, by);
    wo->require<unitAttack>().TakeDamage(60, by);
    w.frame();
    EXPECT_EQ(probe().sides, std::vector<std::string>{c.side});
    EXPECT_TRUE(named("SmallSpider(Clone)").empty());
    EXPECT_EQ(StartBattle::GetCoinsLevel, 0);
    ASSERT_TRUE(wo);  // still standing, for the result panel to read
    EXPECT_FALSE(wo->require<engine::BoxCollider>().enabled());
    EXPECT_EQ(wo->require<unitAttack>().CurHealth, 0);
    w.engine().destroy(wo);
  }
}

TEST_F(Damage, AWallWhoseColliderIsOffSendsNothing) {
  // Created before the hit, so that a report would have a listener. Without it the list would be
  // empty for the wrong reason.
  FallProbe& listener = probe();
  unitAttack& wl = wall("bad");
  // The enabled collider doubles as the mark of a standing wall. With it off the health still
  // drops to 0, but the fall counts as already reported.
  wl.gameObject().require<engine::BoxCollider>().setEnabled(false);
  wl.TakeDamage(500, {});
  EXPECT_TRUE(listener.sides.empty());
  EXPECT_EQ(wl.CurHealth, 0);
}

// Forty hits, the first of 0 and the other 39 of 1, leave 100 - 39 = 61. The sound is picked anew
// per hit, and the set collects which ones came up.
TEST_F(Damage, EveryHitOnAWallPlaysOneOfItsThreeSounds) {
  unitAttack& wl = wall("good");
  auto& src = wl.gameObject().require<engine::AudioSource>();
  std::set<std::string> clips;
  for (int i = 0; i < 40; ++i) {
    // Stopped first, so that playing afterwards is the work of this hit and not the rest of the
    // last sound.
    src.stop();
    wl.TakeDamage(i == 0 ? 0.0f : 1.0f, {});  // a hit of 0 still counts as a hit
    EXPECT_TRUE(src.isPlaying());
    clips.insert(src.clip().path());
  }
  EXPECT_EQ(clips, (std::set<std::string>{"Sounds/act1/wall1", "Sounds/act1/wall2", "Sounds/act1/wall3"}));
  EXPECT_FLOAT_EQ(wl.CurHealth, 61);
}

// ---- a dying aura caster -------------------------------------------------------------------------

TEST_F(Damage, ADyingCasterEndsItsAuraOnlyWhileFighting) {
  // Pairs the two fields of the spell controller that belong to one aura, as pointers to members,
  // so that one loop can set and check all of them.
  struct Record {
    int32_t globalMagic::*loop;
    float globalMagic::*power;
  };
  const std::map<std::string, Record> records = {
      {"anger1", {&globalMagic::anger1Loop, &globalMagic::anger1Power}},
      {"anger2", {&globalMagic::anger2Loop, &globalMagic::anger2Power}},
      {"weak2", {&globalMagic::weak2Loop, &globalMagic::weak2Power}},
      {"fast1", {&globalMagic::fast1Loop, &globalMagic::fast1Power}},
      {"fast2", {&globalMagic::fast2Loop, &globalMagic::fast2Power}},
      {"slow2", {&globalMagic::slow2Loop, &globalMagic::slow2Power}},
  };
  struct Case {
    const char* tag;
    bool fighting;
    int32_t skills;                       // the Shaman's three aura skill levels
    std::map<std::string, float> undone;  // record -> the power of its undoing call
  };
  // With its skills at 0 a Shaman undoes anger1 alone; with them raised it undoes weak2, fast1 and
  // slow2 as well. The two drum kinds differ in fast2. A caster that is not fighting undoes
  // nothing, whatever its skills.
  const Case cases[] = {
      {"Shaman", true, 0, {{"anger1", 1}}},
      {"Shaman", true, 2, {{"anger1", 1}, {"weak2", 1}, {"fast1", 1}, {"slow2", 1}}},
      {"Shaman", false, 2, {}},
      {"BigGoblinDrum", true, 0, {{"anger2", 2}, {"fast2", 2}}},
      {"GoblinDrum", true, 0, {{"anger2", 2}}},
      {"GoblinDrum", false, 0, {}},
      {"Warrior", true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.fighting ? " fighting" : " walking"));
    SkillsMenu::ShamanWeakSkillLvl = SkillsMenu::ShamanSpeedSkillLvl = SkillsMenu::ShamanSlowSkillLvl = c.skills;
    globalMagic& m = magic();
    // 1 and 9 are markers for an untouched record. An undoing call must turn the loop to 0 and
    // replace the 9 with its own power, so a record ended by mistake shows up as clearly as one
    // left running.
    for (const auto& [name, r] : records) m.*r.loop = 1, m.*r.power = 9;
    unitAttack& u = make(c.tag, 0, std::string(c.tag) == "Shaman" || std::string(c.tag) == "Warrior" ? "good" : "bad");
    // Must come before the hit, since this flag is how TakeDamage tells a fighting caster from a
    // walking one.
    anim(u).setBool("StartAttack", c.fighting);
    u.TakeDamage(100, {});
    for (const auto& [name, r] : records) {
      auto it = c.undone.find(name);
      EXPECT_EQ(m.*r.loop, it == c.undone.end() ? 1 : 0) << name;
      EXPECT_EQ(m.*r.power, it == c.undone.end() ? 9 : it->second) << name;
    }
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

TEST_F(Damage, AFightingCasterDyingWithoutTheSpellControllerFailsAtThatStep) {
  unitAttack& u = make("GoblinDrum", 0, "bad");
  anim(u).setBool("StartAttack", true);
  w.engine().destroy(engine::find("MagicScript"));
  // Destruction takes effect at the end of the frame; without it the controller would still be
  // found.
  w.frame();
  EXPECT_THROW(u.TakeDamage(100, {}), engine::MissingReference);
  // The health is already 0 while the death flag is still off, so ending the aura falls between
  // the two steps.
  EXPECT_EQ(u.CurHealth, 0);
  EXPECT_FALSE(anim(u).getBool("Death"));
}

// ---- the health bar ------------------------------------------------------------------------------

TEST_F(Damage, TheBarTurnsFromGreenToRedAndShrinksWithHealth) {
  struct Case {
    float hit;  // from full health 100
    float red, green;
  };
  // Red climbs first and green falls after. A hit of 10 gives red 0.24, and at 34 red has reached
  // its top of 0.8 with green still full. Then green drops at the same rate, 0.656 at 40 and 0.416
  // at 50, and is gone at 67.
  const Case cases[] = {
      {0, 0, 0.8f},   {34, 0.8f, 0.8f},  {50, 0.8f, 0.416f}, {67, 0.8f, 0},
      {100, 0.8f, 0}, {10, 0.24f, 0.8f}, {40, 0.8f, 0.656f},
  };
  {
    // Before any hit: the template's own colour (white here) never shows.
    const engine::Color fresh = make("Warrior").healthBar->require<engine::SpriteRenderer>().color;
    EXPECT_EQ(std::vector<float>({fresh.r, fresh.g, fresh.b, fresh.a}), std::vector<float>({0, 0.8f, 0, 1}));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    unitAttack& u = make("Warrior");
    u.TakeDamage(c.hit, {});
    const engine::Color col = u.healthBar->require<engine::SpriteRenderer>().color;
    EXPECT_NEAR(col.r, c.red, 1e-5);
    EXPECT_NEAR(col.g, c.green, 1e-5);
    EXPECT_EQ(col.b, 0);
    EXPECT_EQ(col.a, 1);
    // Compared exactly, since the expected value is formed by the same float arithmetic. The
    // height stays 1, so the bar loses width alone.
    EXPECT_EQ(u.healthBar->transform().localScale().x, (100 - c.hit) / 100);
    EXPECT_EQ(u.healthBar->transform().localScale().y, 1);
  }
}

TEST(DamageBar, ARatioWithoutMeaningDrawsAsEmpty) {
  // Comparisons with NaN are false, so a clamp written with them can let it through into the scale
  // and the colour. This case holds barLook to an empty bar instead.
  const unitAttack::BarLook nan = unitAttack::barLook(std::nanf(""));
  EXPECT_EQ(nan.scale, 0);
  EXPECT_EQ(nan.green, 0);
}

TEST_F(Damage, AUnitWithoutHealthDrawsAnEmptyBar) {
  unitAttack& u = make("Warrior");
  // With both values at 0 the ratio is 0 / 0, which is NaN in floating point, the input of the
  // test above. The unit also counts as down already, so this relies on the bar being redrawn for
  // such units too.
  u.Stats.health = 0;
  u.CurHealth = 0;
  u.TakeDamage(5, {});
  EXPECT_EQ(u.healthBar->transform().localScale().x, 0);
}

// ---- the death routine and the coins -------------------------------------------------------------

TEST_F(Damage, TheDeathRoutineUnregistersAtOnceAndDestroysHalfASecondLater) {
  struct Case {
    const char* tag;
    bool carried;  // held by a parent that walks for it
    int32_t showStats;
    bool parentGoes;
  };
  // With a page number other than 0 the routine does nothing at all: the unit stays registered,
  // alive and under its parent. On page 0 the unit goes, and Ghost and Gargule take the parent
  // with them.
  const Case cases[] = {
      {"Warrior", false, 0, false}, {"SkeletonForest", true, 0, false},  // an ordinary unit leaves a parent alone
      {"Ghost", true, 0, true},     {"Gargule", true, 0, true},  // mend: it used to leave its empty parent walking
      {"Warrior", false, 2, false}, {"Ghost", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " page " + std::to_string(c.showStats));
    const std::string side = std::string(c.tag) == "Warrior" ? "good" : "bad";
    unitAttack& u = make(c.tag, 0, side);
    const ObjectRef self = u.object();
    ObjectRef parent;
    if (c.carried) {
      parent = w.engine().createObject(std::string(c.tag) + "Parent");
      self->transform().setParent(parent);
    }
    LevelState::ShowStats = c.showStats;
    // The list is checked with no frame in between, so unregistering must happen before the
    // routine's first wait.
    u.startRoutine("Death");
    const bool runs = c.showStats == 0;
    EXPECT_EQ(registered(self), !runs);
    // The two waits bracket the half second: at 0.45 the object must still exist and at 0.55 it
    // must be gone.
    w.runFor(0.45);
    EXPECT_TRUE(self);
    w.runFor(0.1);
    EXPECT_EQ(bool(self), !runs);
    if (c.carried) {
      EXPECT_EQ(bool(parent), !c.parentGoes);
    }
    // Reset before the leftovers are destroyed, so that neither the cleanup nor the next unit's
    // start happens with a stats page open.
    LevelState::ShowStats = 0;
    if (self) w.engine().destroy(self);
    if (parent) w.engine().destroy(parent);
    w.frame();
  }
}

// Starting from 5, two calls at 7 coins give 19. The method pays on every call; that a death pays
// once is kept by TakeDamage, which ignores a unit already down.
TEST_F(Damage, GiveMoneyAddsTheUnitsCoinsToThePurse) {
  unitAttack& u = make("Warrior");
  StartBattle::GetCoinsLevel = 5;
  u.GiveMoney();
  u.GiveMoney();
  EXPECT_EQ(StartBattle::GetCoinsLevel, 19);
}

// ---- the real battle -----------------------------------------------------------------------------

// A full bar is green on either side from the moment a unit exists, so a bar that turns green
// never reads as healed; the frame round it, in the side's colour, tells the sides apart.
TEST(DamageBattle, EveryUnitsBarShowsItsHealthFromTheStartAndItsSideByItsFrame) {
  namespace fs = std::filesystem;
  World w(test_arena::battleScene(4));
  w.frame();
  std::map<std::string, std::set<std::vector<float>>> frames;  // side -> frame colours
  int units = 0;
  for (const char* side : {"Good", "Bad"})
    for (const fs::directory_entry& d :
         fs::directory_iterator(fs::path(FORTYLANES_CONTENT) / "Resources/Animations" / side)) {
      const std::string kind = d.path().filename().string();
      // A folder counts as a unit when it holds a template of its own name; folders of other
      // content are passed over.
      if (!fs::exists(d.path() / (kind + ".json"))) continue;
      engine::TemplateRef t =
          w.engine().resources().loadTemplate(std::string("Animations/") + side + "/" + kind + "/" + kind);
      if (!t) continue;
      SCOPED_TRACE(kind);
      ObjectRef o = w.engine().create(t);
      w.frame();
      // Searched through the children, as the unit may sit below a root that carries it.
      std::vector<unitAttack*> found = o->getComponentsInChildren<unitAttack>();
      ASSERT_FALSE(found.empty());
      unitAttack& u = *found.front();
      ASSERT_TRUE(u.healthBar);
      ++units;
      const engine::Color full = u.healthBar->require<engine::SpriteRenderer>().color;
      EXPECT_EQ(std::vector<float>({full.r, full.g, full.b, full.a}), std::vector<float>({0, 0.8f, 0, 1}));
      EXPECT_EQ(u.healthBar->transform().localScale().x, 1);
      ObjectRef back = u.healthBar->parent()->transform().find("barBack");
      ASSERT_TRUE(back);
      const engine::Color f = back->require<engine::SpriteRenderer>().color;
      // A set of colours per side: one element at the end means that all units of the side share
      // the same frame.
      frames[u.Stats.unitSide].insert({f.r, f.g, f.b, f.a});
      // Half the health puts green near 0.416, under the limit of 0.5 checked below. The exact
      // value is worked out from the current health, because some kinds have healed a little since
      // the hit.
      u.TakeDamage(u.Stats.health / 2, {});  // the regenerating kinds are already healing a little
      EXPECT_NEAR(u.healthBar->require<engine::SpriteRenderer>().color.g,
                  unitAttack::barLook(u.CurHealth / u.Stats.health).green, 1e-5);
      EXPECT_LT(u.healthBar->require<engine::SpriteRenderer>().color.g, 0.5f);
      engine::destroy(o);
      w.frame();
    }
  // Without a minimum the loop would also pass on folders that are nearly empty or hold no
  // matching templates.
  EXPECT_GE(units, 16 + 40);
  ASSERT_EQ(frames["good"].size(), 1u);
  ASSERT_EQ(frames["bad"].size(), 1u);
  const std::vector<float> hero = *frames["good"].begin(), enemy = *frames["bad"].begin();
  EXPECT_GT(hero[2], hero[0]) << "heroes' frame is blue";
  EXPECT_GT(enemy[0], enemy[2]) << "enemies' frame is red";
}

TEST(DamageBattle, KilledUnitsPayLeaveTheRegistryAndGo) {
  World w(test_arena::battleScene(12));  // validates all content first
  w.frame();
  engine::TemplateRef t = w.engine().resources().loadTemplate("Animations/Good/Warrior/Warrior");
  ASSERT_TRUE(t);
  std::vector<ObjectRef> heroes;
  for (int i = 0; i < 3; ++i) heroes.push_back(w.engine().create(t));
  w.frame();
  // No entry is made by hand here, unlike in the fixture: in the real battle the heroes must have
  // registered by the end of their first frame.
  for (ObjectRef h : heroes)
    ASSERT_NE(std::find(globalMagic::friendObj.begin(), globalMagic::friendObj.end(), h), globalMagic::friendObj.end());

  const int32_t before = StartBattle::GetCoinsLevel;
  // Heroes pay nothing; these pay 4, 5 and 6 so that every death is counted.
  for (int i = 0; i < 3; ++i) {
    unitAttack& u = heroes[std::size_t(i)]->require<unitAttack>();
    // 4 + 5 + 6 = 15, and leaving out any one of them gives 11, 10 or 9, so a wrong total also
    // tells which death was missed.
    u.Stats.giveMoney = 4 + i;
    u.TakeDamage(u.CurHealth, {});
    u.TakeDamage(u.Stats.health, {});  // a second lethal hit in the frame pays nothing more
  }
  EXPECT_EQ(StartBattle::GetCoinsLevel, before + 15);
  // Read before another frame runs, so the text has to be updated together with the purse.
  EXPECT_EQ(w.engine().find("CoinsText")->require<engine::Text>().text(), std::to_string(before + 15));

  w.runFor(2.0);  // the death clip's event, then half a second
  for (ObjectRef h : heroes) {
    EXPECT_FALSE(h);
    // Taken out by the death routine, not merely left behind as a dead entry.
    for (ObjectRef e : globalMagic::friendObj) EXPECT_FALSE(e.slot() == h.slot() && e.generation() == h.generation());
  }
  // The splitting kinds with the game's own templates.
  auto count = [&](const std::string& name) {
    // The game's own templates are used from here on, but the counting rule is that of named() in
    // the fixture: objects about to go do not count.
    int n = 0;
    for (engine::GameObject* o : w.engine().hierarchy(false)) n += o->name() == name && !o->pendingDestroy();
    return n;
  };
  ObjectRef slime = w.engine().create(w.engine().resources().loadTemplate("Animations/Bad/BigSlime/BigSlime"));
  ObjectRef victim = w.engine().create(t);
  ObjectRef spider = w.engine().create(w.engine().resources().loadTemplate("Animations/Bad/BigSpider/BigSpider"));
  w.frame();
  // A million is far above the units' health, so the hit is lethal without reading it.
  slime->require<unitAttack>().TakeDamage(1e6f, {});
  EXPECT_EQ(count("SmallSlime(Clone)"), 10);
  // Decides which outcome is expected. With the effect present the victim is destroyed; without it
  // the kill throws and the victim stays, as the last check of the test expects. The two small
  // spiders are there either way, because they are made before the blood.
  const bool blood = bool(w.engine().resources().loadTemplate("Animations/Effects/Prefs/Bloodyexp"));
  if (blood) {
    victim->require<unitAttack>().TakeDamage(1e6f, spider);
  } else {
    // Until the blood effect exists the kill stops there, and says what is missing.
    EXPECT_THROW(victim->require<unitAttack>().TakeDamage(1e6f, spider), engine::MissingReference);
  }
  EXPECT_EQ(count("SmallSpider(Clone)"), 2);
  w.runFor(2.0);
  EXPECT_FALSE(slime);
  EXPECT_EQ(bool(victim), !blood);

  // Failures are narrowed down to those that name unitAttack, so trouble elsewhere in the full
  // battle scene does not fail a test about damage.
  std::vector<std::string> ours;
  for (const std::string& f : w.failures())
    if (f.find("unitAttack") != std::string::npos) ours.push_back(f);
  EXPECT_TRUE(ours.empty()) << ours.front();
}

}  // namespace
