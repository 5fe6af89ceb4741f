// The battle camera: dragging between the screen's limits, the boss dialog's scroll, pause and
// close, and the boss music handing over to the act's music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena.h"
#include "battle/CameraMove.h"
#include "battle/dialog.h"
#include "battle/register.h"
#include "engine/audio/audio.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/StartMenu.h"
#include "progress/LevelState.h"
#include "text/LocalizationManager.h"

namespace {

using engine::testing::World;

// The real battle scene on a level, with the menu's text table and screen class in place.
struct Battle {
  explicit Battle(int32_t level, int32_t resol = 0) : w(test_arena::battleScene(level)) {
    StartMenu::resol = resol;
    engine::createObject("Localization")->addComponent<LocalizationManager>().LoadLocalizedText("en_US");
    // The music starter and the dialog wall, where the scene does not hold them yet.
    for (const char* prefab : {"DialogStarter", "DialogWall"})
      if (!e().find(prefab))
        engine::create(e().resources().loadTemplate(std::string("Prefabs/Battle/") + prefab))->setName(prefab);
  }
  engine::Engine& e() { return w.engine(); }
  CameraMove& cam() { return e().find("Main Camera")->require<CameraMove>(); }
  float camX() { return e().find("Main Camera")->transform().position().x; }
  engine::AudioSource& source(const char* name) { return e().find(name)->require<engine::AudioSource>(); }
  std::string speedText() { return e().find("SpeedText")->require<engine::Text>().text(); }
  // Runs until the dialog has paused the battle; false if it never does.
  bool untilPaused() {
    for (int i = 0; i < 120 && e().timeScale() != 0; ++i) w.frame();
    return e().timeScale() == 0;
  }
  World w;
};

constexpr engine::Vec2 kCentre{640, 360};

TEST(CameraDrag, FollowsThePointerAndStopsAtTheScreensLimit) {
  struct Case {
    int32_t resol;
    int width, height;
    float limit;
  };
  // Narrower than 16:9 (5:3, 4:3, a phone held upright), the limit grows so the view still
  // reaches as far out.
  for (Case c :
       {Case{1, 2400, 1080, 3.9f}, Case{0, 1280, 720, 4.7f}, Case{0, 1200, 720, 4.7f + 5 * (16.0f / 9 - 5.0f / 3)},
        Case{0, 960, 720, 4.7f + 5 * (16.0f / 9 - 4.0f / 3)},
        Case{0, 1080, 1920, 4.7f + 5 * (16.0f / 9 - 1080.0f / 1920)}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Battle b(12, c.resol);
    b.e().setScreenSize(c.width, c.height);
    b.w.frames(2);
    const float start = b.camX();
    // The battle opens with the player's own wall in view.
    const float halfWidth = 5.0f * float(c.width) / float(c.height);
    auto wallEdge = [&](const char* wall, float side) {
      return b.e().find(wall)->transform().position().x + side * 0.6f;  // its box is 1.2 wide
    };
    EXPECT_LE(start - halfWidth, wallEdge("LeftWall", -1));

    // Holding still moves nothing, the first frame of the press included.
    b.e().input().push({engine::PointerEvent::press, kCentre});
    b.w.frames(5);
    EXPECT_FLOAT_EQ(b.camX(), start);
    EXPECT_TRUE(b.cam().Drag);
    b.e().input().push({engine::PointerEvent::release, kCentre});
    b.w.frame();
    EXPECT_FALSE(b.cam().Drag);

    // The grabbed point stays under the pointer: one unit left moves the view one unit right.
    b.e().input().push({engine::PointerEvent::press, kCentre});
    b.w.frame();
    const float ppu = float(c.height) / 10.0f;  // orthographic size 5
    b.e().input().push({engine::PointerEvent::move, {kCentre.x - ppu, kCentre.y}});
    b.w.frame();
    EXPECT_NEAR(b.camX(), start + 1.0f, 1e-3f);
    b.e().input().push({engine::PointerEvent::release, {kCentre.x - ppu, kCentre.y}});
    b.w.frame();

    // At either limit the whole of that side's wall is in view.
    for (int i = 0; i < 4; ++i) b.w.drag(kCentre, {kCentre.x - 1200, kCentre.y}, 6);
    EXPECT_FLOAT_EQ(b.camX(), c.limit);
    EXPECT_GE(b.camX() + halfWidth, wallEdge("RightWall", 1));
    // Paused games drag too.
    b.e().setTimeScale(0);
    for (int i = 0; i < 6; ++i) b.w.drag({10, 360}, {float(c.width) - 10, 360}, 6);
    EXPECT_FLOAT_EQ(b.camX(), -c.limit);
    EXPECT_LE(b.camX() - halfWidth, wallEdge("LeftWall", -1));
    const engine::Vec3 p = b.e().find("Main Camera")->transform().position();
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, -20.0f);
  }
}

TEST(CameraScroll, ReachesTheRightLimitInTenthsAndPauses) {
  struct Case {
    float x0;
    int32_t resol;
    float limit;
    int minWaits, maxWaits;
  };
  for (Case c : {Case{-3.9f, 1, 3.9f, 10, 11}, Case{0.0f, 1, 3.9f, 10, 11}, Case{0.0f, 0, 4.7f, 10, 11},
                 Case{3.9f, 1, 3.9f, 0, 0}, Case{6.0f, 0, 4.7f, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "from " << c.x0 << " to " << c.limit);
    Battle b(12, c.resol);
    b.w.frames(2);
    auto panel = engine::createObject("dialogPanel");
    auto& button = panel->addComponent<engine::Button>();
    b.e().find("Main Camera")->transform().setPosition({c.x0, 0, -20});

    b.cam().scrollRight();
    EXPECT_TRUE(b.cam().stopCamera);
    const float step = (c.limit - c.x0) * 0.1f;
    std::vector<float> xs{b.camX()};
    int waits = 0;
    while (b.e().timeScale() != 0 && waits < 30) {
      b.w.frame();  // a 0.01 s wait ends in every 1/60 s frame
      ++waits;
      xs.push_back(b.camX());
    }
    EXPECT_GE(waits, c.minWaits);
    EXPECT_LE(waits, c.maxWaits);
    EXPECT_EQ(xs.back(), c.limit);  // exactly the limit, whatever the rounding
    for (size_t i = 1; i + 1 < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], step, 1e-4f) << i;
    EXPECT_EQ(b.e().timeScale(), 0.0f);
    EXPECT_EQ(button.listenerCount(), 1u);
  }
}

// Level 10 end to end: the dialog pauses the battle over the enemy side until its tap.
TEST(BossDialog, LevelTenPausesOnTheDialogAndATapResumes) {
  Battle b(10);
  ASSERT_TRUE(b.untilPaused());
  engine::ObjectRef panel = b.e().find("dialogPanel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->parent()->name(), "Canvas");
  auto& text = panel->transform().find("backDialog/backText/dialogText")->require<engine::Text>();
  EXPECT_EQ(text.text(), LocalizationManager::text("speachEnt"));
  EXPECT_EQ(text.maxSize, 1280 / 55);
  auto& portrait = panel->transform().find("backDialog/dialogImage")->require<engine::Image>();
  ASSERT_TRUE(portrait.sprite);
  EXPECT_EQ(portrait.sprite.path(), "UI/Icons/icons_Enemy_Ent");
  EXPECT_EQ(b.camX(), 4.7f);
  EXPECT_EQ(b.source("boss").clip().path(), "Sounds/other/boss");
  EXPECT_TRUE(b.source("boss").isPlaying());

  // Paused: game time stands and the view cannot be dragged (a release here would close it).
  const int64_t scaled = b.e().scaledMicros();
  b.e().input().push({engine::PointerEvent::press, {900, 300}});
  b.w.frame();
  b.e().input().push({engine::PointerEvent::move, {200, 300}});
  b.w.frames(3);
  EXPECT_EQ(b.camX(), 4.7f);
  EXPECT_EQ(b.e().scaledMicros(), scaled);

  b.e().find("SpeedText")->require<engine::Text>().setText("x3");
  ASSERT_TRUE(b.w.tap("dialogPanel"));
  EXPECT_EQ(b.e().timeScale(), 1.0f);
  EXPECT_EQ(b.speedText(), "x1");
  EXPECT_FALSE(b.e().find("dialogPanel"));
  EXPECT_FALSE(b.cam().stopCamera);
  engine::ObjectRef wall = b.e().find("DialogWall");
  ASSERT_TRUE(wall);
  EXPECT_FALSE(wall->require<engine::EdgeCollider>().enabled());
  b.w.runFor(0.6);
  EXPECT_FALSE(b.e().find("DialogWall"));
  EXPECT_GT(b.e().scaledMicros(), scaled);

  b.w.drag({640, 300}, {1000, 300}, 6);
  EXPECT_LT(b.camX(), 4.7f);
  EXPECT_TRUE(b.w.failures().empty()) << b.w.failures().front();
}

// All sixteen boss levels, through each act's own dialog template.
TEST(BossDialog, EveryBossLevelShowsItsBossAndClosesOnATap) {
  // The portraits typed out on purpose, apart from content/bestiary.json: a slip in its order or
  // names must not carry the expectation with it.
  const char* const portraits[16] = {"BigSkeleton",  "Ent",        "BigKnight",  "Ghost",     "BigSpider", "Witch",
                                     "BigSlime",     "Leshiy",     "BigGoblin",  "Manticore", "BigPuge",   "Lich",
                                     "BigKamikadze", "WahaKnight", "BigBalista", "Necromant"};
  for (int32_t level = 5; level <= 80; level += 5) {
    SCOPED_TRACE(level);
    Battle b(level);
    ASSERT_TRUE(b.untilPaused());
    const dialog::BossLevel* row = dialog::bossLevel(level);
    ASSERT_NE(row, nullptr);
    engine::ObjectRef panel = b.e().find("dialogPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->transform().find("backDialog/backText/dialogText")->require<engine::Text>().text(),
              LocalizationManager::text(row->speech));
    EXPECT_NE(LocalizationManager::text(row->speech), "Localized text not found");
    // Every act's panel says that a tap goes on.
    EXPECT_EQ(panel->transform().find("backDialog/tapHint/tapHintText")->require<engine::Text>().text(),
              "Tap to continue");
    const engine::SpriteRef& portrait =
        panel->transform().find("backDialog/dialogImage")->require<engine::Image>().sprite;
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait.path(), std::string("UI/Icons/icons_Enemy_") + portraits[level / 5 - 1]);
    EXPECT_EQ(b.source("boss").clip().path(), level % 10 == 0 ? "Sounds/other/boss" : "Sounds/other/miniboss");
    ASSERT_TRUE(b.w.tap("dialogPanel"));
    EXPECT_EQ(b.e().timeScale(), 1.0f);
    b.w.runFor(1.0);
    EXPECT_FALSE(b.e().find("dialogPanel"));
    EXPECT_TRUE(b.w.failures().empty()) << b.w.failures().front();
  }
}

TEST(BossDialog, OrdinaryLevelPlaysTheThemeAtOnce) {
  Battle b(12);
  b.w.runFor(0.3);
  EXPECT_TRUE(b.source("theme").isPlaying());
  EXPECT_FALSE(b.source("boss").isPlaying());
  EXPECT_FALSE(b.e().find("dialogPanel"));
  EXPECT_EQ(b.e().timeScale(), 1.0f);
}

// The boss clip lasts 4 s of real time and started at 0.1 s.
TEST(BossMusic, ThemeWaitsForTheClipToEndAndTheDialogToClose) {
  {
    SCOPED_TRACE("closed while the clip plays");
    Battle b(5);
    ASSERT_TRUE(b.untilPaused());
    EXPECT_EQ(b.source("boss").clip().path(), "Sounds/other/miniboss");
    b.cam().closeDialog();
    b.w.runFor(3.0);
    EXPECT_TRUE(b.source("boss").isPlaying());
    EXPECT_FALSE(b.source("theme").isPlaying());
    b.w.runFor(1.6);
    EXPECT_FALSE(b.source("boss").isPlaying());
    EXPECT_TRUE(b.source("theme").isPlaying());
  }
  {
    SCOPED_TRACE("clip ended while the dialog is open");
    Battle b(5);
    ASSERT_TRUE(b.untilPaused());
    b.w.runFor(4.5);
    EXPECT_FALSE(b.source("boss").isPlaying());
    EXPECT_FALSE(b.source("theme").isPlaying());
    b.cam().closeDialog();
    b.w.runFor(0.55);
    EXPECT_TRUE(b.source("theme").isPlaying());
  }
}

// A casting level whose boss is not on the field (killed, or not yet arrived) still closes.
TEST(BossDialog, CloseWithoutTheCastingBossStillResumesTheBattle) {
  struct Case {
    int32_t level;
    const char* tag;
    bool bossGone;
  };
  for (Case c : {Case{30, "Witch", true}, Case{45, "BigGoblinDrum", true}, Case{30, "Witch", false}}) {
    SCOPED_TRACE(testing::Message() << c.level << (c.bossGone ? " without " : " with ") << c.tag);
    const int32_t level = c.level;
    const std::string tag = c.tag;
    Battle b(level);
    ASSERT_TRUE(b.untilPaused());
    if (c.bossGone) {
      for (engine::ObjectRef boss : b.e().findAllWithTag(tag)) b.e().destroy(boss);
      b.w.frame();  // paused, but the destroyed boss is swept
      ASSERT_FALSE(b.e().findWithTag(tag));
    } else {
      ASSERT_TRUE(b.e().findWithTag(tag)) << "slot 1 makes the boss in the set-up";
    }
    // A boss without its caster component is skipped the same way as a missing boss.
    bool casts = false;
    if (engine::ObjectRef boss = b.e().findWithTag(tag))
      for (auto& comp : boss->components()) casts |= comp->className() == "badCaster";
    b.e().clearLog();

    b.cam().closeDialog();
    EXPECT_EQ(b.e().timeScale(), 1.0f);
    EXPECT_EQ(b.speedText(), "x1");
    EXPECT_FALSE(b.e().find("DialogWall")->require<engine::EdgeCollider>().enabled());
    EXPECT_TRUE(b.w.failures().empty()) << b.w.failures().front();
    bool said = false;
    for (const std::string& l : b.w.logs(engine::LogLevel::info)) said |= l.find(tag) != std::string::npos;
    EXPECT_EQ(said, !casts) << testing::PrintToString(b.w.logs(engine::LogLevel::info));
    b.w.frame();
    EXPECT_FALSE(b.e().find("dialogPanel"));
    // The tumbleweeds of 45 start on the camera, at once.
    EXPECT_EQ(bool(b.e().find("Tumbleweed(Clone)")), level == 45);
  }
}

}  // namespace
