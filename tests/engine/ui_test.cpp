// Interface: hit testing, clicks and listeners, rect layout across re-parenting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"

using engine::ObjectRef;
using engine::Vec2;
using engine::testing::World;

namespace {

// A canvas 1280x720 with: "Back" (a button, full left half), "Panel" on top of its left quarter
// (an image without a button: it blocks), "Front" (a button inside the panel area's right part).
const char* kScene = R"({"kind": "scene", "roots": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [0.25, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image"}]},
    {"name": "Front", "rect": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "Text", "raycastTarget": true}]}]},
    {"name": "Small", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [100, 50],
                               "anchoredPosition": [-200, 100]}, "components": [{"type": "Image"}]}
  ]},
  {"name": "Other", "components": [{"type": "Canvas", "referenceHeight": 360}], "children": [
    {"name": "Holder", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 100],
                                "anchoredPosition": [40, -20]}, "scale": [2, 2, 1]}
  ]}
]})";

struct Counter : engine::Component {};

World::Options options() {
  World::Options o;
  o.files = {{"build.json", R"({"scenes": ["UI"]})"}, {"Resources/Scenes/UI.json", kScene}};
  o.scene = "UI";
  return o;
}

engine::Button& button(const std::string& name) { return engine::find(name)->require<engine::Button>(); }

}  // namespace

TEST(UiClicks, OnlyTheTopmostTargetTakesTheTapAndPanelsBlock) {
  World w(options());
  int back = 0, front = 0;
  button("Back").addListener([&] { ++back; });
  button("Front").addListener([&] { ++front; });
  struct Case {
    Vec2 at;
    int back, front;
  } cases[] = {
      {{100, 360}, 0, 0},  // the panel over "Back" swallows the tap
      {{500, 360}, 1, 0},  // "Back" where nothing covers it
      {{900, 360}, 1, 1},  // the label is a target; the press goes to its parent's button
  };
  for (auto& c : cases) {
    w.tapAt(c.at);
    EXPECT_EQ(back, c.back) << c.at.x;
    EXPECT_EQ(front, c.front) << c.at.x;
  }
  // Scaled to nothing (a hidden arrow): no longer hit, not even on its pivot.
  engine::find("Front")->transform().setLocalScale({0, 0, 1});
  w.tapAt({960, 360});
  EXPECT_EQ(front, 1);
}

TEST(UiClicks, OneClickAFrameAndNoneForDeadButtons) {
  World w(options());
  int front = 0;
  button("Front").addListener([&] { ++front; });
  auto& in = w.engine().input();
  for (int i = 0; i < 2; ++i) {
    in.push({engine::PointerEvent::press, {900, 360}});
    in.push({engine::PointerEvent::release, {900, 360}});
  }
  w.frame();
  EXPECT_EQ(front, 1);

  button("Front").setEnabled(false);
  w.tapAt({900, 360});
  EXPECT_EQ(front, 1);
  button("Front").setEnabled(true);
  engine::destroy(engine::find("Front"));
  in.push({engine::PointerEvent::press, {900, 360}});
  in.push({engine::PointerEvent::release, {900, 360}});
  w.frame();  // pending destroy until the end of this frame: no click
  EXPECT_EQ(front, 1);
  EXPECT_EQ(w.traceEvents("click").size(), 1u);
}

TEST(UiClicks, ListenersRunOverASnapshotAndDeadOwnersAreSkipped) {
  World w(options());
  engine::Button& b = button("Front");
  std::vector<std::string> calls;
  b.addListener([&] {
    calls.push_back("first");
    button("Front").removeAllListeners();
    button("Front").addListener([&] { calls.push_back("new"); });
  });
  b.addListener([&] { calls.push_back("second"); });
  ObjectRef owner = engine::createObject("Owner");
  auto& c = owner->addComponent<engine::Canvas>();  // any component will do as an owner
  b.addListener(c.ref<engine::Component>(), [&] { calls.push_back("owned"); });
  engine::destroy(owner);
  w.frame();
  w.tapAt({900, 360});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));  // the owner died before the click
  w.tapAt({900, 360});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "new"}));
}

TEST(UiLayout, ReparentingKeepsTheOnScreenRectWhenAsked) {
  World w(options());
  auto* ui = w.engine().module<engine::UiSystem>();
  ObjectRef small = engine::find("Small");
  auto before = ui->screenRect(*small);
  ASSERT_TRUE(before);
  EXPECT_FLOAT_EQ(before->w, 100);
  EXPECT_FLOAT_EQ(before->x, 640 - 200 - 50);

  // Into a canvas scaled x2 and under a holder scaled x2: the rect on screen stays put.
  small->transform().setParent(engine::find("Holder"), true);
  auto after = ui->screenRect(*small);
  ASSERT_TRUE(after);
  EXPECT_NEAR(after->x, before->x, 0.01);
  EXPECT_NEAR(after->y, before->y, 0.01);
  EXPECT_NEAR(after->w, before->w, 0.01);
  EXPECT_NEAR(after->h, before->h, 0.01);

  // keepWorld false keeps the local values instead: the holder's scale now shows.
  small->transform().setParent(engine::find("Canvas"), true);
  engine::RectData kept = small->transform().rect();
  small->transform().setParent(engine::find("Holder"), false);
  EXPECT_EQ(small->transform().rect().sizeDelta, kept.sizeDelta);
  EXPECT_NEAR(ui->screenRect(*small)->w, 100 * 2 * 2, 0.01);
}

TEST(UiLayout, AReferenceWidthScalesNarrowScreensByTheirWidth) {
  const char* scene = R"({"kind": "scene", "roots": [
    {"name": "Tall", "components": [{"type": "Canvas", "referenceHeight": 720}]},
    {"name": "Both", "components": [{"type": "Canvas", "referenceHeight": 720, "referenceWidth": 1280}]}]})";
  struct Case {
    int w, h;
    float tall, both;
  } cases[] = {
      {1280, 720, 1, 1},                  // the layout's own screen
      {2400, 1080, 1.5f, 1.5f},           // wider: the height decides, as before
      {1600, 1200, 1200.f / 720, 1.25f},  // 4:3: 1280 units across must still fit
      {1080, 1920, 1920.f / 720, 1080.f / 1280},
  };
  for (const Case& c : cases) {
    World::Options o;
    o.files = {{"build.json", R"({"scenes": ["UI"]})"}, {"Resources/Scenes/UI.json", scene}};
    o.scene = "UI";
    o.width = c.w;
    o.height = c.h;
    World w(o);
    EXPECT_FLOAT_EQ(engine::find("Tall")->require<engine::Canvas>().scaleFactor(), c.tall) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(engine::find("Both")->require<engine::Canvas>().scaleFactor(), c.both) << c.w << "x" << c.h;
  }
}

// The canvases are kept as they are attached rather than found by a walk: the order must still
// follow sort order, then hierarchy order, through canvases made, moved, hidden and destroyed.
TEST(UiLayout, DrawOrderFollowsCanvasesAsTheyComeMoveAndGo) {
  World w(options());
  engine::Engine& e = w.engine();
  engine::UiSystem& ui = *e.module<engine::UiSystem>();
  auto roots = [&] {
    std::vector<std::string> names;
    for (engine::GameObject* o : ui.drawOrder())
      if (o->getComponent<engine::Canvas>()) names.push_back(o->name());
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(roots(), (Names{"Canvas", "Other"}));
  ObjectRef top =
      e.createFromJson(nlohmann::json::parse(R"({"name": "Top", "components": [{"type": "Canvas", "sortOrder": 5}]})"));
  ObjectRef first = e.createFromJson(nlohmann::json::parse(R"({"name": "First", "components": [{"type": "Canvas"}]})"));
  EXPECT_EQ(roots(), (Names{"Canvas", "Other", "First", "Top"}));
  first->transform().setSiblingIndex(0);
  EXPECT_EQ(roots(), (Names{"First", "Canvas", "Other", "Top"}));
  // Nested under another canvas: drawn as part of it, not as a canvas of its own.
  ObjectRef other = engine::find("Other")->ref();
  first->transform().setParent(other, false);
  EXPECT_EQ(roots(), (Names{"Canvas", "Other", "First", "Top"}));
  other->setActive(false);
  EXPECT_EQ(roots(), (Names{"Canvas", "Top"}));
  other->setActive(true);
  top->getComponent<engine::Canvas>()->setEnabled(false);
  EXPECT_EQ(roots(), (Names{"Canvas", "Other", "First"}));
  e.destroy(engine::find("Canvas")->ref());
  w.frames(1);
  EXPECT_EQ(roots(), (Names{"Other", "First"}));
}
