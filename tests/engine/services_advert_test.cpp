/*
 * Checks how advert reports travel from a backend to listening components, using one log of lines
 * stamped with the frame number. Ear writes a line for each callback it gets and Probe writes one
 * for its own start and update, so comparing the whole log checks order and timing together. The
 * AdvertTest cases inject reports by hand through a recording fake; the AdvertStandInTest cases
 * build a world from JSON settings and let the desktop panel run on frame time. The log outlives a
 * test, so the fixtures empty it, and each test has a World standing before it calls advert().
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/scene/engine.h"
#include "engine/services/advert.h"
#include "engine/services/advert_fake.h"
#include "engine/services/advert_standin.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

using testing::World;

// Everything heard, in order, as "<who> <what> <arg> f<frame>".
std::vector<std::string> heard;

// The frame is read when the line is written, so a report shows the frame in which it was
// delivered, not the one in which it was queued.
void note(const std::string& who, const std::string& what) {
  heard.push_back(who + " " + what + " f" + std::to_string(Engine::current().frameNumber()));
}

class Ear : public Component, public AdvertListener {
 public:
  bool throwOnFinish = false;
  void onReady(const std::string& p) override { note(name(), "ready " + p); }
  void onError(const std::string& m) override { note(name(), "error " + m); }
  void onStart(const std::string& p) override { note(name(), "start " + p); }
  void onFinish(const std::string& p, AdvertResult r) override {
    note(name(), std::string("finish ") + p + " " + resultName(r));
    // The line is logged before the throw, so a failing listener still leaves its entry in the
    // log.
    if (throwOnFinish) throw std::runtime_error("reward table missing");
  }
};

// Marks Start and update in the log, so reports can be placed within a frame.
class Probe : public Component {
 public:
  std::function<void()> onUpdate;
  void start() override { note("probe", "start"); }
  void update() override {
    note("probe", "update");
    if (onUpdate) {
      // The callback is moved out and the slot cleared before the call, so it runs once, and a
      // callback that sets onUpdate again keeps its new value for the next update. A moved-from
      // std::function has no guaranteed content, hence the explicit nullptr.
      auto f = std::move(onUpdate);
      onUpdate = nullptr;
      f();
    }
  }
};

World::Options options(std::string settings = "") {
  World::Options o;
  o.registerGame = [](Registry& r) {
    r.component<Ear>("Ear");
    r.component<Probe>("Probe");
  };
  if (!settings.empty()) o.files = {{"settings.json", settings}};
  return o;
}

template <class T>
T& make(World& w, const std::string& name) {
  return w.engine().createObject(name)->addComponent<T>();
}

// ---------------------------------------------------------------- the module, with the fake

class AdvertTest : public ::testing::Test {
 protected:
  AdvertTest() { heard.clear(); }
  UseRecordingAdvert use;  // before the world, which builds its backend
  // Members are destroyed in reverse order, so the world also goes down before the fake it talks
  // to.
  World w{options()};
  RecordingAdvert& fake() { return use.fake(); }
};

TEST_F(AdvertTest, ReportsReachEachListenerOnceInPhase2OfALaterFrame) {
  Ear& a = make<Ear>(w, "A");
  Ear& b = make<Ear>(w, "B");
  make<Probe>(w, "P");
  advert().addListener(a.ref<Component>());
  advert().addListener(b.ref<Component>());
  advert().addListener(a.ref<Component>());  // again: still one registration, still first
  EXPECT_EQ(advert().listenerCount(), 2u);

  advert().initialise("1234", true);
  fake().ready("rewardedVideo");
  EXPECT_TRUE(heard.empty()) << "nothing is delivered inside the call";
  w.frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"A ready rewardedVideo f1", "B ready rewardedVideo f1", "probe start f1",
                                             "probe update f1"}));

  // Reported from inside a frame's updates: delivered in the next frame's phase 2, before its updates.
  heard.clear();
  // The Probe runs this inside frame 2's update, after that frame's delivery point, so both
  // reports must wait for frame 3. The expected log also shows that one report reaches A and B
  // before the next report starts.
  w.engine().find("P")->getComponent<Probe>()->onUpdate = [this] {
    advert().show("rewardedVideo");
    fake().start("rewardedVideo");
    fake().finish("rewardedVideo", AdvertResult::finished);
  };
  w.frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"probe update f2", "A start rewardedVideo f3", "B start rewardedVideo f3",
                                             "A finish rewardedVideo finished f3", "B finish rewardedVideo finished f3",
                                             "probe update f3"}));
  // The fake records requests made of the backend, not the reports injected through it, so ready,
  // start and finish add nothing here.
  ASSERT_EQ(fake().calls.size(), 2u);
  EXPECT_EQ(fake().calls[0].kind, "initialise");
  EXPECT_EQ(fake().calls[0].arg, "1234");
  EXPECT_TRUE(fake().calls[0].testMode);
  EXPECT_EQ(fake().calls[1].kind, "show");
  EXPECT_EQ(fake().calls[1].arg, "rewardedVideo");
}

TEST_F(AdvertTest, NothingReachesAListenerAfterItsComponentIsGone) {
  Ear& gone = make<Ear>(w, "Gone");
  Ear& stays = make<Ear>(w, "Stays");
  advert().addListener(gone.ref<Component>());
  advert().addListener(stays.ref<Component>());
  // Taken while the component is alive, so the same handle can be offered again once it is dead.
  Ref<Component> goneRef = gone.ref<Component>();
  w.engine().destroy(gone.object());
  fake().finish("rewardedVideo", AdvertResult::finished);  // queued while Gone is still alive
  w.frames(1);  // Gone is pending destroy in phase 2: still alive, still hears
  w.frames(1);  // swept at the end of frame 1
  fake().finish("rewardedVideo", AdvertResult::skipped);
  w.frames(1);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"Gone finish rewardedVideo finished f1", "Stays finish rewardedVideo finished f1",
                                      "Stays finish rewardedVideo skipped f3"}));
  EXPECT_EQ(advert().listenerCount(), 1u);
  advert().addListener(goneRef);  // a dead handle registers nothing
  EXPECT_EQ(advert().listenerCount(), 1u);
}

TEST_F(AdvertTest, AFinishNobodyHearsWaitsForTheNextListenerAndComesOnce) {
  fake().start("rewardedVideo");
  fake().finish("rewardedVideo", AdvertResult::finished);
  w.frames(3);  // no listener: the start is dropped, the finish waits
  EXPECT_TRUE(heard.empty());
  // Late joins after frame 3, so the waiting finish comes in frame 4. Later joins after that and
  // must hear nothing, which shows that the first delivery uses the report up.
  Ear& late = make<Ear>(w, "Late");
  advert().addListener(late.ref<Component>());
  w.frames(1);
  Ear& later = make<Ear>(w, "Later");
  advert().addListener(later.ref<Component>());
  w.frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"Late finish rewardedVideo finished f4"}));
}

TEST_F(AdvertTest, AFailingListenerIsOneFailureLineAndTheOthersStillHear) {
  Ear& a = make<Ear>(w, "A");
  // A is registered first, so B hears the finish only if A's exception is kept from ending the
  // delivery.
  a.throwOnFinish = true;
  Ear& b = make<Ear>(w, "B");
  advert().addListener(a.ref<Component>());
  advert().addListener(b.ref<Component>());
  // A Probe is a component but not an AdvertListener, so its registration is ignored and the count
  // stays at 2.
  Probe& notAListener = make<Probe>(w, "NotAnEar");
  advert().addListener(notAListener.ref<Component>());
  EXPECT_EQ(advert().listenerCount(), 2u);
  fake().finish("rewardedVideo", AdvertResult::finished);
  w.frames(1);
  EXPECT_EQ(
      w.failures(),
      (std::vector<std::string>{"failure in advert report Ear.onFinish on \"A\": exception: reward table missing"}));
  EXPECT_NE(std::find(heard.begin(), heard.end(), "B finish rewardedVideo finished f1"), heard.end());
}

TEST_F(AdvertTest, ASecondInitialiseDoesNothing) {
  advert().initialise("first", false);
  advert().initialise("second", true);
  ASSERT_EQ(fake().calls.size(), 1u);
  EXPECT_EQ(fake().calls[0].arg, "first");
  EXPECT_FALSE(fake().calls[0].testMode);
  EXPECT_TRUE(advert().initialised());
}

// ---------------------------------------------------------------- the desktop stand-in

class AdvertStandInTest : public ::testing::Test {
 protected:
  AdvertStandInTest() { heard.clear(); }

  // Call this after the World is built, because the listener is registered through advert(). The
  // fixed name gives the Menu prefix in the expected lines.
  static Ear& ear(World& w) {
    Ear& e = make<Ear>(w, "Menu");
    advert().addListener(e.ref<Component>());
    return e;
  }
  static std::vector<std::string> finishes() {
    std::vector<std::string> out;
    for (auto& h : heard)
      if (h.find(" finish ") != std::string::npos) out.push_back(h);
    return out;
  }
};

// Half a second is 30 frames at 60 per second, the figure behind the frame numbers expected below.
// Each placement listed gets its own ready report, in this order.
const char* kHalfSecond =
    R"({"advert": {"standIn": "online", "seconds": 0.5, "placements": ["rewardedVideo", "bonus"]}})";

TEST_F(AdvertStandInTest, OnlineShowRunsAModalPanelAndFinishesAfterTheSetSeconds) {
  World w(options(kHalfSecond));
  Engine& e = w.engine();
  ear(w);
  ObjectRef canvas = e.createObject("GameCanvas");
  canvas->addComponent<Canvas>().sortOrder = 100;
  ObjectRef shop = e.createObject("Shop", canvas);
  shop->transform().makeRect();
  // Anchors at the two corners with no size delta stretch the button over its whole canvas, so a
  // tap in the middle hits it unless something above takes the input.
  shop->transform().rect().anchorMin = {0, 0};
  shop->transform().rect().anchorMax = {1, 1};
  shop->transform().setSizeDelta({0, 0});
  shop->addComponent<Image>();
  int clicks = 0;
  shop->addComponent<Button>().addListener([&clicks] { ++clicks; });

  advert().initialise("desktop", true);
  w.frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Menu ready rewardedVideo f1", "Menu ready bonus f1"}));

  heard.clear();
  advert().show("rewardedVideo");  // at the end of frame 1: R = 16666 us
  w.frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Menu start rewardedVideo f2"}));
  for (const char* name : {"__advertPanel", "__advertText", "__advertClose"}) EXPECT_TRUE(e.find(name)) << name;
  EXPECT_EQ(e.find("__advertPanel")->root().getComponent<Canvas>()->sortOrder, DesktopAdvert::kCanvasOrder);
  EXPECT_EQ(e.find("__advertText")->getComponent<Text>()->text(), "Advert 1");

  w.tapAt({640, 360});  // frames 3-4: the panel swallows the tap
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(e.find("__advertPanel")->root().kept()) << "scene loads leave it alone";

  // The show came at 16666 us, so half a second later is 516666 us, which is 31 frames of 1/60 s.
  // Frame 2 followed the show, the tap took frames 3 and 4, and 27 more reach 31.
  w.frames(27);  // frame 31: R = 516666, the deadline; the panel closes and queues the finish
  EXPECT_TRUE(finishes().empty());
  EXPECT_FALSE(e.find("__advertPanel")) << "the panel is down";
  w.frames(1);
  EXPECT_EQ(finishes(), (std::vector<std::string>{"Menu finish rewardedVideo finished f32"}));
  w.frames(120);
  EXPECT_EQ(finishes().size(), 1u) << "exactly one finish";
  w.tapAt({640, 360});
  EXPECT_EQ(clicks, 1) << "input reaches the game again";
}

TEST_F(AdvertStandInTest, TheCloseButtonSkipsAndThePanelComesBackForTheNextShow) {
  World w(options(kHalfSecond));
  ear(w);
  advert().initialise("desktop", false);
  advert().show("bonus");
  w.frames(3);
  EXPECT_EQ(w.engine().find("__advertCloseLabel")->getComponent<Text>()->text(), "Close") << "no text source";
  ASSERT_TRUE(w.tap("__advertClose"));  // press in frame 4, click in frame 5
  w.frames(1);
  EXPECT_EQ(finishes(), (std::vector<std::string>{"Menu finish bonus skipped f6"}));
  w.frames(60);
  EXPECT_EQ(finishes().size(), 1u) << "the timer died with the panel";

  // The panel's words come from the game's texts at each show (the language may have changed);
  // a key the game has no text for keeps the English word.
  advert().setTextSource(
      [](const std::string& key) { return key == "advertClose" ? std::string("Закрыть") : std::string(); });
  heard.clear();
  advert().show("rewardedVideo");
  w.frames(1);
  EXPECT_TRUE(w.engine().find("__advertClose"));
  EXPECT_EQ(w.engine().find("__advertCloseLabel")->getComponent<Text>()->text(), "Закрыть");
  EXPECT_EQ(w.engine().find("__advertText")->getComponent<Text>()->text(), "Advert 1");
  // The second show comes after frame 66. Thirty frames later, in frame 96, the panel closes, and
  // the finish is heard in frame 97; the frames run here go on to 107.
  w.frames(40);
  EXPECT_EQ(finishes(), (std::vector<std::string>{"Menu finish rewardedVideo finished f97"}));
  EXPECT_EQ(w.engine().keptRoots().size(), 1u) << "one panel, reused";
}

TEST_F(AdvertStandInTest, RefusedShowsReportAnErrorAndOneFailedFinish) {
  struct Case {
    const char* what;
    std::string settings;
    bool initialise;
    int shows;
    std::vector<std::string> expected;
  };
  // The offline row expects two errors because initialise and show each report one. In the busy
  // row the second show fails at once while the first runs on: shown before frame 1, it reaches
  // its half second in frame 30 and its finish is heard in frame 31.
  const std::vector<Case> cases = {
      {"offline",
       R"({"advert": {"standIn": "offline"}})",
       true,
       1,
       {"Menu error offline f1", "Menu error offline f1", "Menu finish rewardedVideo failed f1"}},
      {"busy",
       kHalfSecond,
       true,
       2,
       {"Menu ready rewardedVideo f1", "Menu ready bonus f1", "Menu start rewardedVideo f1", "Menu error busy f1",
        "Menu finish rewardedVideo failed f1", "Menu finish rewardedVideo finished f31"}},
      {"not initialised",
       kHalfSecond,
       false,
       1,
       {"Menu error not initialised f1", "Menu finish rewardedVideo failed f1"}},
  };
  for (auto& c : cases) {
    heard.clear();
    World w(options(c.settings));
    ear(w);
    if (c.initialise) advert().initialise("desktop", false);
    for (int i = 0; i < c.shows; ++i) advert().show("rewardedVideo");
    // Sixty frames is about twice what the longest row needs, so a late extra report would break
    // the equality.
    w.frames(60);
    EXPECT_EQ(heard, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace engine
