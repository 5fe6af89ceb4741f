// One physics step with units walking through each other in lanes, each with a body sensor
// and a reach sensor on a child, as in a battle.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"

namespace {

int64_t g_contacts = 0;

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

void BM_PhysicsStepUnitsCrossing(benchmark::State& state) {
  const int units = int(state.range(0));
  engine::testing::World::Options o;
  o.registerGame = [](engine::Registry& r) { r.component<ContactCounter>("ContactCounter"); };
  engine::testing::World w(o);
  engine::Engine& e = w.engine();
  engine::PhysicsWorld& phys = *e.module<engine::PhysicsWorld>();
  phys.setGravity({0, 0});

  // Half walk right from the left, half left from the right, over eight lanes.
  constexpr float kHalfField = 12;
  std::vector<engine::Rigidbody*> bodies;
  std::srand(7);
  for (int i = 0; i < units; ++i) {
    bool right = i % 2 == 0;
    float x = (right ? -kHalfField : kHalfField) + float(std::rand() % 1000) / 1000.0f * kHalfField * (right ? 1 : -1);
    float y = float(i % 8) * 1.2f;
    engine::ObjectRef u = e.createFromJson(unit(i, x, y));
    auto& rb = u->require<engine::Rigidbody>();
    rb.setVelocity({right ? 1.5f : -1.5f, 0});
    bodies.push_back(&rb);
  }
  g_contacts = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    phys.step();
    ++steps;
    // Turn back at the field's ends so that the crossing goes on for as long as it runs.
    for (engine::Rigidbody* rb : bodies) {
      float x = rb->transform().position().x;
      engine::Vec2 v = rb->velocity();
      if ((x > kHalfField && v.x > 0) || (x < -kHalfField && v.x < 0)) rb->setVelocity({-v.x, 0});
    }
  }
  state.counters["units"] = units;
  state.counters["bodies"] = double(phys.bodyCount());
  state.counters["contactCallsPerStep"] = steps ? double(g_contacts) / double(steps) : 0;
}

BENCHMARK(BM_PhysicsStepUnitsCrossing)->Arg(160)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
