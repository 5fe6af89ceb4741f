// The level script's set-up, bestiary button, tumbleweed routine and the tumbleweed itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "battle/StartBattle.h"
#include "battle/register.h"
#include "battle/weedMove.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "level/LevelCreate.h"
#include "text/LocalizationManager.h"

namespace {

using engine::testing::World;

// Checks the level set-up by building small in-memory battle scenes, running a frame and reading
// the result from static fields, scene objects, trace events and logs. levelWorld writes the scene
// and its content files from a Fixture, while probes stand in for the stage routines and the
// bestiary page and record their calls in two global vectors. Tests that set static fields such as
// StageNum do so after making the World and before its first frame, because the set-up reads them
// in that frame. The LevelContent tests turn to the game's own content, the last of them by
// launching the built binary.
const char* const kActNames[] = {"Forest",    "Castle",  "DarkForest", "Swamp",
                                 "Wasteland", "Cemetry", "Ghosttawn",  "DarkCastle"};

// Stands in for the level routines "Stage1".."Stage80": records which one the set-up asked for
// and what the purse held at that moment.
struct StageCall {
  int32_t level;
  int32_t purse;
};
// Outlives a World, so a test that counts entries over several Worlds has to clear it before each
// one.
std::vector<StageCall> g_stageCalls;

// Derives from LevelCreate, so the real set-up code runs and only the stage handlers are replaced
// by recorders.
class LevelProbe : public LevelCreate {
 public:
  // The number is a template argument, so a registered handler carries its own level: "Stage7" is
  // bound to stage<7> and records 7.
  template <int N>
  void stage() {
    // The purse is read at the moment of the call; reading it after the frame could not show
    // whether it was emptied before the routine was asked for.
    g_stageCalls.push_back({N, StartBattle::GetCoinsLevel});
  }
};

// The sequence counts from 0, hence the + 1: I = 0 registers "Stage1" and the last I, kLevelCount
// - 1, registers the stage numbered kLevelCount.
template <int... I>
void addStages(engine::ClassBuilder<LevelProbe>& b, std::integer_sequence<int, I...>) {
  (b.handler("Stage" + std::to_string(I + 1), &LevelProbe::stage<I + 1>), ...);
}

// Stands in for the bestiary page's filler.
std::vector<std::pair<int32_t, std::string>> g_pageCalls;
class PageProbe : public engine::Component {
 public:
  void enemyInfo(const engine::ValueList& args) {
    // std::get by type does not convert: the page must be sent an int32_t first and a string
    // second, or the call throws instead of recording a wrong pair.
    g_pageCalls.push_back({std::get<int32_t>(engine::at(args, 0)), std::get<std::string>(engine::at(args, 1))});
  }
};

// Handed to the World as its registration hook, so the scene files can name the two probes beside
// the game's own component types.
void registerWithProbes(engine::Registry& r) {
  registerGame(r);
  auto b = r.component<LevelProbe>("LevelProbe").base<LevelCreate>();
  addStages(b, std::make_integer_sequence<int, LevelCreate::kLevelCount>{});
  r.component<PageProbe>("PageProbe").handler("enemyInfo", &PageProbe::enemyInfo);
}

// The defaults describe a complete scene; a test switches off one part by name, as in {.page =
// false}.
struct Fixture {
  // Written into the scene as the script's Level field. The set-up uses it when StageNum is 0;
  // with StageNum 7 and Level 3 it plays level 7.
  int32_t level = 1;
  bool caption = true;  // the act interface carries "levelName"
  bool page = true;     // the bestiary page template exists
  bool texts = true;    // a text table is loaded, as the menu start or a straight launch loads one
};

// A battle scene cut down to what the set-up touches, with one small interface per act.
World::Options levelWorld(const Fixture& f) {
  World::Options o;
  o.registerGame = registerWithProbes;
  o.scene = "Battle";
  o.files["build.json"] = R"({"scenes": ["Battle"]})";
  // The theme source has no clip of its own, so a clip found on it later was put there by the
  // set-up. The optional Localization root brings its own leading comma, which keeps the array
  // valid JSON with or without it.
  o.files["Resources/Scenes/Battle.json"] = R"({"kind": "scene", "roots": [
      {"name": "LevelScript", "startOrder": -1, "components": [{"type": "LevelProbe", "Level": )" +
                                            std::to_string(f.level) + R"(}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}]},
      {"name": "CanvasInfo", "components": [{"type": "Canvas", "sortOrder": 5}]},
      {"name": "theme", "components": [{"type": "AudioSource", "loop": true}]},
      {"name": "oggBookOpen", "components": [{"type": "AudioSource", "clip": "Sounds/pageOpen"}]})" +
                                            std::string(f.texts ? R"(,
      {"name": "Localization", "components": [{"type": "LocalizationManager"}]})"
                                                                : "") +
                                            "]}";
  // The level number is put after the stored text, so level 7 reads "Stage #7".
  o.files["Resources/Languages/captions.json"] = R"({"items": [{"key": "levelCaption", "value": "Stage #"}]})";
  // The first manifest entry has no comma, so each act in the loop below can add its own with a
  // comma in front.
  std::string sounds = "\"Sounds/pageOpen\": {\"length\": 0.5}";
  for (const char* act : kActNames) {
    std::string a = act;
    o.files["Resources/Backgrounds/" + a + "/" + a + ".json"] =
        R"({"kind": "template", "root": {"name": ")" + a + R"("}})";
    // The book button is present for every act, since the set-up looks it up and hides it; the
    // caption object is the part a Fixture can leave out.
    std::string children =
        R"({"name": "book", "rect": {"sizeDelta": [80, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]})";
    if (f.caption) children += R"(, {"name": "levelName", "rect": {}, "components": [{"type": "Text"}]})";
    o.files["Resources/UI/Battle/" + a + "/" + a + "UI.json"] =
        R"({"kind": "template", "root": {"name": ")" + a + R"(UI", "rect": {}, "children": [)" + children + "]}}";
    sounds += ",\"Sounds/levels/" + a + "\": {\"length\": 60}";
  }
  // Written after the loop because the act music entries are gathered there.
  o.files["Resources/manifest.json"] = "{\"sounds\": {" + sounds + "}}";
  o.files["Resources/Backgrounds/Wasteland/Tumbleweed.json"] =
      R"({"kind": "template", "root": {"name": "Tumbleweed"}})";
  // Leaving this file out is how a test makes the creation of the page fail.
  if (f.page)
    o.files["Resources/Prefabs/MainMenu/enemyBookPick.json"] =
        R"({"kind": "template", "root": {"name": "enemyBookPick", "rect": {}, "components": [{"type": "PageProbe"}]}})";
  return o;
}

// Asks for the base type although the scene holds a LevelProbe, so tests see the script as the
// game does.
LevelCreate& levelScript(World& w) { return w.engine().find("LevelScript")->require<LevelCreate>(); }

// What the menu start would have done before the battle: the text table loaded.
void loadTexts() {
  // Does nothing when no manager is alive, which is the case for a Fixture with texts switched
  // off. Call it after the World is made and before the first frame, as the caption is set in that
  // frame.
  if (LocalizationManager* m = LocalizationManager::instance.tryGet()) m->LoadLocalizedText("captions");
}

std::vector<std::string> analytics(World& w) {
  std::vector<std::string> out;
  for (const std::string& line : w.traceEvents("analytics")) out.push_back(nlohmann::json::parse(line)["name"]);
  return out;
}

// Frames at which copies of a template were made.
std::vector<int64_t> createFrames(World& w, const std::string& name) {
  // The name must be given as traced, with "(Clone)" for copies of a template. One entry per copy,
  // in trace order, so the size is also the number of copies made.
  std::vector<int64_t> out;
  for (const std::string& line : w.traceEvents("create")) {
    auto j = nlohmann::json::parse(line);
    if (j["name"] == name) out.push_back(j["frame"].get<int64_t>());
  }
  return out;
}

// Compares whole strings: a search for "StartLevel1" must not be satisfied by "StartLevel12".
bool contains(const std::vector<std::string>& v, const std::string& s) {
  for (const auto& x : v)
    if (x == s) return true;
  return false;
}

class LevelSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    g_stageCalls.clear();
    g_pageCalls.clear();
  }
};

TEST_F(LevelSetUp, SettlesTheLevelAndBuildsItsAct) {
  struct Case {
    int32_t stageNum, level;  // before the set-up
    int32_t played;
    const char* act;
  };
  // Acts span ten levels, so the act is kActNames[(level - 1) / 10]: level 50 gives 49 / 10 = 4,
  // "Wasteland", and level 51 gives 5, "Cemetry". The first case has StageNum 0 and so takes the
  // scene's Level 12.
  const Case cases[] = {
      {0, 12, 12, "Castle"},    {7, 3, 7, "Forest"},    {10, 1, 10, "Forest"},
      {11, 1, 11, "Castle"},    {40, 1, 40, "Swamp"},   {41, 1, 41, "Wasteland"},
      {50, 1, 50, "Wasteland"}, {51, 1, 51, "Cemetry"}, {80, 1, 80, "DarkCastle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("StageNum " + std::to_string(c.stageNum) + ", Level " + std::to_string(c.level));
    g_stageCalls.clear();
    World w(levelWorld({.level = c.level}));
    loadTexts();
    LevelCreate::StageNum = c.stageNum;
    // Stale values on purpose: a set-up that forgot to write the name or empty the purse would
    // leave "Previous" or 55 to be seen below.
    LevelCreate::StageName = "Previous";
    StartBattle::GetCoinsLevel = 55;
    w.frame();

    const std::string act = c.act, n = std::to_string(c.played);
    EXPECT_EQ(LevelCreate::StageNum, c.played);
    EXPECT_EQ(levelScript(w).Level, c.played);
    EXPECT_EQ(LevelCreate::StageName, act);
    EXPECT_TRUE(w.engine().find(act + "(Clone)"));
    engine::ObjectRef ui = w.engine().find(act + "UI(Clone)");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->parent()->name(), "Canvas");
    // The button was found, kept and hidden.
    engine::ObjectRef book = levelScript(w).bookBut;
    ASSERT_TRUE(book);
    EXPECT_EQ(book->name(), "book");
    // The button stays hidden until bookButton announces an enemy kind.
    EXPECT_FALSE(book->activeSelf());
    auto& theme = w.engine().find("theme")->require<engine::AudioSource>();
    EXPECT_EQ(theme.clip().path(), "Sounds/levels/" + act);
    // The set-up chooses the music but does not start it.
    EXPECT_FALSE(theme.isPlaying());
    EXPECT_TRUE(contains(analytics(w), "StartLevel" + n));
    EXPECT_EQ(w.engine().find("levelName")->require<engine::Text>().text(), "Stage #" + n);
    // The level routine is asked for by its number, after the purse was emptied.
    ASSERT_EQ(g_stageCalls.size(), 1u);
    EXPECT_EQ(g_stageCalls[0].level, c.played);
    EXPECT_EQ(g_stageCalls[0].purse, 0);
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

TEST_F(LevelSetUp, TumbleweedsRollAtOnceOnWastelandLevelsWithoutABoss) {
  // Runs one level past each end of the act, so a bound that is off by one shows up at 40 or 51.
  for (int32_t level = 40; level <= 51; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    World w(levelWorld({}));
    LevelCreate::StageNum = level;
    w.frame();
    // True for 41 to 44 and 46 to 49; levels 45 and 50 belong to the act but get no tumbleweed.
    const bool rolls = level >= 41 && level <= 49 && level != 45;
    // Made inside the set-up, before the background.
    std::vector<int64_t> weeds = createFrames(w, "Tumbleweed(Clone)");
    ASSERT_EQ(weeds.size(), rolls ? 1u : 0u);
    if (rolls) {
      auto created = w.traceEvents("create");
      // Gives the position of the first create event with that name, or created.size() when there
      // is none, so a missing tumbleweed cannot pass as having come first.
      auto order = [&](const std::string& name) {
        for (std::size_t i = 0; i < created.size(); ++i)
          if (created[i].find("\"name\":\"" + name + "\"") != std::string::npos) return i;
        return created.size();
      };
      EXPECT_LT(order("Tumbleweed(Clone)"), order("Wasteland(Clone)"));
    }
  }
}

TEST_F(LevelSetUp, TheTumbleweedRoutineMakesFiveAndStopCorEndsIt) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    World::Options o = levelWorld({});
    // The gaps are drawn at random, so several seeds are tried; a fixed seed keeps a failing run
    // repeatable.
    o.seed = seed;
    World w(o);
    LevelCreate::StageNum = 43;
    w.frame();
    // 155 seconds. The four gaps last at most 4 * 29 = 116 seconds, so all five copies fit, and a
    // sixth would be due by 145 seconds at the latest, so a count of five also shows that the
    // routine ended.
    w.runFor(5 * 30 + 5);
    std::vector<int64_t> weeds = createFrames(w, "Tumbleweed(Clone)");
    ASSERT_EQ(weeds.size(), 5u);
    for (std::size_t i = 1; i < weeds.size(); ++i) {
      const int64_t gap = weeds[i] - weeds[i - 1];
      // Frames run at 60 a second, so a gap of 720 frames is 12 seconds.
      EXPECT_EQ(gap % 60, 0) << "whole seconds";
      EXPECT_GE(gap / 60, 10);
      EXPECT_LE(gap / 60, 29);
    }
  }

  World w(levelWorld({}));
  LevelCreate::StageNum = 46;
  w.frame();
  w.runFor(1);
  // As the end of the battle sends it.
  w.engine().broadcast(w.engine().find("LevelScript"), "stopCor");
  // Longer than the longest gap of 29 seconds, so a routine that was still running would have made
  // a second copy by now.
  w.runFor(60);
  EXPECT_EQ(createFrames(w, "Tumbleweed(Clone)").size(), 1u);
}

TEST_F(LevelSetUp, TheCaptionSpeaksTheTextTablesLanguageAndItsFailureIsCaught) {
  struct Case {
    const char* what;
    Fixture f;
    // A null pointer stands for the cases in which no caption can be set.
    const char* caption;  // none: the step fails and is caught
  } cases[] = {
      {"with levelName and a text table", {}, "Stage #7"},
      {"without levelName", {.caption = false}, nullptr},
      {"without a text table", {.texts = false}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_stageCalls.clear();
    World w(levelWorld(c.f));
    loadTexts();
    LevelCreate::StageNum = 7;
    StartBattle::GetCoinsLevel = 30;
    w.frame();
    std::vector<std::string> caught;
    // Picks out the warnings the set-up writes when it catches a failed step; other warnings are
    // not counted.
    for (const auto& line : w.logs(engine::LogLevel::warning))
      if (line.rfind("Нет объекта уровня ", 0) == 0) caught.push_back(line);
    if (c.caption) {
      EXPECT_EQ(w.engine().find("levelName")->require<engine::Text>().text(), c.caption);
      EXPECT_TRUE(caught.empty());
    } else {
      // Exactly one: the caption step alone failed, and the catch did not hide a second failure.
      EXPECT_EQ(caught.size(), 1u);
    }
    // The steps after the caption still run.
    EXPECT_TRUE(w.failures().empty());
    ASSERT_EQ(g_stageCalls.size(), 1u);
    EXPECT_EQ(g_stageCalls[0].level, 7);
    EXPECT_EQ(g_stageCalls[0].purse, 0);
  }
  // The shipped battle, launched straight, in each language.
  for (const auto& [lang, caption] : {std::pair{"ru", "Уровень: 7"}, std::pair{"en", "Level 7"}}) {
    SCOPED_TRACE(lang);
    World::Options o;
    o.content = FORTYLANES_CONTENT;
    o.registerGame = registerGame;
    o.scene = "BattleScane";
    // Level and language come in through the options here. No test code loads a table, so the
    // launch itself must do so for the caption to be right.
    o.level = 7;
    o.lang = lang;
    o.checkNeeds = true;
    World w(o);
    w.frame();
    EXPECT_EQ(w.engine().find("levelName")->require<engine::Text>().text(), caption);
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

TEST_F(LevelSetUp, TheBookOpensThePageOfTheKindMetLast) {
  World w(levelWorld({}));
  LevelCreate::StageNum = 15;
  w.frame();
  LevelCreate& script = levelScript(w);
  script.bookButton(15, "Spider");
  // Announced over the first kind without opening the page, so the button has to forget "Spider".
  script.bookButton(16, "Spriggan");
  engine::ObjectRef book = script.bookBut;
  EXPECT_TRUE(book->activeSelf());
  // Were listeners added rather than replaced, one tap would open a page for each kind met.
  EXPECT_EQ(book->require<engine::Button>().listenerCount(), 1u);

  ASSERT_TRUE(w.tap("book"));
  ASSERT_EQ(g_pageCalls.size(), 1u);
  EXPECT_EQ(g_pageCalls[0], (std::pair<int32_t, std::string>{16, "Spriggan"}));
  engine::ObjectRef page = w.engine().find("enemyBookPick(Clone)");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->parent()->name(), "CanvasInfo");
  // The value held while the page is open; it keeps the units still, so it must be set only once
  // the page exists.
  EXPECT_EQ(LevelCreate::ShowStats, 2);
  EXPECT_FALSE(book->activeSelf());
  EXPECT_TRUE(contains(analytics(w), "OpenBookFromLevel"));
  // The one sound is the book's own: the theme, left silent by the set-up, must not appear here.
  EXPECT_EQ(w.traceEvents("sound").size(), 1u);
  EXPECT_NE(w.traceEvents("sound")[0].find("oggBookOpen"), std::string::npos);
  EXPECT_TRUE(w.failures().empty());
}

TEST_F(LevelSetUp, APageThatCannotBeMadeLeavesTheBattleRunning) {
  // With no template to copy, the tap must log one error, play no sound and leave ShowStats at 0.
  World w(levelWorld({.page = false}));
  LevelCreate::StageNum = 15;
  w.frame();
  levelScript(w).bookButton(15, "Spider");
  ASSERT_TRUE(w.tap("book"));
  // Nobody would close a page that is not there, and its mode holds every unit still.
  EXPECT_EQ(LevelCreate::ShowStats, 0);
  EXPECT_EQ(w.logs(engine::LogLevel::error).size(), 1u);
  EXPECT_TRUE(w.traceEvents("sound").empty());
}

TEST_F(LevelSetUp, ALevelOutsideTheCampaignPlaysLevelOne) {
  struct Case {
    int32_t stageNum, level;
  };
  // A StageNum of 81 or -3 does not fall back to the valid Level 5: level 1 is played. With
  // StageNum 0 the scene's Level is used and is itself out of range, at 0 and at 200.
  for (const Case c : {Case{0, 0}, Case{81, 5}, Case{-3, 5}, Case{0, 200}}) {
    SCOPED_TRACE("StageNum " + std::to_string(c.stageNum) + ", Level " + std::to_string(c.level));
    g_stageCalls.clear();
    World w(levelWorld({.level = c.level}));
    LevelCreate::StageNum = c.stageNum;
    w.frame();
    EXPECT_EQ(w.logs(engine::LogLevel::error).size(), 1u);
    EXPECT_EQ(LevelCreate::StageNum, 1);
    EXPECT_EQ(levelScript(w).Level, 1);
    EXPECT_EQ(LevelCreate::StageName, "Forest");
    EXPECT_TRUE(w.engine().find("ForestUI(Clone)"));
    ASSERT_EQ(g_stageCalls.size(), 1u);
    EXPECT_EQ(g_stageCalls[0].level, 1);
  }
}

// --level: a number outside 1..80 is named and level 1 played; 0 is no exception.
TEST_F(LevelSetUp, ACommandLineLevelOutsideTheCampaignIsNamed) {
  for (const int32_t given : {0, -1, 81, 12}) {
    SCOPED_TRACE(given);
    // The scene's Level 30 is valid, so a result of 1 shows that a command line value of 0 counts
    // as given and does not fall back to the scene.
    World::Options o = levelWorld({.level = 30});
    o.level = given;
    World w(o);
    w.frame();
    const bool outside = given != 12;
    EXPECT_EQ(LevelCreate::StageNum, outside ? 1 : 12);
    EXPECT_EQ(levelScript(w).Level, outside ? 1 : 12);
    const auto errors = w.logs(engine::LogLevel::error);
    ASSERT_EQ(errors.size(), outside ? 1u : 0u);
    if (outside) {
      EXPECT_EQ(errors[0], "level " + std::to_string(given) + " is outside 1..80; playing level 1");
    }
  }
}

TEST_F(LevelSetUp, APageLeftOpenByAnEarlierSceneNoLongerFreezesTheBattle) {
  World w(levelWorld({}));
  LevelCreate::StageNum = 12;
  // ShowStats is static and so survives a change of scene; the set-up has to put it back to 0.
  LevelCreate::ShowStats = 2;
  w.frame();
  EXPECT_EQ(LevelCreate::ShowStats, 0);
}

// ---- on the game's own content ------------------------------------------------------------------

World::Options repoWorld() {
  // Names no scene: these tests create the few objects they need themselves.
  World::Options o;
  o.content = FORTYLANES_CONTENT;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  return o;
}

TEST(LevelContent, EveryActHasItsBackgroundInterfaceAndMusic) {
  World w(repoWorld());  // validates all content on the way
  engine::Resources& res = w.engine().resources();
  for (const char* act : kActNames) {
    const std::string a = act;
    SCOPED_TRACE(a);
    // Resource paths leave out the Resources folder and the extension: for "Castle" this is
    // Resources/Backgrounds/Castle/Castle.json.
    engine::TemplateRef back = res.loadTemplate("Backgrounds/" + a + "/" + a);
    ASSERT_TRUE(back);
    EXPECT_TRUE(res.loadTemplate("UI/Battle/" + a + "/" + a + "UI"));
    auto music = res.load<engine::SoundData>("Sounds/levels/" + a);
    ASSERT_TRUE(music);
    EXPECT_GE(music->length, 50.0f);  // it loops, but not every half minute
    // Sky, scenery and ground, all behind the lanes.
    engine::ObjectRef made = engine::create(back);
    auto sprites = made->getComponentsInChildren<engine::SpriteRenderer>();
    EXPECT_EQ(sprites.size(), 3u);
    for (auto* s : sprites) {
      EXPECT_EQ(s->sortingLayer(), "Background");
      EXPECT_TRUE(s->sprite);
    }
  }
}

TEST(LevelContent, ATumbleweedRollsRightAndEndsAtTheTumbleWall) {
  World w(repoWorld());
  engine::Resources& res = w.engine().resources();
  // The walls have to be in the world, as the tumbleweed is removed on reaching one of them.
  engine::create(res.loadTemplate("Prefabs/Battle/FieldWalls"));
  engine::ObjectRef weed = engine::create(res.loadTemplate("Backgrounds/Wasteland/Tumbleweed"));
  ASSERT_TRUE(weed);
  ASSERT_TRUE(weed->getComponent<weedMove>());
  const engine::Vec3 start = weed->transform().position();
  EXPECT_LT(start.x, -13.6f) << "starts out of sight";
  // Called directly to measure a single step, 0.05 along x, before any frame adds steps of its
  // own.
  weed->require<weedMove>().Walk();
  EXPECT_FLOAT_EQ(weed->transform().position().x, start.x + 0.05f);
  const engine::Vec3 from = weed->transform().position();
  // Decoration: the bestiary page does not hold it still.
  LevelCreate::ShowStats = 2;

  w.frames(2);
  const std::string clip = weed->require<engine::ClipPlayer>().clipName();
  EXPECT_TRUE(clip == "tumbleweed_move1" || clip == "tumbleweed_move2" || clip == "tumbleweed_move3") << clip;

  w.runFor(5);
  engine::Vec3 at = weed->transform().position();
  // Far more than the one step made by hand, so the walk goes on by itself from frame to frame.
  EXPECT_GT(at.x - from.x, 3.0f);
  EXPECT_EQ(at.y, from.y);
  EXPECT_EQ(at.z, from.z);

  double seconds = 5;
  // The reference turns false once the object is destroyed; the limit of 60 seconds stops the loop
  // if that never happens.
  while (weed && seconds < 60) {
    // Taken before each half second runs, because the object may be gone afterwards: at then holds
    // a position from at most 0.5 seconds before the removal.
    at = weed->transform().position();
    w.runFor(0.5);
    seconds += 0.5;
  }
  EXPECT_FALSE(weed) << "still rolling at x " << at.x;
  EXPECT_GT(at.x, 13.6f) << "gone before it left the screen";
}

TEST(LevelContent, TheBattleSceneSetsLevelTwelveUp) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps test processes running at the same time from sharing a
  // save or a trace.
  const fs::path dir = fs::temp_directory_path() / ("fortylanes-level-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string trace = (dir / "trace.jsonl").string();
  // The dummy SDL drivers let the game start on a machine without a display or a sound device.
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + FORTYLANES_BIN +
                          "\" --headless --scene BattleScane --level 12 --run-for 1 --content \"" + FORTYLANES_CONTENT +
                          "\" --save \"" + (dir / "save.db").string() + "\" --trace \"" + trace + "\" 2>\"" +
                          (dir / "stderr.txt").string() + "\"";
  const int rc = std::system(cmd.c_str());
  // Read before the exit code is checked, so that a failed launch prints the game's own error
  // output.
  std::ifstream err(dir / "stderr.txt");
  std::stringstream errText;
  errText << err.rdbuf();
  ASSERT_EQ(rc, 0) << errText.str();

  std::ifstream in(trace);
  std::vector<std::string> analyticsNames, created;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["ev"] == "analytics") analyticsNames.push_back(j["name"]);
    if (j["ev"] == "create") created.push_back(j["name"]);
  }
  // Comes after the trace has been read. A failed launch leaves the test earlier, so its folder
  // stays on disk.
  fs::remove_all(dir);
  EXPECT_TRUE(contains(analyticsNames, "StartLevel12"));
  EXPECT_TRUE(contains(created, "Castle(Clone)"));
  EXPECT_TRUE(contains(created, "CastleUI(Clone)"));
}

}  // namespace
