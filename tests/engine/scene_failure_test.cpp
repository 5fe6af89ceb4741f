// Failure lines: what a none handle or resource names, and a failure repeated every frame by one
// component logged once per cause.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

// Checks the text of failure messages by using handles that point at nothing and comparing what
// the exception or the log says. The world holds two Spawner objects: S has its fields set to null
// in the scene data, while T leaves them out and so gets a different message. One test uses the
// handles directly and catches the exception; the other lets it escape from update into the engine
// and checks what is logged.
struct Wave {
  TemplateRef pref;
  std::vector<TemplateRef> extra;
};

class Spawner : public Component {
 public:
  Wave level3;
  ObjectRef target;
  TemplateRef single;
  std::string fails = "";  // what update throws each frame; "" throws nothing
  void update() override {
    if (!fails.empty()) throw MissingReference(fails);
  }
};

testing::World::Options spawnerWorld() {
  return testing::World::oneScene(R"([
      {"name": "S", "components": [{"type": "Spawner", "level3": {"pref": null, "extra": [null]}, "target": null,
                                    "single": null}]},
      {"name": "T", "components": [{"type": "Spawner"}]}])",
                                  [](Registry& r) {
                                    // The names registered here form the path in a message: class,
                                    // field, record field and list index, as in
                                    // Spawner.level3.extra[0].
                                    r.record<Wave>("Wave").field("pref", &Wave::pref).field("extra", &Wave::extra);
                                    r.component<Spawner>("Spawner")
                                        .field("level3", &Spawner::level3)
                                        .field("target", &Spawner::target)
                                        .field("single", &Spawner::single);
                                  });
}

// Returns "" when nothing is thrown, which matches no expected line. Other exception types pass
// through and fail the test.
std::string failureOf(const std::function<void()>& use) {
  try {
    use();
  } catch (const MissingReference& e) {
    return e.what();
  }
  return "";
}

TEST(CoreFailure, NoneNamesWhatIsMissing) {
  testing::World w(spawnerWorld());
  Spawner& s = find("S")->require<Spawner>();
  Spawner& t = find("T")->require<Spawner>();
  ObjectRef gone = createObject("Gone");
  destroy(gone);
  // The destroy takes effect during this frame; the handle then reports a destroyed object.
  w.frame();
  struct Case {
    // Wrapped in a lambda so that the throw happens inside failureOf and not while the table is
    // built.
    std::function<void()> use;
    std::string line;
  } cases[] = {
      {[&] { s.level3.pref.get(); }, "resource Spawner.level3.pref is none: null in the data"},
      {[&] { s.level3.extra.at(0).get(); }, "resource Spawner.level3.extra[0] is none: null in the data"},
      {[&] { create(s.single); }, "resource Spawner.single is none: null in the data"},
      {[&] { s.target->name(); }, "object reference is none: Spawner.target is null in the data"},
      {[&] { t.target->name(); }, "object reference is none"},  // never set
      {[&] { find("theme")->name(); }, R"(object reference is none: no active object "theme")"},
      {[&] { findWithTag("Boss")->name(); }, R"(object reference is none: no active object tagged "Boss")"},
      {[&] { gone->name(); }, "object reference is none: its object was destroyed"},
      {[&] { Engine::current().resources().loadTemplate("Units/Nope").get(); }, R"(resource "Units/Nope" is none)"},
      {[&] { ObjectRef()->name(); }, "object reference is none"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.use), c.line);
}

TEST(CoreFailure, RepeatedFailureIsLoggedOncePerCause) {
  testing::World w(spawnerWorld());
  Spawner& s = find("S")->require<Spawner>();
  s.fails = "no wall";
  w.frames(300);
  s.fails = "no gate";
  // S's update is still called after 300 failures, and the changed text counts as a new cause.
  w.frames(300);
  find("T")->require<Spawner>().fails = "no wall";
  // S goes on throwing "no gate" here without a new line. T gets its own line for a text S has
  // already used, so causes are kept apart by component.
  w.frames(3);
  const std::vector<std::string> expected{
      R"(failure in update Spawner.update on "S": MissingReference: no wall)",
      R"(failure in update Spawner.update on "S": MissingReference: no gate)",
      R"(failure in update Spawner.update on "T": MissingReference: no wall)",
  };
  EXPECT_EQ(w.failures(), expected);
  // The trace has one event per logged line, not per throw: S and T have thrown 606 times by now.
  EXPECT_EQ(w.traceEvents("failure").size(), 3u);
}

}  // namespace
}  // namespace engine
