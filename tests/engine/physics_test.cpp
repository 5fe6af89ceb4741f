#include "engine/physics/physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/internal.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::ObjectRef;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::Vec2;
using engine::Vec3;
using engine::testing::World;
using json = nlohmann::json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

std::vector<std::string>& contactLog() {
  static std::vector<std::string> log;
  return log;
}

// Writes "<receiver> <hook> <other>" for every contact callback; reading the other's name
// fails (a failure line) if the handle is dead.
class Probe : public engine::Component {
 public:
  std::function<void(Probe&, const std::string&)> onContact;
  void onTriggerEnter(ObjectRef o) override { note("triggerEnter", o); }
  void onTriggerExit(ObjectRef o) override { note("triggerExit", o); }
  void onCollisionEnter(ObjectRef o) override { note("collisionEnter", o); }
  void onCollisionExit(ObjectRef o) override { note("collisionExit", o); }

 private:
  void note(const std::string& hook, ObjectRef o) {
    contactLog().push_back(name() + " " + hook + " " + o->name());
    if (onContact) onContact(*this, hook);
  }
};

World::Options withProbe(World::Options o) {
  o.registerGame = [](engine::Registry& r) { r.component<Probe>("Probe"); };
  return o;
}

json box(Vec2 size, bool trigger = false) {
  return {{"type", "BoxCollider"}, {"size", {size.x, size.y}}, {"isTrigger", trigger}};
}
json body(const char* type = "dynamic") { return {{"type", "Rigidbody"}, {"bodyType", type}, {"gravityScale", 0}}; }
// A unit as the battle makes them: sensors only, moved by its object, allowed to sleep.
json sleeper() { return {{"type", "Rigidbody"}, {"gravityScale", 0}, {"allowSleep", true}}; }
json probe() { return {{"type", "Probe"}}; }
json node(const std::string& name, Vec2 at, json components, json children = json::array()) {
  return {{"name", name}, {"position", {at.x, at.y, 0}}, {"components", components}, {"children", children}};
}

// One engine with the probe class; contacts are logged across the whole run.
struct Rig {
  World world;
  explicit Rig(World::Options o = {}) : world(withProbe(std::move(o))) {
    contactLog().clear();
    phys().setGravity({0, 0});
  }
  // No receiver ever failed (a dead `other` would have).
  ~Rig() { EXPECT_THAT(world.failures(), IsEmpty()); }
  engine::Engine& e() { return world.engine(); }
  PhysicsWorld& phys() { return *e().module<PhysicsWorld>(); }
  ObjectRef add(const json& tree, ObjectRef parent = {}) { return e().createFromJson(tree, parent); }
  GameObject& obj(const std::string& name) { return *e().find(name); }
  template <class T>
  T& comp(const std::string& name) {
    return obj(name).require<T>();
  }
  void moveTo(const std::string& name, Vec2 p) { obj(name).transform().setPosition({p.x, p.y, 0}); }
  // Frames until n more steps have run; a step is dispatched before its frame ends.
  void steps(int n) {
    uint64_t target = phys().stepCount() + uint64_t(n);
    for (int guard = 0; phys().stepCount() < target && guard < 1000; ++guard) world.frame();
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(contactLog());
    return out;
  }
};

// ---- contacts --------------------------------------------------------------------------------

struct ContactCase {
  const char* name;
  std::function<void(Rig&)> run;  // asserts inside
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class PhysicsContacts : public ::testing::TestWithParam<ContactCase> {};

TEST_P(PhysicsContacts, Case) {
  Rig rig;
  GetParam().run(rig);
}

// A unit (dynamic, no gravity) and a static trigger; the unit is made first, so it is side A.
void unitAndTrigger(Rig& r, Vec2 unitAt = {0, 0}) {
  r.add(node("U", unitAt, {body(), box({1, 1}), probe()}));
  r.add(node("T", {3, 0}, {box({1, 1}, true), probe()}));
}

// U turns from trigger to solid (or back) while it touches the solid S: the pair goes on, and its
// end keeps the kind of its begin.
void flipWhileTouching(Rig& r, bool trigger, float at, const std::string& kind) {
  r.add(node("U", {0, 0}, {body(), box({1, 1}, trigger), probe()}));
  r.add(node("S", {at, 0}, {box({1, 1}), probe()}));
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("U " + kind + "Enter S", "S " + kind + "Enter U"));
  r.comp<BoxCollider>("U").setTrigger(!trigger);
  r.steps(5);
  EXPECT_THAT(r.take(), IsEmpty());
  r.moveTo("U", {-5, 0});
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("U " + kind + "Exit S", "S " + kind + "Exit U"));
}

void threeTriggers(Rig& r) {
  r.add(node("A", {0, 0}, {box({1, 1}, true), probe()}));
  r.add(node("B", {0.2f, 0.2f}, {box({1, 1}, true), probe()}));
  r.add(node("C", {-0.2f, -0.2f}, {box({1, 1}, true), probe()}));
}

const ContactCase kContactCases[] = {
    {"WalkInAndOut",
     [](Rig& r) {
       // Box2D's polygon skin makes boxes touch 0.02 early: with a gap of 0.99 at 1 m/s, step
       // 49 moves the unit into the trigger, and the begin comes with the next step.
       r.add(node("U", {0, 0}, {body(), box({1, 1}), probe()}));
       r.add(node("T", {1.99f, 0}, {box({1, 1}, true), probe()}));
       r.comp<Rigidbody>("U").setVelocity({1, 0});
       r.steps(49);
       EXPECT_THAT(r.take(), IsEmpty());
       EXPECT_NEAR(r.obj("U").transform().position().x, 0.98f, 1e-4f) << "the body writes its position back";
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("U triggerEnter T", "T triggerEnter U"));
       r.comp<Rigidbody>("U").setVelocity({0, 0});
       r.moveTo("U", {-3, 0});
       EXPECT_THAT(r.take(), IsEmpty()) << "a move shows only at the next step";
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("U triggerExit T", "T triggerExit U"));
       EXPECT_FLOAT_EQ(r.obj("U").transform().position().x, -3);
     }},
    {"SwitchOffWhileTouchingEndsBothSidesAtOnce",
     [](Rig& r) {
       unitAndTrigger(r, {3, 0});
       r.steps(1);
       r.take();
       r.comp<BoxCollider>("U").setEnabled(false);
       EXPECT_THAT(r.take(), ElementsAre("U triggerExit T", "T triggerExit U"));
       EXPECT_FALSE(r.comp<BoxCollider>("U").hasFixture());
       r.comp<BoxCollider>("U").setEnabled(true);
       EXPECT_THAT(r.take(), IsEmpty());
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("U triggerEnter T", "T triggerEnter U"));
     }},
    {"DeactivateWhileTouchingEndsTheActiveSide",
     [](Rig& r) {
       unitAndTrigger(r, {3, 0});
       r.steps(1);
       r.take();
       GameObject& u = r.obj("U");
       u.setActive(false);
       EXPECT_THAT(r.take(), ElementsAre("T triggerExit U"));
       EXPECT_FALSE(u.require<Rigidbody>().hasBody());
       u.setActive(true);
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("U triggerEnter T", "T triggerEnter U"));
     }},
    {"DestroyWhileTouchingEndsSurvivorsOnly",
     [](Rig& r) {
       r.add(node("U", {0, 0}, {body(), box({1, 1}), probe()}));
       r.add(node("T1", {0.5f, 0}, {box({1, 1}, true), probe()}));
       r.add(node("T2", {-0.5f, 0}, {box({1, 1}, true), probe()}));
       r.steps(1);
       r.take();
       ObjectRef u = r.e().find("U");
       r.e().destroy(u);
       EXPECT_THAT(r.take(), IsEmpty()) << "nothing before the sweep";
       r.world.frame();
       // Probe reads the other's name: the destroyed unit is still live while the ends go out.
       EXPECT_THAT(r.take(), ElementsAre("T1 triggerExit U", "T2 triggerExit U"));
       EXPECT_FALSE(u);
       r.steps(3);
       EXPECT_THAT(r.take(), IsEmpty());
     }},
    {"AColliderThatTellsNoOtherIsHeardOnItsOwnSideOnly",
     [](Rig& r) {
       // U's reach (a child without receivers: its unit hears) tells nobody else; Q does not either.
       json reach = box({1, 1}, true);
       reach["tellsOther"] = false;
       json quiet = reach;
       r.add(node("U", {0, 0}, {body(), box({1, 1}, true), probe()}, json::array({node("reach", {2, 0}, {reach})})));
       r.add(node("T", {2, 0.2f}, {box({1, 1}, true), probe()}));
       r.add(node("Q", {2, -0.2f}, {quiet, probe()}));
       r.add(node("W", {0.5f, 0}, {box({1, 1}, true), probe()}));
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("U triggerEnter W", "W triggerEnter U", "U triggerEnter T"))
           << "two that tell no other make nothing";
       BoxCollider& c = r.obj("U").transform().find("reach")->require<BoxCollider>();
       c.setEnabled(false);
       EXPECT_THAT(r.take(), ElementsAre("U triggerExit T"));
       c.setEnabled(true);
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("U triggerEnter T"));
       r.e().destroy(r.e().find("U"));
       r.world.frame();
       EXPECT_THAT(r.take(), ElementsAre("W triggerExit U")) << "the reach's ends have nobody to go to";
       r.steps(2);
       EXPECT_THAT(r.take(), IsEmpty());
     }},
    {"SolidStaticsNeverReport",
     [](Rig& r) {
       r.add(node("S1", {0, 0}, {box({1, 1}), probe()}));
       r.add(node("S2", {0.2f, 0}, {body("static"), box({1, 1}), probe()}));
       r.add(node("S3", {0.4f, 0}, {box({1, 1}, true), probe()}));
       r.steps(3);
       EXPECT_THAT(r.take(), IsEmpty());
     }},
    {"KinematicPairNeverReports",
     [](Rig& r) {
       r.add(node("K1", {0, 0}, {body("kinematic"), box({1, 1}, true), probe()}));
       r.add(node("K2", {0.2f, 0}, {body("kinematic"), box({1, 1}), probe()}));
       r.comp<Rigidbody>("K2").setVelocity({-1, 0});
       r.steps(5);
       EXPECT_THAT(r.take(), IsEmpty());
     }},
    {"MaskedPairNeverReports",
     [](Rig& r) {
       unitAndTrigger(r);
       r.comp<BoxCollider>("U").setFilter(0x0002, 0xFFFF);
       r.comp<BoxCollider>("T").setFilter(0x0001, 0x0001);
       r.moveTo("U", {3, 0});
       r.steps(3);
       EXPECT_THAT(r.take(), IsEmpty());
     }},
    {"ClearingIsTriggerWhileTouchingReportsNothing", [](Rig& r) { flipWhileTouching(r, true, 0.9f, "trigger"); }},
    // Within the skin of each other: touching, with nothing for the solver to push apart.
    {"SettingIsTriggerOnASolidTouchingASolidReportsNothing",
     [](Rig& r) { flipWhileTouching(r, false, 1.01f, "collision"); }},
    {"AFilterThatShutsEndsAPairAtRest",
     [](Rig& r) {
       r.add(node("A", {0, 0}, {sleeper(), box({1, 1}, true), probe()}));
       r.add(node("B", {0.5f, 0}, {sleeper(), box({1, 1}, true), probe()}));
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("A triggerEnter B", "B triggerEnter A"));
       ASSERT_EQ(r.phys().awakeBodyCount(), 0u);
       r.comp<BoxCollider>("B").setFilter(0x0002, 0x0002);  // A's category is 1
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("A triggerExit B", "B triggerExit A"));
       r.comp<BoxCollider>("B").setFilter(0x0001, 0xFFFF);
       r.steps(3);
       EXPECT_THAT(r.take(), IsEmpty()) << "a pair at rest is not looked at until one of it moves";
       r.moveTo("B", {0.4f, 0});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("A triggerEnter B", "B triggerEnter A"));
     }},
    {"ATriggerEdgeMeetsABoxThatCrossesIt",
     [](Rig& r) {
       // Two segments, one collider: one begin while the box is on either, one end after it.
       r.add(node("E", {0, 0},
                  {{{"type", "EdgeCollider"}, {"points", {{0, -2}, {0, 0}, {0, 2}}}, {"isTrigger", true}}, probe()}));
       r.add(node("U", {-2, 1}, {body(), box({1, 1}), probe()}));
       r.steps(1);
       EXPECT_THAT(r.take(), IsEmpty());
       r.moveTo("U", {-0.2f, 1});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("E triggerEnter U", "U triggerEnter E"));
       r.moveTo("U", {0.2f, -0.3f});
       r.steps(1);
       EXPECT_THAT(r.take(), IsEmpty()) << "it touches both segments now";
       r.moveTo("U", {0.3f, -1.5f});
       r.steps(1);
       EXPECT_THAT(r.take(), IsEmpty()) << "the lower segment keeps the touch";
       r.moveTo("U", {2, -1.5f});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("E triggerExit U", "U triggerExit E"));
     }},
    {"AFieldWideTriggerMeetsUnitsAnywhereAlongIt",
     [](Rig& r) {
       // Wider than any unit: such boxes are searched apart from the rest, and move between the
       // two lists as they are resized.
       r.add(node("W", {0, 0}, {box({30, 1}, true), probe()}));
       r.add(node("U", {14, 5}, {body(), box({1, 1}), probe()}));
       r.steps(1);
       r.moveTo("U", {14, 0});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("W triggerEnter U", "U triggerEnter W"));
       r.comp<BoxCollider>("W").setSize({2, 1});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("W triggerExit U", "U triggerExit W"));
       r.comp<BoxCollider>("W").setSize({40, 1});
       r.moveTo("U", {-19, 0});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("W triggerEnter U", "U triggerEnter W"));
     }},
    {"ADestroyedBodyOfThreeCollidersEndsItsPairsInSerialOrder",
     [](Rig& r) {
       // Each collider's ends come in a run of their own; together they go out by serials.
       for (const char* t : {"T0", "T1", "T2"}) r.add(node(t, {0, 0}, {box({1, 1}, true), probe()}));
       r.add(node("U", {0, 0}, {body(), box({1, 1}), probe()},
                  {node("C1", {0, 0}, {box({1, 1}), probe()}), node("C2", {0, 0}, {box({1, 1}), probe()})}));
       r.steps(1);
       r.take();
       r.e().destroy(r.e().find("U"));
       r.world.frame();
       EXPECT_THAT(r.take(), ElementsAre("T0 triggerExit U", "T0 triggerExit C1", "T0 triggerExit C2",
                                         "T1 triggerExit U", "T1 triggerExit C1", "T1 triggerExit C2",
                                         "T2 triggerExit U", "T2 triggerExit C1", "T2 triggerExit C2"));
     }},
    {"ADestroyedBodyAmongManyTriggersEndsThemInSerialOrder",
     [](Rig& r) {
       // Enough ends for the sort a death in a crowd takes, found in an order of places unlike
       // the order the triggers were made in.
       std::vector<std::string> want;
       for (int i = 0; i < 90; ++i) {
         const std::string name = "T" + std::to_string(i);
         r.add(node(name, {float((i * 37) % 90) * 0.1f - 4.5f, 0}, {box({0.5f, 1}, true), probe()}));
         want.push_back(name + " triggerExit U");
       }
       r.add(node("U", {0, 0}, {body(), box({9.8f, 1}), probe()}));
       r.steps(1);
       EXPECT_EQ(r.take().size(), 180u);
       r.e().destroy(r.e().find("U"));
       r.world.frame();
       EXPECT_THAT(r.take(), ElementsAreArray(want));
     }},
    {"ThreeBeginsInOneStepComeSortedBySerial",
     [](Rig& r) {
       // Serials run A < B < C < U; Box2D finds these pairs as B, C, A.
       threeTriggers(r);
       r.add(node("U", {20, 0}, {body(), box({1, 1}), probe()}));
       r.steps(1);
       r.moveTo("U", {0, 0});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("A triggerEnter U", "U triggerEnter A", "B triggerEnter U", "U triggerEnter B",
                                         "C triggerEnter U", "U triggerEnter C"));
     }},
    {"HandlerThatDestroysCreatesAndDisablesDuringDispatch",
     [](Rig& r) {
       threeTriggers(r);
       r.add(node("U", {20, 0}, {body(), box({1, 1}), probe()}));
       r.comp<Probe>("A").onContact = [&r](Probe&, const std::string& hook) {
         if (hook != "triggerEnter") return;
         r.e().destroy(r.e().find("B"));
         r.add(node("D", {0, -0.6f}, {box({1, 1}, true), probe()}));
         r.comp<BoxCollider>("C").setEnabled(false);
       };
       r.steps(1);
       r.moveTo("U", {0, 0});
       r.steps(1);
       // C's end joins the running dispatch; B still takes contacts until the sweep, which
       // ends its pair at the end of the frame; D begins at the next step.
       EXPECT_THAT(r.take(), ElementsAre("A triggerEnter U", "U triggerEnter A", "B triggerEnter U", "U triggerEnter B",
                                         "C triggerEnter U", "U triggerEnter C", "C triggerExit U", "U triggerExit C",
                                         "U triggerExit B"));
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("U triggerEnter D", "D triggerEnter U"));
     }},
    {"ChildColliderReportsToTheChildAndItsUnit",
     [](Rig& r) {
       r.add(node("U", {0, 0}, {body(), probe()}, {node("reach", {1, 0}, {box({1, 1}, true), probe()})}));
       r.add(node("T", {5, 0}, {box({1, 1}), probe()}));
       r.steps(1);
       r.moveTo("U", {4, 0});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("reach triggerEnter T", "U triggerEnter T", "T triggerEnter reach"));
       EXPECT_FALSE(r.e().find("reach")->getComponent<Rigidbody>());
       EXPECT_EQ(r.phys().bodyCount(), 2u) << "the child's fixture sits on its unit's body";
     }},
    {"SensorBodiesAtRestSleepAtOnceAndStillMeet",
     [](Rig& r) {
       r.add(node("A", {0, 0}, {sleeper(), box({1, 1}, true), probe()}));
       r.add(node("B", {3, 0}, {sleeper(), box({1, 1}, true), probe()}));
       r.steps(1);
       EXPECT_EQ(r.phys().awakeBodyCount(), 0u) << "at rest, nothing left to move them";
       // B walks in by small moves of its object, as units do, and back out.
       for (float x = 3; x > 0.5f; x -= 0.25f) {
         r.moveTo("B", {x, 0});
         r.steps(1);
       }
       EXPECT_THAT(r.take(), ElementsAre("A triggerEnter B", "B triggerEnter A"));
       EXPECT_EQ(r.phys().awakeBodyCount(), 0u) << "asleep again between moves";
       r.steps(10);
       EXPECT_THAT(r.take(), IsEmpty()) << "a sleeping pair stays touching";
       r.moveTo("B", {3, 0});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("A triggerExit B", "B triggerExit A"));
     }},
    {"SleepingBodyMeetsStaticsThatComeAndGo",
     [](Rig& r) {
       r.add(node("A", {0, 0}, {sleeper(), box({1, 1}, true), probe()}));
       r.steps(2);
       r.add(node("T", {0.5f, 0}, {box({1, 1}, true), probe()}));
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("A triggerEnter T", "T triggerEnter A"))
           << "a new collider wakes what it overlaps";
       r.steps(2);
       r.moveTo("T", {5, 0});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("A triggerExit T", "T triggerExit A"))
           << "a static leaving wakes what it leaves";
       r.moveTo("T", {0.9f, 0});
       r.steps(3);
       EXPECT_THAT(r.take(), ElementsAre("A triggerEnter T", "T triggerEnter A"));
       r.comp<BoxCollider>("A").setSize({0.1f, 0.1f});
       r.steps(1);
       EXPECT_THAT(r.take(), ElementsAre("A triggerExit T", "T triggerExit A")) << "a resized collider wakes its body";
     }},
    {"FallingOrPushedBodiesKeepBox2DsOwnSleep",
     [](Rig& r) {
       r.add(node("A", {0, 0}, {sleeper(), box({1, 1}), probe()}));  // solid: resting contacts need the solver
       r.add(node("B", {0, 0}, {sleeper(), box({1, 1}, true), probe()}));
       r.comp<Rigidbody>("B").setVelocity({1, 0});
       r.steps(1);
       EXPECT_EQ(r.phys().awakeBodyCount(), 2u);
     }},
    {"EdgeOfManySegmentsBeginsOnce",
     [](Rig& r) {
       r.phys().setGravity({0, -9.81f});
       r.add(node("G", {0, 0}, {{{"type", "EdgeCollider"}, {"points", {{-2, 0}, {0, 0}, {0, 0}, {2, 0}}}}, probe()}));
       r.add(node("U", {0, 1}, {{{"type", "Rigidbody"}}, box({1, 1}), probe()}));
       r.steps(60);
       EXPECT_THAT(r.take(), ElementsAre("G collisionEnter U", "U collisionEnter G"));
       EXPECT_NEAR(r.obj("U").transform().position().y, 0.5f, 0.05f) << "it rests on the edge";
     }},
};

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsContacts, ::testing::ValuesIn(kContactCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the skin ----------------------------------------------------------------------------------

// Box2D gives every polygon a skin of 0.01: two boxes touch while their cores are less than 0.02
// apart, side by side or corner to corner, however they are turned, and far from the origin too.
struct SkinCase {
  const char* name;
  Vec2 at;  // of a 1x1 trigger; a 1x1 unit stands at `origin`
  float turn = 0;
  bool touches;
  Vec2 origin{0, 0};
};

void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.name; }

class PhysicsSkin : public ::testing::TestWithParam<SkinCase> {};

TEST_P(PhysicsSkin, TouchesWithinTwoHundredthsOfAMetre) {
  const SkinCase& c = GetParam();
  Rig r;
  r.add(node("U", c.origin, {body(), box({1, 1}), probe()}));
  json t = node("T", {c.origin.x + c.at.x, c.origin.y + c.at.y}, {box({1, 1}, true), probe()});
  t["rotation"] = c.turn;
  r.add(t);
  r.steps(1);
  if (c.touches) EXPECT_THAT(r.take(), ElementsAre("U triggerEnter T", "T triggerEnter U"));
  else EXPECT_THAT(r.take(), IsEmpty());
}

const float kHalfDiagonal = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsSkin,
    ::testing::Values(SkinCase{"SideBySideJustInside", {1.0195f, 0.3f}, 0, true},
                      SkinCase{"SideBySideJustOutside", {1.0205f, 0.3f}, 0, false},
                      SkinCase{"AboveJustInside", {-0.2f, 1.0195f}, 0, true},
                      SkinCase{"AboveJustOutside", {-0.2f, 1.0205f}, 0, false},
                      SkinCase{"CornersJustInside", {1.0139f, 1.0139f}, 0, true},    // 0.01966 apart
                      SkinCase{"CornersJustOutside", {1.0146f, 1.0146f}, 0, false},  // 0.02065 apart
                      SkinCase{"OverlappingCores", {0.5f, 0.5f}, 0, true},
                      SkinCase{"TurnedCornerJustInside", {0.5f + kHalfDiagonal + 0.019f, 0}, 45, true},
                      SkinCase{"TurnedCornerJustOutside", {0.5f + kHalfDiagonal + 0.021f, 0}, 45, false},
                      SkinCase{"FarOutJustInside", {1.019f, 0}, 0, true, {300, -40}},
                      SkinCase{"FarOutJustOutside", {1.021f, 0}, 0, false, {300, -40}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- run-time edits ----------------------------------------------------------------------------

TEST(PhysicsEdits, SizeChangeShowsAtTheNextStep) {
  Rig r;
  unitAndTrigger(r, {1.5f, 0});
  r.steps(1);
  EXPECT_THAT(r.take(), IsEmpty());
  r.comp<BoxCollider>("U").setSize({2, 1});
  EXPECT_THAT(r.take(), IsEmpty()) << "no events from the edit itself";
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("U triggerEnter T", "T triggerEnter U"));
  r.comp<BoxCollider>("U").setOffset({-1, 0});
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("U triggerExit T", "T triggerExit U"));
}

TEST(PhysicsEdits, ScaleAndChildMovesReshapeTheFixture) {
  Rig r;
  r.add(node("U", {0, 0}, {body(), probe()}, {node("reach", {0, 0}, {box({1, 1}, true), probe()})}));
  r.add(node("T", {3, 0}, {body(), box({1, 1}), probe()}));  // dynamic: it must touch a static later
  r.steps(1);
  r.obj("reach").transform().setLocalScale({6, 1, 1});
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("reach triggerEnter T", "U triggerEnter T", "T triggerEnter reach"));
  r.obj("reach").transform().setLocalScale({1, 1, 1});
  r.obj("reach").transform().setLocalPosition({2.5f, 0, 0});
  r.steps(1);
  EXPECT_THAT(r.take(), IsEmpty()) << "still touching from its new place";
  // Moved out from under its unit, it takes a body of its own: the old pairs end (the unit
  // gets its end too) and begin again from the new body in the same step.
  r.obj("reach").transform().setParent({}, true);
  r.moveTo("U", {-10, 0});
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("reach triggerExit T", "U triggerExit T", "T triggerExit reach",
                                    "reach triggerEnter T", "T triggerEnter reach"));
  EXPECT_EQ(r.phys().bodyCount(), 3u);
  EXPECT_FLOAT_EQ(r.obj("reach").transform().position().x, 2.5f);
  r.moveTo("reach", {-10, 0});
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("reach triggerExit T", "T triggerExit reach"));
}

// Colliders are refreshed only when something they depend on changed: the scale of anything
// above their body, and any transform between them and it (here an object without a collider).
TEST(PhysicsEdits, ChangesAboveTheBodyAndInBetweenReshapeTheFixture) {
  Rig r;
  const json none = json::array();
  r.add(node("Army", {0, 0}, none,
             {node("U", {0, 0}, {body(), probe()},
                   {node("arm", {0, 0}, none, {node("reach", {0, 0}, {box({1, 1}, true), probe()})})})}));
  r.add(node("T", {3, 0}, {body(), box({1, 1}), probe()}));
  r.steps(1);
  EXPECT_THAT(r.take(), IsEmpty());
  r.obj("Army").transform().setLocalScale({6, 1, 1});
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("reach triggerEnter T", "U triggerEnter T", "T triggerEnter reach"));
  r.obj("Army").transform().setLocalScale({1, 1, 1});
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("reach triggerExit T", "U triggerExit T", "T triggerExit reach"));
  r.obj("arm").transform().setLocalPosition({2.5f, 0, 0});
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("reach triggerEnter T", "U triggerEnter T", "T triggerEnter reach"));
  r.steps(3);
  EXPECT_THAT(r.take(), IsEmpty()) << "nothing changed: nothing to report";
}

// ---- forces and steps --------------------------------------------------------------------------

struct ForceCase {
  Vec2 force;
  float mass;
  Vec2 size;
};

void PrintTo(const ForceCase& c, std::ostream* os) {
  *os << "F=(" << c.force.x << "," << c.force.y << ") m=" << c.mass << " size=(" << c.size.x << "," << c.size.y << ")";
}

class PhysicsForces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForces, ActsInExactlyTheNextStep) {
  const ForceCase& c = GetParam();
  Rig r;
  json rb = body();
  rb["mass"] = c.mass;
  r.add(node("U", {0, 0}, {rb, box(c.size)}));
  Rigidbody& u = r.comp<Rigidbody>("U");
  u.addForce(c.force);
  r.steps(1);
  Vec2 expect{c.force.x * 0.02f / c.mass, c.force.y * 0.02f / c.mass};
  EXPECT_NEAR(u.velocity().x, expect.x, 1e-5f);
  EXPECT_NEAR(u.velocity().y, expect.y, 1e-5f);
  r.steps(1);
  EXPECT_NEAR(u.velocity().x, expect.x, 1e-5f) << "the force was cleared after one step";
  EXPECT_NEAR(u.velocity().y, expect.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsForces,
                         ::testing::Values(ForceCase{{10, 0}, 1, {1, 1}}, ForceCase{{3, -6}, 2, {2, 0.5f}},
                                           ForceCase{{0, 5}, 0.25f, {0.1f, 0.1f}}));

TEST(PhysicsSteps, ForceAtTimeScaleZeroWaitsForTheFirstStepAfter) {
  Rig r;
  r.add(node("U", {0, 0}, {body(), box({1, 1})}));
  Rigidbody& u = r.comp<Rigidbody>("U");
  r.steps(1);
  uint64_t before = r.phys().stepCount();
  r.e().setTimeScale(0);
  u.addForce({50, 0});
  r.world.frames(30);
  EXPECT_EQ(r.phys().stepCount(), before) << "no step at time scale 0";
  EXPECT_EQ(u.velocity().x, 0);
  r.e().setTimeScale(1);
  r.steps(1);
  EXPECT_NEAR(u.velocity().x, 1.0f, 1e-5f);
  r.steps(1);
  EXPECT_NEAR(u.velocity().x, 1.0f, 1e-5f);
}

struct StepCase {
  float scale;
  int frames;
  uint64_t steps;
  size_t warnings;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << "x" << c.scale << " for " << c.frames << " frames"; }

class PhysicsStepCount : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsStepCount, FollowsScaledTime) {
  const StepCase& c = GetParam();
  World w;
  w.engine().setTimeScale(c.scale);
  w.frames(c.frames);
  EXPECT_EQ(w.engine().module<PhysicsWorld>()->stepCount(), c.steps);
  EXPECT_EQ(w.logs(engine::LogLevel::warning).size(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsStepCount,
                         ::testing::Values(StepCase{1, 60, 50, 0},     // one second is 50 steps exactly
                                           StepCase{0, 60, 0, 0},      // paused
                                           StepCase{2, 3, 5, 0},       // 100 000 scaled µs
                                           StepCase{100, 1, 16, 1},    // 83 due, 16 run, one warning
                                           StepCase{100, 2, 32, 2}));  // the excess is dropped, not carried

// ---- scene gravity -------------------------------------------------------------------------------

struct GravityCase {
  const char* sceneExtra;  // JSON members added to the scene
  float vy;                // after one step
};
// (Malformed gravity is a content error at start-up, so it never gets this far.)

void PrintTo(const GravityCase& c, std::ostream* os) { *os << "scene {" << c.sceneExtra << "}"; }

class PhysicsGravity : public ::testing::TestWithParam<GravityCase> {};

TEST_P(PhysicsGravity, ComesFromTheScene) {
  const GravityCase& c = GetParam();
  World::Options o;
  std::string unit = R"({"name": "U", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})";
  o.files["build.json"] = R"({"scenes": ["S"]})";
  o.files["Resources/Scenes/S.json"] =
      std::string(R"({"kind": "scene", )") + c.sceneExtra + R"("roots": [)" + unit + "]}";
  o.scene = "S";
  World w(withProbe(o));
  PhysicsWorld& p = *w.engine().module<PhysicsWorld>();
  while (p.stepCount() < 1) w.frame();
  EXPECT_NEAR(w.engine().find("U")->require<Rigidbody>().velocity().y, c.vy, 1e-5f);
  EXPECT_THAT(w.logs(engine::LogLevel::warning), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsGravity,
                         ::testing::Values(GravityCase{R"("gravity": [0, 0], )", 0},
                                           GravityCase{"", -9.81f * 0.02f},  // the default
                                           GravityCase{R"("gravity": [0, -20], )", -20 * 0.02f}));

TEST(PhysicsScenes, UnloadDropsTheEndsOfKeptObjects) {
  World::Options o;
  o.files["build.json"] = R"({"scenes": ["A", "B"]})";
  o.files["Resources/Scenes/A.json"] =
      R"({"kind": "scene", "roots": [{"name": "T", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Probe"}]}]})";
  o.files["Resources/Scenes/B.json"] = R"({"kind": "scene", "roots": []})";
  o.scene = "A";
  Rig r(o);
  ObjectRef u = r.add(node("U", {0, 0}, {body(), box({1, 1}), probe()}));
  r.e().keepAcrossLoads(u);
  r.steps(1);
  EXPECT_THAT(r.take(), ElementsAre("T triggerEnter U", "U triggerEnter T"));
  r.e().loadScene("B");
  r.world.frame();
  EXPECT_THAT(r.take(), IsEmpty());
  EXPECT_TRUE(u->require<BoxCollider>().hasFixture());
  r.steps(2);
  EXPECT_THAT(r.take(), IsEmpty());
}

// ---- bad numbers -------------------------------------------------------------------------------

struct BadCase {
  const char* name;
  json unit;                       // the components of "U", at (0, 0)
  std::function<void(Rig&)> poke;  // after it is made
  const char* warning;             // a part of the expected warning
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class PhysicsBadNumbers : public ::testing::TestWithParam<BadCase> {};

TEST_P(PhysicsBadNumbers, AreRefusedWithAWarning) {
  const BadCase& c = GetParam();
  Rig r;
  r.add(node("U", {0, 0}, c.unit));
  if (c.poke) c.poke(r);
  r.steps(3);
  Vec3 p = r.obj("U").transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "the body never took the bad value";
  auto warnings = r.world.logs(engine::LogLevel::warning);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_THAT(warnings[0], ::testing::HasSubstr(c.warning));
}

const float kNaN = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsBadNumbers,
    ::testing::Values(
        BadCase{"NaNPosition",
                {{{"type", "Rigidbody"}}, box({1, 1})},
                [](Rig& r) {
                  r.moveTo("U", {kNaN, 0});
                },
                "is not finite"},
        BadCase{"FarPosition",
                {{{"type", "Rigidbody"}}, box({1, 1})},
                [](Rig& r) {
                  r.moveTo("U", {0, 1e30f});
                },
                "is not finite"},
        BadCase{"HugeBox", {body(), box({1e30f, 1})}, nullptr, "clamped"},
        BadCase{"ZeroWidthBox", {body(), box({0, 1})}, nullptr, "clamped"},
        BadCase{"NaNSize",
                {body(), box({1, 1})},
                [](Rig& r) {
                  r.comp<BoxCollider>("U").setSize({kNaN, 1});
                },
                "clamped"},
        BadCase{"TinyBoxFarFromItsBody",
                {body(), {{"type", "BoxCollider"}, {"size", {0, 0}}, {"offset", {50, 0}}}},
                nullptr,
                "clamped"},
        BadCase{"ZeroMass", {{{"type", "Rigidbody"}, {"mass", 0}}, box({1, 1})}, nullptr, "mass"},
        BadCase{"NegativeDrag", {{{"type", "Rigidbody"}, {"linearDrag", -1}}, box({1, 1})}, nullptr, "linearDrag"},
        BadCase{"NaNForce",
                {body(), box({1, 1})},
                [](Rig& r) {
                  r.comp<Rigidbody>("U").addForce({kNaN, 0});
                },
                "addForce"},
        BadCase{"EdgeWithOnePoint", {{{"type", "EdgeCollider"}, {"points", {{0, 0}}}}}, nullptr, "missing shape"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- the pair table ----------------------------------------------------------------------------

// Collider pairs are counted in an open-addressing table: removals shift entries back, so a key
// lost or duplicated there would leave a pair touching for ever or end it twice.
TEST(PhysicsPairTable, KeepsEveryCountThroughGrowthAndRemovals) {
  engine::physics_detail::PairTable table;
  std::map<std::pair<uint64_t, uint64_t>, int> expected;
  std::mt19937_64 rng(5);
  for (int i = 0; i < 40000; ++i) {
    const uint64_t low = rng() % 400 + 1, high = low + rng() % 400 + 1;
    if (rng() % 3 == 0) {
      table.erase({low, high});
      expected.erase({low, high});
    } else {
      ++table.get({low, high}).count;
      ++expected[{low, high}];
    }
  }
  EXPECT_EQ(table.size(), expected.size());
  for (const auto& [key, count] : expected) {
    const auto* state = table.find({key.first, key.second});
    ASSERT_NE(state, nullptr) << key.first << "-" << key.second;
    EXPECT_EQ(state->count, count);
  }
  for (uint64_t low = 1; low <= 400; ++low)
    for (uint64_t high = low + 1; high <= low + 400; high += 37)
      if (!expected.count({low, high})) {
        EXPECT_EQ(table.find({low, high}), nullptr) << low << "-" << high;
      }
}

// ---- a crowd's kept pairs ----------------------------------------------------------------------

namespace {

// Counts enters less exits per (receiver, other) by object name.
std::map<std::pair<std::string, std::string>, int>& touchCounts() {
  static std::map<std::pair<std::string, std::string>, int> counts;
  return counts;
}

class Tally : public engine::Component {
 public:
  void onTriggerEnter(ObjectRef o) override { ++touchCounts()[{name(), o->name()}]; }
  void onTriggerExit(ObjectRef o) override {
    if (--touchCounts()[{name(), o->name()}] == 0) touchCounts().erase({name(), o->name()});
  }
};

// One box of the crowd as the engine builds it: its shape in its body's frame, on that body.
struct CrowdBox {
  std::string object, body;  // names of its object and of its body's object
  int unit = 0;
  b2PolygonShape shape;
  b2Transform at;
  uint16_t category = 0, mask = 0;
};

}  // namespace

// Units walking through each other in one band, as a battle's crowd does: most steps a few move by
// a walking step, some jump past the margin of their fat box, some change their reach's size or
// filter. After every step the touching pairs the engine reports are those a fresh overlap test
// of every pair finds at the poses the step started from: kept pairs, settled pairs and the fat
// boxes never keep a stale answer.
// A death's ends are put in their partners' order by bytes of the serial: serials past a byte
// or two, shapes of one collider (one serial, several ids), and lists too short for it.
TEST(PhysicsCrowd, EndsAreSortedBySerialThenId) {
  using engine::physics_detail::Ending;
  struct Case {
    const char* what;
    std::size_t count;
    uint64_t serials;  // drawn below this
    uint64_t ids;
  } cases[] = {
      {"short", 20, 1000, 1 << 20},
      {"serials of one byte", 300, 200, 1 << 20},
      {"serials of three bytes, one of them past", 500, 1u << 24, 1 << 20},
      {"serials far apart", 400, uint64_t(1) << 62, 1 << 20},
      {"few serials, many shapes each", 300, 5, 300},
  };
  std::mt19937_64 rng(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Ending> v, scratch;
    for (std::size_t i = 0; i < c.count; ++i) v.push_back({rng() % c.serials, rng() % c.ids, nullptr});
    std::vector<Ending> want = v;
    const auto before = [](const Ending& a, const Ending& b) {
      return a.serial != b.serial ? a.serial < b.serial : a.id < b.id;
    };
    std::stable_sort(want.begin(), want.end(), before);
    engine::physics_detail::sortEndings(v, scratch);
    ASSERT_EQ(v.size(), want.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i].serial, want[i].serial) << i;
      EXPECT_EQ(v[i].id, want[i].id) << i;
    }
  }
}

TEST(PhysicsCrowd, KeptPairsMatchAFreshTestEveryStep) {
  World::Options o;
  o.registerGame = [](engine::Registry& r) { r.component<Tally>("Tally"); };
  World w(o);
  engine::Engine& e = w.engine();
  PhysicsWorld& phys = *e.module<PhysicsWorld>();
  phys.setGravity({0, 0});
  touchCounts().clear();

  constexpr int kUnits = 40;
  std::mt19937 rng(11);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  std::vector<ObjectRef> units;
  for (int i = 0; i < kUnits; ++i) {
    const float face = i % 2 ? -1.0f : 1.0f;
    json reach = {
        {"name", "R" + std::to_string(i)},
        {"components",
         {{{"type", "BoxCollider"}, {"size", {2.5, 0.8}}, {"offset", {face, 0}}, {"isTrigger", true}, {"category", 8}},
          {{"type", "Tally"}}}}};
    json unit = node("U" + std::to_string(i), {uniform(-4, 4), i % 3 * 0.05f},
                     {sleeper(),
                      {{"type", "BoxCollider"}, {"size", {0.5, 1.0}}, {"isTrigger", true}, {"category", 4}},
                      {{"type", "Tally"}}},
                     json::array({reach}));
    units.push_back(e.createFromJson(unit));
  }

  auto expected = [&] {
    std::vector<CrowdBox> boxes;
    for (int i = 0; i < kUnits; ++i) {
      GameObject& u = *units[std::size_t(i)];
      const Vec3 p = u.transform().position();
      const b2Transform at(b2Vec2(p.x, p.y), b2Rot(0));
      for (GameObject* g : {&u, &u.transform().child(0)}) {
        const auto& c = g->require<BoxCollider>();
        CrowdBox b;
        b.object = g->name();
        b.body = u.name();
        b.unit = i;
        const Vec3 local = g == &u ? Vec3{0, 0, 0} : g->transform().localPosition();
        b.shape.SetAsBox(std::fabs(c.size.x) * 0.5f, std::fabs(c.size.y) * 0.5f,
                         b2Vec2(local.x + c.offset.x, local.y + c.offset.y), 0);
        b.at = at;
        b.category = uint16_t(c.category);
        b.mask = uint16_t(c.mask);
        boxes.push_back(b);
      }
    }
    std::map<std::pair<std::string, std::string>, int> counts;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const CrowdBox& a = boxes[i];
        const CrowdBox& b = boxes[j];
        if (a.unit == b.unit || !(a.mask & b.category) || !(b.mask & a.category)) continue;
        if (!b2TestOverlap(&a.shape, 0, &b.shape, 0, a.at, b.at)) continue;
        for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
          ++counts[{self->object, other->object}];
          if (self->body != self->object) ++counts[{self->body, other->object}];
        }
      }
    return counts;
  };

  int checked = 0;
  for (int step = 0; step < 400; ++step) {
    for (int i = 0; i < kUnits; ++i) {
      GameObject& u = *units[std::size_t(i)];
      const float roll = uniform(0, 1);
      Vec3 p = u.transform().position();
      if (roll < 0.3f) p.x += (i % 2 ? -1.0f : 1.0f) * 0.0075f;  // a walking step
      else if (roll < 0.35f) p.x += uniform(-0.6f, 0.6f);        // past the fat box's margin
      if (p.x > 4.5f || p.x < -4.5f) p.x = uniform(-4, 4);
      if (roll >= 0.35f && roll < 0.37f) {
        auto& reach = u.transform().child(0).require<BoxCollider>();
        reach.setSize({reach.size.x > 2.7f ? 2.5f : 3.0f, 0.8f});
      } else if (roll >= 0.37f && roll < 0.39f) {
        // A filter that shuts or opens, with a step so that the unit moves (at rest nothing begins).
        auto& reach = u.transform().child(0).require<BoxCollider>();
        reach.setFilter(8, reach.mask == 0xFFFF ? 0xFFFF & ~4 : 0xFFFF);
        p.x += 0.0075f;
      }
      u.transform().setPosition(p);
    }
    const auto want = expected();
    uint64_t before = phys.stepCount();
    while (phys.stepCount() == before) w.frame();
    ASSERT_EQ(touchCounts(), want) << "step " << step;
    checked += int(want.size());
  }
  EXPECT_GT(checked, 400 * 40);  // the crowd kept touching throughout
  EXPECT_THAT(w.failures(), IsEmpty());
}
