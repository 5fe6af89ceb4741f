// The battlefield props on the shipped content: the Gargule's landing sensor, the Ghost's
// visibility sensor, and the gate that opens for a while.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/CasterDetect.h"
#include "battle/GarguleLand.h"
#include "battle/globalMagic.h"
#include "battle/openDoor.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "battle/unitMove.h"
#include "engine/anim/anim.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;

// A level whose waves are stopped and whose first enemy is taken away: the field holds only what
// a test puts there.
class Props : public ::testing::Test {
 protected:
  Props() : w(test_arena::battleScene(12)) {
    w.frame();
    engine::broadcast(engine::find("LevelScript"), "stopCor");
    for (ObjectRef e : globalMagic::enemyObj) engine::destroy(e);
    w.frame();
  }

  ObjectRef make(const std::string& path) {
    ObjectRef o = w.engine().create(w.engine().resources().loadTemplate(path));
    w.frame();  // its creation: lane, entry, registration
    return o;
  }
  // A hero put at x on its own lane; it walks on from there.
  ObjectRef heroAt(const std::string& type, float x) {
    ObjectRef h = make("Animations/Good/" + type + "/" + type);
    h->transform().setPosition({x, h->require<unitMove>().RandPosit, 0});
    return h;
  }
  static engine::Animator& animOf(ObjectRef parent, const char* unit) {
    return parent->transform().find(unit)->require<engine::Animator>();
  }
  std::size_t sounds(const std::string& object) {
    std::size_t n = 0;
    for (const std::string& l : w.traceEvents("sound"))
      n += l.find("\"object\":\"" + object + "\"") != std::string::npos;
    return n;
  }

  World w;
};

// ---- the Gargule -----------------------------------------------------------------------------------

// It flies in at 1.4 and stays up until a hero comes under it; 2 s later it comes down one step a
// frame, 0.05 times the time scale, not at all while paused, and ends exactly on its ground line.
TEST_F(Props, AGargoyleLandsOnItsGroundLineAfterAHeroComesNear) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    engine::Time::setScale(scale);
    ObjectRef g = make("Animations/Bad/Gargule/Gargule");
    const float ground = g->transform().position().z;
    ASSERT_FLOAT_EQ(g->transform().position().y, 1.4f);
    ASSERT_LT(ground, -0.4f);
    w.frames(60);
    EXPECT_FLOAT_EQ(g->transform().position().y, 1.4f) << "no hero yet";

    ObjectRef hero = heroAt("Warrior", g->transform().position().x - 1.0f);
    int waited = 0;
    while (g->transform().position().y == 1.4f && waited < 600) {
      w.frame();
      ++waited;
    }
    EXPECT_NEAR(double(waited) * scale, 120.0, 3 * scale) << "2 s of game time after the hero came";
    EXPECT_TRUE(animOf(g, "Gargule").getBool("Land"));

    std::vector<float> ys = {g->transform().position().y};
    for (int i = 0; i < 5; ++i) {
      w.frame();
      ys.push_back(g->transform().position().y);
    }
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i - 1] - ys[i], 0.05f * scale, 1e-4f);
    engine::Time::setScale(0);
    w.frames(30);
    EXPECT_EQ(g->transform().position().y, ys.back()) << "paused";
    engine::Time::setScale(scale);
    w.frames(int(60 / scale));
    EXPECT_EQ(g->transform().position().y, ground);
    EXPECT_EQ(g->transform().position().z, ground);
    EXPECT_FALSE(animOf(g, "Gargule").getBool("Land"));
    EXPECT_FALSE(g->transform().find("landing")->require<engine::BoxCollider>().enabled()) << "once per sensor";
    engine::destroy(g);
    engine::destroy(hero);
    w.frame();
  }
  engine::Time::setScale(1);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// Only a hero starts the landing: an enemy or a unit-less collider under it changes nothing.
TEST_F(Props, OnlyAHeroBringsTheGargoyleDown) {
  ObjectRef g = make("Animations/Bad/Gargule/Gargule");
  ObjectRef enemy = make("Animations/Bad/Troll/Troll");
  GarguleLand& sensor = g->transform().find("landing")->require<GarguleLand>();
  sensor.onTriggerEnter(enemy);
  sensor.onTriggerEnter(w.engine().createObject("crate"));
  w.frames(200);
  EXPECT_FLOAT_EQ(g->transform().position().y, 1.4f);
  EXPECT_TRUE(sensor.gameObject().require<engine::BoxCollider>().enabled());
}

// ---- the Ghost -------------------------------------------------------------------------------------

// Casters of every sub-type and the player's wall make it visible; it shows with the first and
// hides after the last, one sound each way. An archer and the enemy's wall do nothing.
TEST_F(Props, TheGhostShowsWhileACasterOrThePlayersWallIsNear) {
  ObjectRef ghost = make("Animations/Bad/Ghost/Ghost");
  const float x = ghost->transform().position().x;
  CasterDetect& sensor = ghost->transform().find("detect")->require<CasterDetect>();
  engine::Animator& a = animOf(ghost, "Ghost");
  auto shown = [&] { return a.getBool("Show") && !a.getBool("Hide") && sensor.Detected; };
  auto hidden = [&] { return !a.getBool("Show") && a.getBool("Hide") && !sensor.Detected; };
  w.frames(3);
  EXPECT_EQ(a.stateName().find("Shown"), std::string::npos) << "it enters hidden";

  heroAt("Archer", x - 1.5f);
  w.frames(3);
  EXPECT_FALSE(sensor.Detected) << "an archer does not reveal it";

  ObjectRef shaman = heroAt("Shaman", x - 1.5f);
  w.frames(3);
  EXPECT_TRUE(shown());
  EXPECT_NE(a.stateName().find("Shown"), std::string::npos) << a.stateName();
  ObjectRef priest = heroAt("Priest", x - 1.5f);
  w.frames(3);
  EXPECT_EQ(sensor.detectList.size(), 2u);

  shaman->transform().setPosition({-5, shaman->transform().position().y, 0});
  w.frames(3);
  EXPECT_TRUE(shown()) << "the priest still sees it";
  priest->transform().setPosition({-5, priest->transform().position().y, 0});
  w.frames(3);
  EXPECT_TRUE(hidden());
  EXPECT_EQ(a.stateName().find("Shown"), std::string::npos) << a.stateName();
  EXPECT_EQ(sounds("visible"), 1u);
  EXPECT_EQ(sounds("unvisible"), 1u);

  // At the walls: the player's shows it, the enemy's does not.
  const float y = ghost->transform().position().y;
  ghost->transform().setPosition({-10.3f, y, y});
  w.frames(3);
  EXPECT_TRUE(shown());
  ghost->transform().setPosition({11.4f, y, y});
  w.frames(3);
  EXPECT_TRUE(hidden());
  for (const std::string& f : w.failures()) EXPECT_EQ(f.find("CasterDetect"), std::string::npos) << f;
}

// Hidden it is faint, shown it is whole: what the flags do is its look.
TEST_F(Props, TheHiddenGhostIsFaint) {
  ObjectRef ghost = make("Animations/Bad/Ghost/Ghost");
  engine::Animator& a = animOf(ghost, "Ghost");
  auto veilAlpha = [&] { return ghost->transform().find("Ghost/body/veil")->require<engine::SkinSprite>().color.a; };
  w.frames(2);
  EXPECT_LT(veilAlpha(), 0.3f);
  a.setBool("Show", true);
  w.frames(2);
  EXPECT_GT(veilAlpha(), 0.6f);
}

// ---- the gate --------------------------------------------------------------------------------------

World::Options gateArena() {
  std::map<std::string, std::string> files;
  using nlohmann::json;
  json gate = {
      {"name", "Gate"},
      {"components", json::array({{{"type", "Animator"}, {"controller", "Gate/GateAnim"}}, {{"type", "openDoor"}}})}};
  json sound = {{"name", "oggRightWallOpen"},
                {"components", json::array({{{"type", "AudioSource"}, {"clip", "Gate/creak"}}})}};
  test_arena::writeArenaScenes(files, json::array({gate, sound}));
  files["Resources/manifest.json"] = R"({"sounds": {"Gate/creak": {"length": 0.5}}})";
  files["Resources/Gate/GateAnim.json"] = json({{"kind", "animator"},
                                                {"parameters", json::array({{{"name", "open"}, {"type", "bool"}}})},
                                                {"entry", "Shut"},
                                                {"states", json::array({{{"name", "Shut"}}})}})
                                              .dump();
  World::Options o;
  o.registerGame = registerGame;
  o.files = std::move(files);
  o.scene = "Arena";
  return o;
}

// `open` keeps the gate open that many seconds; a call while it is open sets the seconds left and
// the running countdown goes on, with no second sound.
TEST(Gate, OpensForTheSecondsAskedAndACallWhileOpenResetsTheCount) {
  struct Case {
    int32_t first;
    int again;  // frames after the first call when it is asked again; 0: not
    int32_t second;
    int openFrames;  // how long it stays open from the first call
  } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 60}, {3, 0, 0, 180}, {3, 60, 3, 240}, {3, 60, 1, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    World w(gateArena());
    w.frame();
    openDoor& gate = engine::find("Gate")->require<openDoor>();
    engine::Animator& a = gate.gameObject().require<engine::Animator>();
    gate.open(c.first);
    int open = 0;
    for (int f = 1; f <= 400; ++f) {
      if (a.getBool("open")) open = f;
      w.frame();
      if (f == c.again) gate.open(c.second);
    }
    EXPECT_EQ(open, c.openFrames);
    EXPECT_EQ(w.traceEvents("sound").size(), 1u);
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

}  // namespace
