// One physics step with units walking through each other in lanes, each with a body sensor
// and a reach sensor on a child, as in a battle; and the same bodies on Box2D alone, the floor
// the engine's step is measured against. Each run is a fixed number of steps from the same start,
// so both halves make the same contacts (contactsPerStep shows it): the crowd's contacts grow as
// it mixes, and runs of different lengths would not compare.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"

namespace {

constexpr int kSteps = 1000;

int64_t g_contacts = 0;

// On each unit: an event reaches both units' counters, once each (the reach collider's object has
// none, and reports to its unit's).
class ContactCounter : public engine::Component {
 public:
  void onTriggerEnter(engine::ObjectRef) override { ++g_contacts; }
  void onTriggerExit(engine::ObjectRef) override { ++g_contacts; }
};

nlohmann::json unit(int i, float x, float y) {
  using nlohmann::json;
  json reach = {{"name", "reach"},
                {"position", {0, 0, 0}},
                {"components", {{{"type", "BoxCollider"}, {"size", {2.5, 0.8}}, {"isTrigger", true}}}}};
  return {{"name", "Unit" + std::to_string(i)},
          {"position", {x, y, 0}},
          {"components",
           {{{"type", "Rigidbody"}, {"gravityScale", 0}, {"fixedRotation", true}},
            {{"type", "BoxCollider"}, {"size", {0.6, 1.0}}, {"isTrigger", true}},
            {{"type", "ContactCounter"}}}},
          {"children", {reach}}};
}

// Half walk right from the left, half left from the right, over eight lanes.
constexpr float kHalfField = 12;
struct Placement {
  float x, y, vx;
};
std::vector<Placement> layout(int units) {
  std::vector<Placement> out;
  std::srand(7);
  for (int i = 0; i < units; ++i) {
    bool right = i % 2 == 0;
    float x = (right ? -kHalfField : kHalfField) + float(std::rand() % 1000) / 1000.0f * kHalfField * (right ? 1 : -1);
    out.push_back({x, float(i % 8) * 1.2f, right ? 1.5f : -1.5f});
  }
  return out;
}

// Turn back at the field's ends so that the crossing goes on for as long as it runs.
template <class GetX, class GetV, class SetV>
void turnBack(GetX x, GetV v, SetV set) {
  float vx = v();
  if ((x() > kHalfField && vx > 0) || (x() < -kHalfField && vx < 0)) set(-vx);
}

void BM_PhysicsStepUnitsCrossing(benchmark::State& state) {
  const int units = int(state.range(0));
  engine::testing::World::Options o;
  o.registerGame = [](engine::Registry& r) { r.component<ContactCounter>("ContactCounter"); };
  engine::testing::World w(o);
  engine::Engine& e = w.engine();
  engine::PhysicsWorld& phys = *e.module<engine::PhysicsWorld>();
  phys.setGravity({0, 0});

  std::vector<engine::Rigidbody*> bodies;
  int i = 0;
  for (const Placement& p : layout(units)) {
    engine::ObjectRef u = e.createFromJson(unit(i++, p.x, p.y));
    auto& rb = u->require<engine::Rigidbody>();
    rb.setVelocity({p.vx, 0});
    bodies.push_back(&rb);
  }
  g_contacts = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    phys.step();
    ++steps;
    for (engine::Rigidbody* rb : bodies)
      turnBack([&] { return rb->transform().position().x; }, [&] { return rb->velocity().x; },
               [&](float vx) {
                 rb->setVelocity({vx, 0});
               });
  }
  state.counters["units"] = units;
  state.counters["bodies"] = double(phys.bodyCount());
  state.counters["contactsPerStep"] = steps ? double(g_contacts) / 2.0 / double(steps) : 0;
}

BENCHMARK(BM_PhysicsStepUnitsCrossing)->Arg(160)->Arg(300)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// The same bodies and sensors on Box2D alone: one body per unit with its body box and its reach
// box, a listener that only counts, and the same step. The second argument 0 leaves the reach
// boxes out: what the wide reach sensors cost the pair finding.
class CountingListener : public b2ContactListener {
 public:
  void BeginContact(b2Contact*) override { ++g_contacts; }
  void EndContact(b2Contact*) override { ++g_contacts; }
};

void BM_RawBox2dUnitsCrossing(benchmark::State& state) {
  const int units = int(state.range(0));
  b2World world(b2Vec2(0, 0));
  CountingListener listener;
  world.SetContactListener(&listener);
  std::vector<b2Body*> bodies;
  for (const Placement& p : layout(units)) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(p.x, p.y);
    bd.fixedRotation = true;
    bd.gravityScale = 0;
    bd.allowSleep = false;
    bd.linearVelocity.Set(p.vx, 0);
    b2Body* b = world.CreateBody(&bd);
    b2PolygonShape box;
    b2FixtureDef fd;
    fd.shape = &box;
    fd.isSensor = true;
    box.SetAsBox(0.3f, 0.5f);
    b->CreateFixture(&fd);
    if (state.range(1)) {
      box.SetAsBox(1.25f, 0.4f);
      b->CreateFixture(&fd);
    }
    bodies.push_back(b);
  }
  g_contacts = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    world.Step(0.02f, 8, 3);
    ++steps;
    for (b2Body* b : bodies)
      turnBack([&] { return b->GetPosition().x; }, [&] { return b->GetLinearVelocity().x; },
               [&](float vx) { b->SetLinearVelocity(b2Vec2(vx, 0)); });
  }
  state.counters["units"] = units;
  state.counters["bodies"] = double(world.GetBodyCount());
  state.counters["contactsPerStep"] = steps ? double(g_contacts) / double(steps) : 0;
}

BENCHMARK(BM_RawBox2dUnitsCrossing)
    ->Args({160, 1})
    ->Args({300, 1})
    ->Args({300, 0})
    ->Iterations(kSteps)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
