// The Necromant's raise-dead effect on the game's own content: the seized hero becomes a skeleton
// of a random kind in the hero's place and lane, and leaves without dying.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arena.h"
#include "battle/StartBattle.h"
#include "battle/globalMagic.h"
#include "battle/register.h"
#include "battle/summon.h"
#include "battle/unitAttack.h"
#include "battle/unitMove.h"
#include "engine/anim/anim.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/services/random.h"
#include "engine/testing/world.h"
#include "level/LevelCreate.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;

// A seed whose first draw of the kind is `kind`.
uint64_t seedForKind(int32_t kind) {
  for (uint64_t s = 1;; ++s)
    if (engine::Random(s).rangeInt(1, 5) == kind) return s;
}

struct Lane {
  float RandPosit, line;
  int32_t layer;
};
Lane laneOf(ObjectRef o) {
  const unitMove& m = o->require<unitMove>();
  return {m.RandPosit, m.line, m.layer};
}

bool registered(ObjectRef o) {
  return std::any_of(globalMagic::friendObj.begin(), globalMagic::friendObj.end(),
                     [&](ObjectRef e) { return e.slot() == o.slot() && e.generation() == o.generation(); });
}

class Summon : public ::testing::Test {
 protected:
  explicit Summon(int32_t level = 12) : w(test_arena::battleScene(level)) {
    w.frame();
    // The level's own waves stay out: their skeletons would be counted as raised ones.
    w.engine().find("LevelScript")->require<LevelCreate>().stopCor();
    necro = make("Animations/Bad/Necromant/Necromant");
    w.frame();
  }

  ObjectRef make(const std::string& path) {
    engine::TemplateRef t = w.engine().resources().loadTemplate(path);
    EXPECT_TRUE(t) << path;
    return w.engine().create(t);
  }
  // A started hero that would pay coins if it died, so a payment would show.
  ObjectRef hero() {
    ObjectRef h = make("Animations/Good/Warrior/Warrior");
    w.frame();
    h->require<unitAttack>().Stats.giveMoney = 7;
    return h;
  }
  // The Necromant's blow on `h`; returns the raise effect it made.
  ObjectRef seize(ObjectRef h) {
    const std::vector<ObjectRef> before = effects();
    unitAttack& n = necro->require<unitAttack>();
    n.enemyList = {h};
    n.HitEnemy();
    for (ObjectRef e : effects())
      if (std::find(before.begin(), before.end(), e) == before.end()) return e;
    ADD_FAILURE() << "no raise effect";
    return {};
  }
  std::vector<ObjectRef> effects() { return named("RaiseDead(Clone)"); }
  std::vector<ObjectRef> named(const std::string& n) {
    std::vector<ObjectRef> out;
    for (engine::GameObject* g : w.engine().hierarchy(false))
      if (g->name() == n && !g->pendingDestroy()) out.push_back(g->ref());
    return out;
  }
  std::vector<ObjectRef> skeletons() {
    std::vector<ObjectRef> out;
    for (const char* k : {"SkeletonForest", "SkeletonCrossbow", "SkeletonSwamp", "SkeletonWasteland"})
      for (ObjectRef o : w.engine().findAllWithTag(k)) out.push_back(o);
    return out;
  }
  std::vector<std::string> summonFailures() {
    std::vector<std::string> out;
    for (const std::string& f : w.failures())
      if (f.find("summon") != std::string::npos) out.push_back(f);
    return out;
  }

  World w;
  ObjectRef necro;
};

// Each drawn kind raises its own template where the effect stands, with the hero's lane, under
// the skeleton's own tag and the first free number; the hero leaves the registry at once, pays
// nothing and is gone after the sweep.
TEST_F(Summon, RaisesTheDrawnKindInTheHerosPlaceAndLane) {
  const std::vector<std::string> kinds = {"SkeletonForest", "SkeletonCrossbow", "SkeletonSwamp", "SkeletonWasteland"};
  for (int32_t kind = 1; kind <= 4; ++kind) {
    const std::string& tag = kinds[std::size_t(kind - 1)];
    SCOPED_TRACE(tag);
    ObjectRef h = hero();
    ASSERT_TRUE(registered(h));
    const Lane lane = laneOf(h);
    h->transform().setLocalPosition({-2.5f, lane.RandPosit, 0});

    ObjectRef fx = seize(h);
    ASSERT_TRUE(fx);
    EXPECT_FALSE(h->require<engine::BoxCollider>().isTrigger);
    EXPECT_FLOAT_EQ(h->require<engine::Animator>().speed(), 0);
    summon& s = fx->require<summon>();
    EXPECT_EQ(s.Enemy, h);
    fx->require<engine::ClipPlayer>().stop();  // the events are raised by hand here

    // Number 0 is taken, so the skeleton must look for the next free one under its own tag.
    ObjectRef taken = w.engine().createObject(tag + "0");
    const int32_t coins = StartBattle::GetCoinsLevel;
    w.engine().random().seed(seedForKind(kind));
    ASSERT_TRUE(w.engine().callHandler(s, "createSkel", {}, "animation event"));

    ObjectRef skel = s.Skeleton;
    ASSERT_TRUE(skel);
    EXPECT_EQ(skel->tag(), tag);
    EXPECT_EQ(skel->name(), tag + "1");
    EXPECT_FLOAT_EQ(skel->transform().localPosition().x, -2.5f);
    EXPECT_FLOAT_EQ(skel->transform().localPosition().y, lane.RandPosit);
    EXPECT_FLOAT_EQ(skel->transform().rotation(), 0);
    const unitMove& m = skel->require<unitMove>();
    EXPECT_FLOAT_EQ(m.RandPosit, lane.RandPosit);
    EXPECT_FLOAT_EQ(m.line, lane.line);
    EXPECT_EQ(m.layer, lane.layer);
    EXPECT_TRUE(h->pendingDestroy());
    EXPECT_FALSE(registered(h));
    EXPECT_EQ(StartBattle::GetCoinsLevel, coins);

    w.frame();
    EXPECT_FALSE(h);
    EXPECT_TRUE(skel);
    EXPECT_EQ(StartBattle::GetCoinsLevel, coins);
    engine::destroy(taken);
    engine::destroy(fx);
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// On level 80 placement keeps a raised unit where it was made: played through the effect's own
// clip, the skeleton stands where the hero stood, in its lane, and the effect then goes.
class SummonLevel80 : public Summon {
 protected:
  // The boss dialog holds the battle at the start; the player closes it.
  SummonLevel80() : Summon(80) {
    for (int i = 0; i < 600 && engine::Time::scale() > 0; ++i) w.frame();
    EXPECT_TRUE(w.tap("dialogPanel"));
    w.frame();
  }
};

TEST_F(SummonLevel80, TheClipRaisesThenRemovesTheEffect) {
  ObjectRef h = hero();
  h->transform().setLocalPosition({-1.0f, h->require<unitMove>().RandPosit, 0});
  const Lane lane = laneOf(h);
  const std::vector<ObjectRef> before = skeletons();
  ObjectRef fx = seize(h);
  ASSERT_TRUE(fx);
  ASSERT_GT(engine::Time::scale(), 0.0f);

  w.runFor(0.5);
  EXPECT_TRUE(h) << "raised too early";
  EXPECT_EQ(skeletons().size(), before.size());
  w.runFor(0.2);
  EXPECT_FALSE(h);
  ObjectRef skel = fx->require<summon>().Skeleton;
  ASSERT_TRUE(skel);
  EXPECT_EQ(skeletons().size(), before.size() + 1);
  EXPECT_NEAR(skel->transform().position().x, -1.0f, 0.05f);  // it may have taken a step
  EXPECT_FLOAT_EQ(skel->transform().position().y, lane.RandPosit);
  EXPECT_FLOAT_EQ(skel->require<unitMove>().line, lane.line);
  EXPECT_EQ(named(skel->name()).size(), 1u);
  EXPECT_NE(skel->name().find(skel->tag()), std::string::npos);
  // Registered as an enemy by its own placement.
  EXPECT_NE(std::find(globalMagic::enemyObj.begin(), globalMagic::enemyObj.end(), skel), globalMagic::enemyObj.end());

  w.runFor(0.4);
  EXPECT_FALSE(fx);
  EXPECT_TRUE(skel);
  EXPECT_TRUE(summonFailures().empty()) << summonFailures().front();
}

// What befalls the hero between the blow and the raise. A hero killed while held (a global
// spell) stands dead and frozen for good, so it still rises; one already swept away leaves no lane
// to raise in, which is a logged failure with nothing made; and `enemy` re-points the effect.
TEST_F(Summon, HeroFateBetweenTheBlowAndTheRaise) {
  enum class Fate { killed, gone, repointed };
  struct Case {
    const char* name;
    Fate fate;
  };
  for (const Case& c : {Case{"killed while held", Fate::killed}, Case{"gone before the raise", Fate::gone},
                        Case{"re-pointed by enemy", Fate::repointed}}) {
    SCOPED_TRACE(c.name);
    w.engine().clearLog();
    ObjectRef h = hero();
    ObjectRef other = hero();
    ObjectRef fx = seize(h);
    ASSERT_TRUE(fx);
    const std::size_t before = skeletons().size();
    const int32_t coins = StartBattle::GetCoinsLevel;
    ObjectRef raised = h;  // the hero the effect holds at the raise, if any
    if (c.fate == Fate::killed) {
      unitAttack& u = h->require<unitAttack>();
      u.TakeDamage(u.CurHealth, {});
    } else if (c.fate == Fate::gone) {
      engine::destroy(h);
      raised = {};
    } else {
      engine::send(fx, "enemy", engine::Value(other));
      raised = other;
    }
    const int32_t paid = StartBattle::GetCoinsLevel - coins;  // the kill's own payment, if any
    const bool raises = bool(raised);
    w.runFor(1.1);

    EXPECT_FALSE(fx);
    EXPECT_EQ(StartBattle::GetCoinsLevel - coins, paid) << "the raise paid coins";
    if (raises) {
      EXPECT_FALSE(raised);
      EXPECT_EQ(skeletons().size(), before + 1);
      EXPECT_TRUE(summonFailures().empty()) << summonFailures().front();
    } else {
      EXPECT_EQ(skeletons().size(), before);
      ASSERT_EQ(summonFailures().size(), 1u);
      EXPECT_NE(summonFailures()[0].find("createSkel"), std::string::npos) << summonFailures()[0];
    }
    if (c.fate == Fate::repointed) {
      EXPECT_TRUE(h) << "the first hero is no longer the effect's";
    } else {
      EXPECT_TRUE(other);
    }
    for (ObjectRef o : {h, other})
      if (o) engine::destroy(o);
    w.frame();
  }
}

// A Shaman fighting the Necromant holds its aura on the heroes; raised, it leaves without dying,
// and its aura goes with it: the heroes' anger and its loop flag are back where they were.
TEST_F(Summon, ASeizedFightingShamanSettlesItsAura) {
  ObjectRef knight = hero();
  ObjectRef shaman = make("Animations/Good/Shaman/Shaman");
  w.frame();
  unitAttack& k = knight->require<unitAttack>();
  shaman->require<unitAttack>().triggerReaction(1, necro);
  ASSERT_EQ(k.angerNum, 1);
  globalMagic& magic = engine::find("MagicScript")->require<globalMagic>();
  ASSERT_EQ(magic.anger1Loop, 1);

  ObjectRef fx = seize(shaman);
  ASSERT_TRUE(fx);
  fx->require<engine::ClipPlayer>().stop();
  ASSERT_TRUE(w.engine().callHandler(fx->require<summon>(), "createSkel", {}, "animation event"));
  EXPECT_EQ(k.angerNum, 0);
  EXPECT_EQ(magic.anger1Loop, 0);
  EXPECT_FALSE(registered(shaman));
  w.frame();
  EXPECT_FALSE(shaman);
  EXPECT_EQ(k.angerNum, 0);
  EXPECT_TRUE(summonFailures().empty()) << summonFailures().front();
}

// The blow passes over a hero already held or already dying, to the next foe in reach if there
// is one: a second raise would find its hero gone.
TEST_F(Summon, TheBlowPassesOverHeldAndDyingHeroes) {
  for (const bool dying : {false, true}) {
    SCOPED_TRACE(dying ? "dying" : "held");
    ObjectRef first = hero();
    ObjectRef second = hero();
    if (dying) first->require<unitAttack>().TakeDamage(first->require<unitAttack>().CurHealth, {});
    else ASSERT_TRUE(seize(first));
    const std::size_t before = effects().size();
    unitAttack& n = necro->require<unitAttack>();
    n.enemyList = {first};
    n.HitEnemy();
    EXPECT_EQ(effects().size(), before) << "nobody else in reach: the blow is lost";
    n.enemyList = {first, second};
    n.HitEnemy();
    ASSERT_EQ(effects().size(), before + 1);
    EXPECT_EQ(effects().back()->require<summon>().Enemy, second);
    EXPECT_FALSE(second->require<engine::BoxCollider>().isTrigger);
    for (ObjectRef e : effects()) engine::destroy(e);
    engine::destroy(first);
    engine::destroy(second);
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

}  // namespace
