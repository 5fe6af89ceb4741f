// Core costs: the frame loop under load, a broadcast down a tree, a template copy.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/content/resources.h"
#include "engine/routine/scheduler.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

class Sleeper : public Component {
 public:
  int updates = 0;
  void update() override { ++updates; }
  // The endless loop starts a new wait whenever one ends, so the number of live routines holds
  // steady during the measurement.
  Routine sleep() {
    for (;;) co_await wait(1000.0f);
  }
};

class Receiver : public Component {
 public:
  int hits = 0;
  void hit(int n) { hits += n; }
};

// One plain value and one reference, so a template copy has to handle both kinds of field.
class Part : public Component {
 public:
  int32_t power = 0;
  ObjectRef link;
};

// The names must match their users below: "hit" in the broadcast, "Part", "power" and "link" in
// the template text.
void registerBench(Registry& r) {
  r.component<Sleeper>("Sleeper");
  r.component<Receiver>("Receiver").handler("hit", &Receiver::hit);
  r.component<Part>("Part").field("power", &Part::power).field("link", &Part::link);
}

// Prefix and number; built by appending (GCC 12 warns falsely on "text" + std::string temporaries).
std::string numbered(const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); }

testing::World::Options benchWorld() {
  testing::World::Options o;
  o.registerGame = registerBench;
  return o;
}

// 1,000 updating objects hosting 10,000 routines that wait all the while.
void BM_FrameLoop1000Objects10000WaitingRoutines(benchmark::State& state) {
  testing::World w(benchWorld());
  for (int i = 0; i < 1000; ++i) {
    ObjectRef o = createObject(numbered("Unit", i));
    Sleeper& s = o->addComponent<Sleeper>();
    for (int k = 0; k < 10; ++k) s.startRoutine(s.sleep());
  }
  // Kept outside the timed loop so that the one-time start work does not count as frame cost.
  w.frame();  // every Start runs here
  for (auto _ : state) w.frame();
  // Should read 10000, from 1000 objects with 10 routines each; a lower figure means routines
  // ended early.
  state.counters["routines"] = double(w.engine().routines().liveCount());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameLoop1000Objects10000WaitingRoutines)->Unit(benchmark::kMicrosecond);

// A root, 9 children and 90 grandchildren, one receiver each.
void BM_Broadcast100ObjectTree(benchmark::State& state) {
  testing::World w(benchWorld());
  ObjectRef root = createObject("Root");
  root->addComponent<Receiver>();
  for (int i = 0; i < 9; ++i) {
    ObjectRef c = createObject(numbered("C", i), root);
    c->addComponent<Receiver>();
    for (int k = 0; k < 10; ++k) createObject(numbered("G", k), c)->addComponent<Receiver>();
  }
  for (auto _ : state) broadcast(root, "hit", 1);
  // One broadcast reaches 1 + 9 + 90 = 100 receivers, so the rate is per receiver, not per
  // broadcast.
  state.SetItemsProcessed(state.iterations() * 100);
  // Each broadcast adds 1 at the root, so this equals the number of iterations and shows that the
  // handler really ran.
  state.counters["hitsAtRoot"] = double(root->require<Receiver>().hits);
}
BENCHMARK(BM_Broadcast100ObjectTree)->Unit(benchmark::kMicrosecond);

// A unit of 30 objects (3 limbs of 8 segments, 2 loose parts), each with a field and a reference.
std::string part(const std::string& name, const std::string& link, const std::string& children) {
  // The arguments go into the JSON unescaped, so names and links must hold no quotes or
  // backslashes; children is a ready comma-separated list, or empty for a leaf.
  std::string s = R"({"name": ")";
  s.append(name).append(R"(", "position": [0.1, 0.2, 0], "components": [{"type": "Part", "power": 3, "link": ")");
  s.append(link).append(R"("}], "children": [)").append(children).append("]}");
  return s;
}

// The count is 1 root + 3 limbs + 3 * 8 segments + 2 loose parts = 30. Segment names repeat in
// each limb, which is why the Health part links by the path Limb0/Seg0.
std::string unitTemplate() {
  std::string limbs;
  for (int l = 0; l < 3; ++l) {
    std::string segs;
    for (int k = 0; k < 8; ++k) {
      // The comma goes before each element but the first, as JSON allows none at the end.
      if (k) segs.append(",");
      segs.append(part(numbered("Seg", k), numbered("Limb", l), ""));
    }
    if (l) limbs.append(",");
    limbs.append(part(numbered("Limb", l), "", segs));
  }
  limbs.append(",").append(part("Shadow", "", "")).append(",").append(part("Health", "Limb0/Seg0", ""));
  std::string t = R"({"kind": "template", "root": )";
  return t.append(part("Unit", "Health", limbs)).append("}");
}

void BM_TemplateCopy30Objects(benchmark::State& state) {
  testing::World::Options o = benchWorld();
  o.files["build.json"] = R"({"scenes": []})";
  o.files["Resources/Units/Unit.json"] = unitTemplate();
  testing::World w(o);
  TemplateRef t = w.engine().resources().loadTemplate("Units/Unit");
  int n = 0;
  for (auto _ : state) {
    destroy(create(t));
    // Destroyed copies stay until a frame sweeps them. Sweeping after every 64 copies, with the
    // clock stopped, limits the pile to 64 * 30 = 1920 objects and keeps the sweep out of the
    // figure.
    if (++n % 64 == 0) {
      state.PauseTiming();
      w.frame();  // sweep the copies
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  // A fixed number, not measured: change it together with the shape built in unitTemplate.
  state.counters["objectsPerCopy"] = 30;
}
BENCHMARK(BM_TemplateCopy30Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
