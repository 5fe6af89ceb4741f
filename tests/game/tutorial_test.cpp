// The tutorial levels 1..3: the locked controls, the coins, the help panel that pauses the battle,
// its close, and the waves that only start then.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/StartBattle.h"
#include "battle/register.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "level/LevelCreate.h"
#include "text/LocalizationManager.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using nlohmann::json;

// A control is two scene objects: the button, with its own Image, and a separate icon with
// another. Locking has to dim both, so they are named side by side here.
struct Control {
  const char* button;
  const char* icon;
};
// Drives both the checks in expectLocks and the interface that fixtureWorld builds. A row added
// here counts as locked on a level until kUsable names its button for that level.
const Control kControls[] = {{"WarriorBut", "WarriorImage"}, {"ArcherBut", "ArcherImage"}, {"ThugBut", "ThugImage"},
                             {"CasterBut", "CasterImage"},   {"FreezBut", "FreezImage"},   {"FastBut", "FastImage"},
                             {"AngerBut", "AngerImage"}};

// What each tutorial leaves usable; everything else is locked.
const std::map<int32_t, std::set<std::string>> kUsable = {
    {1, {"WarriorBut", "ArcherBut"}},
    {2, {"ThugBut", "CasterBut"}},
    {3, {"WarriorBut", "FreezBut", "FastBut", "AngerBut"}},
};

// Needs every control of kControls in the scene, because the results of find are used without a
// null check, and a level that kUsable knows, because at() throws for any other.
void expectLocks(World& w, int32_t level) {
  for (const Control& c : kControls) {
    SCOPED_TRACE(c.button);
    // On level 2 "ThugBut" is in the set, so it must be enabled with alpha 1; "WarriorBut" is not,
    // so it must be disabled with alpha 0.2 on button and icon alike.
    const bool usable = kUsable.at(level).count(c.button) > 0;
    engine::GameObject& button = *w.engine().find(c.button);
    EXPECT_EQ(button.require<engine::Button>().enabled(), usable);
    EXPECT_FLOAT_EQ(button.require<engine::Image>().color.a, usable ? 1.0f : 0.2f);
    EXPECT_FLOAT_EQ(w.engine().find(c.icon)->require<engine::Image>().color.a, usable ? 1.0f : 0.2f);
    // Locking may change only the alpha. The colour channels must stay at 1, so a lock that
    // darkens the image instead of fading it fails here.
    if (!usable) {
      EXPECT_FLOAT_EQ(button.require<engine::Image>().color.r, 1.0f);
      EXPECT_FLOAT_EQ(button.require<engine::Image>().color.g, 1.0f);
      EXPECT_FLOAT_EQ(button.require<engine::Image>().color.b, 1.0f);
    }
  }
}

// ---- a small battle scene whose interface sits in the scene, so either side can start first ----

struct Fixture {
  int32_t level = 1;
  // Becomes the start order of LevelScript: -1 puts it ahead of the objects without an explicit
  // order, 1 puts it behind them.
  bool levelScriptFirst = true;
  const char* missing = nullptr;  // an interface object left out
};

// Builds the whole game content in memory: one scene, its background, an interface template left
// empty, one enemy and three help panels. The controls are children of the scene's Canvas, so they
// exist from the first frame whatever the start order.
World::Options fixtureWorld(const Fixture& f) {
  World::Options o;
  o.registerGame = registerGame;
  o.scene = "Battle";
  o.level = f.level;
  o.files["build.json"] = R"({"scenes": ["Battle"]})";
  json ui = json::array();
  // Filters top-level interface objects by name, and a dropped object takes its children along.
  // With no name set the first test short-circuits, so the null pointer is never compared.
  auto add = [&](json node) {
    if (!f.missing || node["name"] != f.missing) ui.push_back(node);
  };
  for (const Control& c : kControls) {
    json button = {{"name", c.button},
                   {"rect", json::object()},
                   {"components", json::array({{{"type", "Image"}}, {{"type", "Button"}}})}};
    // The icon is filtered apart from its button, because add sees only the top-level name. With
    // "FastImage" missing, "FastBut" is still built, just without a child.
    if (!f.missing || std::string(c.icon) != f.missing)
      button["children"] = json::array(
          {{{"name", c.icon}, {"rect", json::object()}, {"components", json::array({{{"type", "Image"}}})}}});
    add(button);
  }
  add({{"name", "CoinsText"},
       {"rect", json::object()},
       {"components", json::array({{{"type", "Text"}}, {{"type", "ClipPlayer"}, {"playAutomatically", false}}})}});
  add({{"name", "MenuBack"},
       {"rect", json::object()},
       {"components", json::array({{{"type", "Image"}}, {{"type", "Button"}}})}});
  add({{"name", "book"},
       {"rect", json::object()},
       {"components", json::array({{{"type", "Image"}}, {{"type", "Button"}}})}});

  json levelScript = {{"type", "LevelCreate"}, {"Level", f.level}};
  // The script gets the data of all three levels, whichever one is played, so it has to pick by
  // level itself. The coins tell a wrong pick: 10, 20 or 30 for levels 1, 2 and 3.
  for (int32_t n = 1; n <= 3; ++n) {
    levelScript["m_Level" + std::to_string(n)] = {{"LevelCoins", 10 * n}, {"enemy1Pref", "Foe"}, {"enemy1TimeMin", 50},
                                                  {"enemy1TimeMax", 51},  {"enemy1Count", 1},    {"enemy1MaxCount", 1}};
    levelScript["Help" + std::to_string(n) + "Pref"] = "Help/Help" + std::to_string(n);
  }
  const int first = f.levelScriptFirst ? -1 : 1;
  json roots = json::array({
      {{"name", "LevelScript"}, {"startOrder", first}, {"components", json::array({levelScript})}},
      {{"name", "MainScript"}, {"components", json::array({{{"type", "StartBattle"}}})}},
      {{"name", "MagicScript"}, {"components", json::array({{{"type", "globalMagic"}}})}},
      {{"name", "theme"}, {"components", json::array({{{"type", "AudioSource"}}})}},
      {{"name", "Canvas"}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", ui}},
  });
  o.files["Resources/Scenes/Battle.json"] = json({{"kind", "scene"}, {"roots", roots}}).dump();
  o.files["Resources/Backgrounds/Forest/Forest.json"] = R"({"kind": "template", "root": {"name": "Forest"}})";
  o.files["Resources/UI/Battle/Forest/ForestUI.json"] =
      R"({"kind": "template", "root": {"name": "ForestUI", "rect": {}}})";
  o.files["Resources/Foe.json"] = R"({"kind": "template", "root": {"name": "Foe", "tag": "Foe"}})";
  o.files["Resources/manifest.json"] = R"({"sounds": {"Sounds/levels/Forest": {"length": 60}}})";
  // One JSON array per level, read at index n - 1: the names of the text objects that the panel of
  // that level contains.
  const char* texts[] = {R"(["warText", "archText", "bankText", "dragText", "CoinsHelpText"])",
                         R"(["thugText", "castText", "helpText"])",
                         R"(["freezText", "fastText", "angerText", "helpText"])"};
  for (int n = 1; n <= 3; ++n) {
    json children = json::array();
    for (const std::string t : json::parse(texts[n - 1]))
      children.push_back({{"name", t}, {"rect", json::object()}, {"components", json::array({{{"type", "Text"}}})}});
    json root = {{"name", "Help" + std::to_string(n)},
                 {"rect", json::object()},
                 {"components", json::array({{{"type", "Image"}}, {{"type", "Button"}}})},
                 // Texts may sit deeper in the panel than its first level.
                 {"children", json::array({{{"name", "card"}, {"rect", json::object()}, {"children", children}}})}};
    // File and root are both called "Help1" and so on, so the copy in the scene is "Help1(Clone)".
    // The shipped panels are found as "Help1Pref(Clone)" instead, which is why the two groups of
    // tests use different names.
    o.files["Resources/Help/Help" + std::to_string(n) + ".json"] = json({{"kind", "template"}, {"root", root}}).dump();
  }
  return o;
}

TEST(TutorialLocks, EachLevelLocksWhatItDoesNotTeachWhicheverSideStartsFirst) {
  for (int32_t level : {1, 2, 3})
    for (bool levelFirst : {true, false}) {
      SCOPED_TRACE("level " + std::to_string(level) + (levelFirst ? ", level script first" : ", controllers first"));
      // A new world for each of the six combinations, so no lock, coin or panel carries over from
      // the one before.
      World w(fixtureWorld({.level = level, .levelScriptFirst = levelFirst}));
      // One frame has to be enough for both sides to start and for the locks to hold, in either
      // order. If the controllers could undo a lock in their own start, one of the two orders
      // would fail below.
      w.frame();
      expectLocks(w, level);
      EXPECT_EQ(StartBattle::GetCoinsLevel, 10 * level);
      EXPECT_TRUE(w.failures().empty()) << w.failures().front();
      // Still so under the panel and after it.
      w.runFor(2.1);
      // 2.1 s is just past the 2 s after which the panel comes. The tap must get through although
      // the battle is paused by then.
      ASSERT_TRUE(w.engine().find("Help" + std::to_string(level) + "(Clone)"));
      ASSERT_TRUE(w.tap("Help" + std::to_string(level) + "(Clone)"));
      w.runFor(1);
      expectLocks(w, level);
    }
}

TEST(TutorialLocks, AMissingControlEndsTheRoutineThereWithOneFailure) {
  // The haste icon: level 1 locks Thug, Caster, freeze, haste, anger in that order.
  World w(fixtureWorld({.level = 1, .missing = "FastImage"}));
  w.frame();
  // Exactly one failure, and it must name the object that was not found, so that the cause can be
  // read from the message alone.
  ASSERT_EQ(w.failures().size(), 1u);
  EXPECT_NE(w.failures()[0].find("FastImage"), std::string::npos) << w.failures()[0];
  // What came before the missing icon is locked, its own button included; what comes after is
  // not, and nothing further happens on this level: no coins, no panel, no pause, no waves.
  for (const char* locked : {"ThugBut", "CasterBut", "FreezBut", "FastBut"})
    EXPECT_FALSE(w.engine().find(locked)->require<engine::Button>().enabled()) << locked;
  // Anger comes after haste in the locking order, so the routine ended before reaching it: the
  // button still works and its icon is opaque.
  EXPECT_TRUE(w.engine().find("AngerBut")->require<engine::Button>().enabled());
  EXPECT_FLOAT_EQ(w.engine().find("AngerImage")->require<engine::Image>().color.a, 1.0f);
  // The coins are paid after the locks in the same routine, so they stay at zero too.
  EXPECT_EQ(StartBattle::GetCoinsLevel, 0);
  // Twice the panel's delay, so its absence below means that it is not coming, not that the test
  // looked too early.
  w.runFor(4);
  EXPECT_FALSE(w.engine().find("Help1(Clone)"));
  EXPECT_EQ(w.engine().timeScale(), 1.0f);
  // Searches the raw trace line, so an enemy would be noticed by its name or its tag, even if it
  // had already been destroyed again.
  for (const std::string& line : w.traceEvents("create")) EXPECT_EQ(line.find("Foe"), std::string::npos) << line;
  // Still the same single failure after 4 s: the routine is not tried again in later frames.
  EXPECT_EQ(w.failures().size(), 1u);
}

// ---- the shipped battle scene ------------------------------------------------------------------

struct Battle {
  // A launch straight into the battle brings the text table along, as the menu would.
  explicit Battle(int32_t level) : w(test_arena::battleScene(level)) {}
  engine::Engine& e() { return w.engine(); }
  LevelCreate& script() { return e().find("LevelScript")->require<LevelCreate>(); }
  std::string text(const std::string& name) { return e().find(name)->require<engine::Text>().text(); }
  // Counts creations from the trace rather than objects in the scene, so units that have died
  // since still count. The name must match in full, with its "(Clone)".
  int created(const std::string& name) {
    int n = 0;
    for (const std::string& line : w.traceEvents("create"))
      if (json::parse(line)["name"] == name) ++n;
    return n;
  }
  // Frames until the help panel is up; its name, or "" if it never comes.
  std::string untilPanel(int32_t level) {
    const std::string name = "Help" + std::to_string(level) + "Pref(Clone)";
    // Bounded by frames so that a panel that fails to come ends the wait instead of hanging the
    // test. It stops on the first frame that has the panel, which lets callers check the time of
    // its arrival.
    for (int i = 0; i < 400 && !e().find(name); ++i) w.frame();
    return e().find(name) ? name : "";
  }
  World w;
};

TEST(TutorialPanel, ComesAfterTwoSecondsUnderTheCanvasWithTheLevelsTexts) {
  struct Case {
    int32_t level;
    std::map<std::string, std::string> texts;  // text object -> language key
    // Written in lower case, because they are searched for in a lowered copy of the text.
    std::vector<const char*> locked;           // what the level does not let the player use
  };
  const Case cases[] = {
      {1,
       {{"warText", "hintWarText"},
        {"archText", "hintArchText"},
        {"bankText", "hintBankText"},
        {"dragText", "hintDragText"}},
       {"thug", "caster", "freez", "haste", "anger"}},
      {2,
       {{"thugText", "hintThugText"}, {"castText", "hintCastText"}, {"helpText", "hintCombText"}},
       {"warrior", "archer", "freez", "haste", "anger"}},
      {3,
       {{"freezText", "hintFreezText"},
        {"fastText", "hintFastText"},
        {"angerText", "hintAngerText"},
        {"helpText", "helpText"}},
       {"archer", "thug", "caster"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Battle b(c.level);
    // Just short of the 2 s, to show that the panel does not come early; untilPanel then covers
    // the last tenth.
    b.w.runFor(1.9);
    EXPECT_FALSE(b.script().Help);
    const std::string panel = b.untilPanel(c.level);
    ASSERT_FALSE(panel.empty());
    // The panel stops game time in the frame it appears, so the clock still shows its arrival: 2.0
    // with a small margin for the frame length.
    EXPECT_NEAR(engine::Time::time(), 2.0, 0.02) << "game seconds";
    ObjectRef help = b.e().find(panel);
    EXPECT_EQ(b.script().Help, help);
    EXPECT_EQ(help->transform().parent()->name(), "Canvas");
    EXPECT_EQ(b.e().timeScale(), 0.0f);
    for (const auto& [object, key] : c.texts) {
      SCOPED_TRACE(object);
      EXPECT_EQ(b.text(object), LocalizationManager::text(key));
      // The comparison above would also hold if both sides were the same placeholder for a missing
      // key, so the placeholder is ruled out by itself.
      EXPECT_NE(b.text(object), "Localized text not found");
      // A help text speaks of what its level lets the player do, not of a locked control.
      std::string lower = b.text(object);
      // The cast matters for text beyond ASCII: std::tolower is undefined for negative values,
      // which a plain char can hold.
      for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      for (const char* name : c.locked)
        EXPECT_EQ(lower.find(name), std::string::npos) << name << " in \"" << b.text(object) << "\"";
    }
    EXPECT_TRUE(b.w.failures().empty()) << b.w.failures().front();
  }
}

TEST(TutorialPanel, HoldsTheWavesUntilItIsClosedAndPaysTheCoinsOnce) {
  Battle b(1);
  b.w.frame();
  // Read from the shipped level data, so retuning the level's coins does not break the test. The
  // level must pay at least 10, the price of the warrior bought below.
  const int32_t coins = b.script().m_Level1.LevelCoins;
  EXPECT_EQ(StartBattle::GetCoinsLevel, coins);
  EXPECT_EQ(b.text("CoinsText"), std::to_string(coins));

  // Before the panel the level's own heroes can be sent, the locked ones cannot.
  ASSERT_TRUE(b.w.tap("ThugBut"));
  EXPECT_EQ(StartBattle::GetCoinsLevel, coins);
  ASSERT_TRUE(b.w.tap("WarriorBut"));
  EXPECT_EQ(StartBattle::GetCoinsLevel, coins - 10);
  EXPECT_TRUE(b.e().find("Warrior0"));

  ASSERT_FALSE(b.untilPanel(1).empty());
  // The panel names the full sum of the level, not what is left: a warrior has been bought by now,
  // so the player holds 10 less than this text says.
  EXPECT_EQ(b.text("CoinsHelpText"), std::to_string(coins));
  b.w.runFor(10);  // paused: nothing comes
  EXPECT_EQ(b.created("SkeletonForest(Clone)"), 0);
  EXPECT_EQ(b.e().timeScale(), 0.0f);

  ASSERT_TRUE(b.w.tap("Help1Pref(Clone)"));
  // Checked before the next frame runs: speed and first enemy must both follow within the tap
  // itself.
  EXPECT_EQ(b.e().timeScale(), 1.0f);
  EXPECT_EQ(b.created("SkeletonForest(Clone)"), 1) << "slot 1 starts at once";
  EXPECT_EQ(StartBattle::GetCoinsLevel, coins - 10) << "no second payment";
  // The panel object may last until the end of the frame in which it is closed, so it is looked
  // for only after one more.
  b.w.frame();
  EXPECT_FALSE(b.e().find("Help1Pref(Clone)"));
  EXPECT_TRUE(b.w.failures().empty()) << b.w.failures().front();
}

TEST(TutorialPanel, ClosingResumesAtNormalSpeedWhateverWasChosenBefore) {
  Battle b(3);
  b.w.frame();
  // Two taps bring the speed from x1 to x3. This has to happen before the panel comes, since the
  // test is about a speed chosen earlier.
  ASSERT_TRUE(b.w.tap("SpeedBack"));
  ASSERT_TRUE(b.w.tap("SpeedBack"));
  ASSERT_EQ(b.e().timeScale(), 3.0f);
  ASSERT_EQ(b.text("SpeedText"), "x3");
  ASSERT_FALSE(b.untilPanel(3).empty());
  // At triple speed 2 s of game time take about 0.7 s of real time. A delay counted in real time
  // would reach 2 and fail the limit.
  EXPECT_LT(engine::Time::realTime(), 1.5) << "the 2 s are game time";
  ASSERT_TRUE(b.w.tap("Help3Pref(Clone)"));
  EXPECT_EQ(b.e().timeScale(), 1.0f);
  EXPECT_EQ(b.text("SpeedText"), "x1");
}

TEST(TutorialPanel, ClosesOnceHoweverOftenItIsAskedTo) {
  Battle b(1);
  ASSERT_FALSE(b.untilPanel(1).empty());
  LevelCreate& script = b.script();
  // Kept apart from script.Help, so the same reference can be passed again after the object is
  // gone; it then tests as false.
  ObjectRef panel = script.Help;
  // Twice in one frame, as two clicks would, then again once the panel is gone.
  script.closeHelp(panel);
  script.closeHelp(panel);
  b.w.frame();
  ASSERT_FALSE(panel);
  script.closeHelp(panel);
  script.closeHelp(script.Help);
  // One schedule: one enemy at the close, the next only after the wave's pause (8 s or more).
  b.w.runFor(5);
  // 5 s is less than the shortest pause between enemies, so a single schedule can have made just
  // one. A second close that started the waves again would show up here as two.
  EXPECT_EQ(b.created("SkeletonForest(Clone)"), 1);
  EXPECT_EQ(b.e().timeScale(), 1.0f);
  EXPECT_TRUE(b.w.failures().empty()) << b.w.failures().front();
}

// ---- through the headless runner -----------------------------------------------------------------

TEST(TutorialRun, LevelOneIsPlayedThroughItsPanelToAWin) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("fortylanes-tutorial-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The inner block closes the stream, so the taps are flushed to disk before the runner reads
    // them.
    std::ofstream in(dir / "taps.txt");
    in << "2.5 tap Help1Pref(Clone)\n";
    const char* heroes[] = {"WarriorBut", "ArcherBut"};
    int i = 0;
    // Taps at 3, 5, 7 and so on up to 189 s, warrior and archer in turn, beginning after the panel
    // has been closed at 2.5 s.
    for (double t = 3; t < 190; t += 2) in << t << " tap " << heroes[i++ % 2] << "\n";
  }
  // The dummy SDL drivers let the runner work without a display or sound device. The fixed seed
  // makes the battle repeatable, and the save file in the test's own directory keeps other
  // progress out of it.
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + FORTYLANES_BIN +
                          "\" --headless --scene BattleScane --level 1 --seed 2 --run-for 200 --content \"" +
                          FORTYLANES_CONTENT + "\" --input \"" + (dir / "taps.txt").string() + "\" --save \"" +
                          (dir / "save.db").string() + "\" --trace \"" + (dir / "trace.jsonl").string() +
                          "\" 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  // -1 means not seen yet. The checks on the pause and on the order of the close also rule out
  // that the last two are equal merely because both are still -1.
  double pausedAt = -1, closedAt = -1, firstEnemy = -1;
  bool won = false;
  int failures = 0;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const json j = json::parse(line);
    const std::string ev = j["ev"];
    const double t = j["t"];
    if (ev == "failure") ++failures;
    // Only the first stop of the clock counts, so a later one, such as at the end of the battle,
    // cannot replace it.
    if (ev == "timescale" && j["value"] == 0 && pausedAt < 0) pausedAt = t;
    if (ev == "click" && j["object"] == "Help1Pref(Clone)") closedAt = t;
    if (ev == "create" && j["tag"] == "SkeletonForest" && firstEnemy < 0) firstEnemy = t;
    if (ev == "analytics" && j["name"] == "Level1Win") won = true;
  }
  fs::remove_all(dir);
  EXPECT_EQ(failures, 0);
  EXPECT_NEAR(pausedAt, 2.0, 0.05) << "the panel pauses the battle after 2 s";
  EXPECT_GT(closedAt, pausedAt);
  // Exact equality is meant: both events carry the time stamp of the same frame.
  EXPECT_EQ(firstEnemy, closedAt) << "the first enemy comes with the close, not before";
  EXPECT_TRUE(won);
}

}  // namespace
