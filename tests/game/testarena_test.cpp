// The developer test arena "TestScane": units added by their buttons and numbered, the two
// read-outs, the act backgrounds with their music, clearing and reloading, and a broken binding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/StartBattle.h"
#include "battle/badTest.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "engine/audio/audio.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;

World::Options arenaScene() {
  World::Options o;
  o.content = FORTYLANES_CONTENT;
  o.registerGame = registerGame;
  o.scene = "TestScane";
  return o;
}

struct Arena {
  Arena() : w(arenaScene()) { w.frame(); }
  engine::Engine& e() { return w.engine(); }
  badTest& test() { return e().find("TestScript")->require<badTest>(); }
  std::string text(const char* name) { return e().find(name)->require<engine::Text>().text(); }
  // What the read-out of that unit should say.
  static std::string stats(ObjectRef unit) {
    std::vector<unitAttack*> u = unit->getComponentsInChildren<unitAttack>();
    return "HP: " + engine::toText(u.front()->CurHealth) + "\nDM: " + engine::toText(u.front()->Stats.power);
  }
  int created(const std::string& name) {
    int n = 0;
    for (const std::string& line : w.traceEvents("create"))
      if (nlohmann::json::parse(line)["name"] == name) ++n;
    return n;
  }
  World w;
};

TEST(TestArena, NumbersTheUnitsItAddsAndClearingDoesNotRestartTheCount) {
  Arena a;
  EXPECT_EQ(StartBattle::BadPosition, 5.5f);
  EXPECT_EQ(StartBattle::GoodPosition, -5.5f);

  ASSERT_TRUE(a.w.tap("WarriorBut"));
  ObjectRef first = a.e().find("obj1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->tag(), "Warrior");
  EXPECT_FALSE(a.e().find("obj0"));
  // Heroes enter at -5.5, enemies at 5.5.
  EXPECT_NEAR(first->transform().position().x, -5.5f, 0.05f);
  ASSERT_TRUE(a.w.tap("FSkelBut"));
  EXPECT_NEAR(a.e().find("obj2")->transform().position().x, 5.5f, 0.05f);
  for (const char* b : {"ArcherBut", "GhostBut", "SilentEnemy"}) ASSERT_TRUE(a.w.tap(b)) << b;
  EXPECT_EQ(a.test().num, 5);

  ASSERT_TRUE(a.w.tap("clearBut"));
  a.w.frame();
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(a.e().find("obj" + std::to_string(i))) << i;
  ASSERT_TRUE(a.w.tap("KnightBut"));
  EXPECT_TRUE(a.e().find("obj6"));
  EXPECT_EQ(a.test().num, 6);

  // A fresh arena counts from the start again.
  ASSERT_TRUE(a.w.tap("exitBut"));
  a.w.frame();
  EXPECT_EQ(a.test().num, 0);
  ASSERT_TRUE(a.w.tap("RogueBut"));
  EXPECT_TRUE(a.e().find("obj1"));
  EXPECT_EQ(a.e().find("obj1")->tag(), "Rogue");
}

TEST(TestArena, ReadOutsFollowTheLatestHeroAndTheLatestEnemyOrSilentUnit) {
  Arena a;
  ASSERT_TRUE(a.w.tap("WarriorBut"));
  ASSERT_TRUE(a.w.tap("KnightBut"));
  a.w.frame();
  ObjectRef knight = a.e().find("obj2");
  EXPECT_EQ(a.test().Hero, knight);
  EXPECT_EQ(a.text("leftStat"), Arena::stats(knight));
  EXPECT_TRUE(a.e().find("obj1")) << "the first hero stays on the field";

  // The silent hero is shown on the right, like an enemy.
  ASSERT_TRUE(a.w.tap("SilentHero"));
  a.w.frame();
  ObjectRef silent = a.e().find("obj3");
  EXPECT_EQ(silent->require<unitAttack>().Stats.unitSide, "good");
  EXPECT_EQ(a.test().Enemy, silent);
  EXPECT_EQ(a.text("rightStat"), Arena::stats(silent));
  EXPECT_EQ(a.text("leftStat"), Arena::stats(knight));

  // Base power, current health.
  unitAttack& k = knight->require<unitAttack>();
  k.startAnger(2.0f, 1);
  k.TakeDamage(10, {});
  a.w.frame();
  EXPECT_NE(k.CurPower, k.Stats.power);
  EXPECT_EQ(a.text("leftStat"),
            "HP: " + engine::toText(k.Stats.health - 10) + "\nDM: " + engine::toText(k.Stats.power));

  // The Ghost is kept as the object that holds it.
  ASSERT_TRUE(a.w.tap("GhostBut"));
  a.w.frame();
  EXPECT_EQ(a.text("rightStat"), Arena::stats(a.e().find("obj4")));

  // A cleared side keeps its last text.
  const std::string last = a.text("rightStat");
  ASSERT_TRUE(a.w.tap("clearBut"));
  a.w.frames(2);
  EXPECT_EQ(a.text("rightStat"), last);
  for (const std::string& f : a.w.failures()) EXPECT_EQ(f.find("badTest"), std::string::npos) << f;
}

// Every unit there is, added one after another, fights it out: the gates they pass and the purse
// their kills pay into are the arena's, so the session logs no failure.
TEST(TestArena, EveryUnitFightsThereWithoutAFailure) {
  Arena a;
  StartBattle::GetCoinsLevel = 0;
  ASSERT_TRUE(a.w.tap("lev1But"));
  for (const badTest::UnitButton& b : badTest::unitButtons()) {
    ASSERT_TRUE(a.w.tap(b.button)) << b.button;
    a.w.runFor(0.3);
  }
  a.w.runFor(30);
  EXPECT_GT(StartBattle::GetCoinsLevel, 0) << "kills pay into the arena's purse";
  EXPECT_EQ(a.text("CoinsText"), engine::toText(StartBattle::GetCoinsLevel));
  ASSERT_TRUE(a.w.tap("clearBut"));
  a.w.runFor(1);
  EXPECT_TRUE(a.w.failures().empty()) << a.w.failures().size() << " failures, the first: " << a.w.failures().front();
}

TEST(TestArena, SilentUnitsNeverStrike) {
  struct Case {
    const char* silent;
    const char* foe;
  };
  for (const Case c : {Case{"SilentHero", "FSkelBut"}, Case{"SilentEnemy", "WarriorBut"}}) {
    SCOPED_TRACE(c.silent);
    Arena a;
    ASSERT_TRUE(a.w.tap(c.silent));
    ASSERT_TRUE(a.w.tap(c.foe));
    a.w.runFor(25);  // they meet in the middle and stand there
    unitAttack& silent = a.e().find("obj1")->require<unitAttack>();
    unitAttack& foe = a.e().find("obj2")->require<unitAttack>();
    EXPECT_LT(silent.CurHealth, silent.Stats.health) << "the foe strikes";
    EXPECT_EQ(foe.CurHealth, foe.Stats.health) << "the silent unit does not";
    EXPECT_EQ(a.e().find("obj1")->tag(), c.silent) << "a kind of its own";
  }
}

TEST(TestArena, AnActsButtonReplacesTheBackgroundAndRestartsItsMusic) {
  Arena a;
  engine::AudioSource& theme = a.e().find("theme")->require<engine::AudioSource>();
  EXPECT_FALSE(theme.isPlaying());
  ASSERT_TRUE(a.w.tap("lev1But"));
  ObjectRef forest = a.test().level;
  ASSERT_TRUE(forest);
  EXPECT_EQ(forest->name(), "Forest(Clone)");
  EXPECT_EQ(theme.clip().path(), "Sounds/levels/Forest");
  EXPECT_TRUE(theme.isPlaying());

  // The same act again: made anew, the old one gone, the music from the start.
  a.w.runFor(1);
  ASSERT_TRUE(a.w.tap("lev1But"));
  a.w.frame();
  EXPECT_FALSE(forest);
  EXPECT_TRUE(a.test().level);
  EXPECT_EQ(a.created("Forest(Clone)"), 2);
  EXPECT_EQ(a.w.traceEvents("sound").size(), 2u);

  ASSERT_TRUE(a.w.tap("lev7But"));
  a.w.frame();
  EXPECT_EQ(a.test().level->name(), "Ghosttawn(Clone)");
  EXPECT_EQ(theme.clip().path(), "Sounds/levels/Ghosttawn");
  EXPECT_FALSE(a.e().find("Forest(Clone)"));
}

TEST(TestArena, AnEmptyTemplateAddsNothing) {
  Arena a;
  a.test().KnighrPref = {};
  a.w.tap("KnightBut");
  EXPECT_EQ(a.w.failures().size(), 1u);
  EXPECT_EQ(a.test().num, 0);
  EXPECT_FALSE(a.test().Hero);
}

TEST(TestArena, AMissingButtonLeavesItAndEveryLaterOneUnbound) {
  World w(arenaScene());
  // Before anything starts: as if the scene had no "lev3But".
  w.engine().find("lev3But")->setName("lev3Gone");
  w.frame();
  EXPECT_EQ(w.failures().size(), 1u);
  EXPECT_EQ(StartBattle::BadPosition, 5.5f) << "the entry positions come first";

  bool later = false;
  auto bound = [&](const char* name) { return w.engine().find(name)->require<engine::Button>().listenerCount() > 0; };
  for (const char* control : {"clearBut", "exitBut"}) EXPECT_TRUE(bound(control)) << control;
  for (const badTest::LevelButton& b : badTest::levelButtons()) {
    if (std::string(b.button) == "lev3But") {
      later = true;
      continue;
    }
    EXPECT_EQ(bound(b.button), !later) << b.button;
  }
  for (const badTest::UnitButton& b : badTest::unitButtons()) EXPECT_FALSE(bound(b.button)) << b.button;

  ASSERT_TRUE(w.tap("lev2But"));
  EXPECT_TRUE(w.engine().find("Castle(Clone)"));
  ASSERT_TRUE(w.tap("WarriorBut"));
  EXPECT_FALSE(w.engine().find("obj1"));
}

}  // namespace
