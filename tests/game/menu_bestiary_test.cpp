// The bestiary: the list of kinds met (two pages, boss frames, locked slots, the remembered page)
// and a kind's page with its live model, from the menu and over a paused battle.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/Bestiary.h"
#include "battle/unitAttack.h"
#include "battle/unitMove.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/BookList.h"
#include "menu/BookPick.h"
#include "menu/StartMenu.h"
#include "menu_shipped.h"
#include "progress/LevelState.h"

namespace {

using engine::testing::World;
using namespace menu_shipped;

const std::string kIcon = "UI/Icons/Enemy/Icons_Enemy_";
const std::string kNope = "UI/Book/BattleUI_book_nope";
const std::string kSmall = "UI/Book/BattleUI_book_small";
const std::string kBoss = "UI/Book/BattleUI_book_bossramka";

bool isBoss(int32_t n) {
  for (int32_t b : {3, 7, 13, 14, 19, 20, 25, 26, 31, 32, 36, 37, 41, 42, 43, 44})
    if (n == b) return true;
  return false;
}

// The menu started with `met` kinds counted, and its bestiary opened.
struct Menu {
  explicit Menu(int32_t met, int width = 1280, int height = 720) : w(mainMenu(width, height)) {
    LevelState::EnemyOpen = met;
    w.frame();  // the menu start
  }
  void openBook() {
    need(w, "MainScript").require<StartMenu>().Book();
    w.frame();  // the list's creation step
  }
  BookList& list() { return need(w, "enemyBookList(Clone)").require<BookList>(); }
  // Opens kind n's page from the list, as its slot's tap does.
  void openPage(int32_t n) {
    openBook();
    list().createPick(n, Bestiary::tagOf(n));
    w.frame();
  }
  World w;
};

// Every slot of the page shown: picture, frame and one handler.
void expectSlots(World& w, int32_t first, int32_t met) {
  for (int32_t s = 1; s <= BookList::kSlots; ++s) {
    const int32_t n = first + s;
    const std::string slot = "enemyBookList(Clone)/enemy" + engine::toText(s);
    SCOPED_TRACE(slot + " (kind " + engine::toText(n) + ")");
    const bool open = n <= met && n <= Bestiary::kCount;
    EXPECT_EQ(spriteOf(w, slot), open ? kIcon + Bestiary::tagOf(n) : kNope);
    EXPECT_EQ(spriteOf(w, slot + "/ramka"), open && isBoss(n) ? kBoss : kSmall);
    EXPECT_EQ(need(w, slot).require<engine::Button>().listenerCount(), 1u);
  }
}

// What a unit template's stats say, from the file.
nlohmann::json statsOf(const std::string& tag) {
  std::ifstream in(std::string(FORTYLANES_CONTENT) + "/Resources/Animations/Bad/" + tag + "/" + tag + ".json");
  nlohmann::json t = nlohmann::json::parse(in);
  std::vector<const nlohmann::json*> todo{&t["root"]};
  while (!todo.empty()) {
    const nlohmann::json* o = todo.back();
    todo.pop_back();
    if (o->contains("components"))
      for (const auto& c : o->at("components"))
        if (c["type"] == "unitAttack") return c["Stats"];
    if (o->contains("children"))
      for (const auto& ch : o->at("children")) todo.push_back(&ch);
  }
  return {};
}

unitAttack& modelUnit(World& w) { return *need(w, "enemyObj").getComponentsInChildren<unitAttack>().front(); }
engine::Animator& modelAnimator(World& w) { return modelUnit(w).gameObject().require<engine::Animator>(); }

TEST(BestiaryBook, ListOpensTheSlotsOfTheKindsMetWithBossFramesAndArrows) {
  struct Case {
    int32_t met;
  };
  for (const Case c : {Case{0}, Case{5}, Case{24}, Case{25}, Case{44}}) {
    SCOPED_TRACE("kinds met: " + engine::toText(c.met));
    Menu m(c.met);
    m.openBook();
    World& w = m.w;
    // The first list of the run opens on page 1, without a page turn.
    EXPECT_EQ(BookList::page, 1);
    EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookPage"), 0);
    expectSlots(w, 0, c.met);
    EXPECT_FALSE(need(w, "enemyBookList(Clone)").transform().find("enemyListBack")->activeSelf());
    // Closing is a cross, not an arrow like the page turn back or the menu's back button.
    const std::string close = spriteOf(w, "enemyBookClose");
    EXPECT_NE(
        close,
        need(w, "enemyBookList(Clone)").transform().find("enemyListBack")->require<engine::Image>().sprite.path());
    EXPECT_NE(close, "UI/Buttons/back");
    EXPECT_EQ(bool(w.engine().find("enemyListFront")), c.met > 24);

    // A locked slot answers with the block sound only.
    if (c.met < 24) {
      w.tap("enemy" + engine::toText(c.met + 1));
      EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookBlock"), 1);
      EXPECT_FALSE(w.engine().find("enemyBookPick(Clone)"));
      EXPECT_EQ(LevelState::ShowStats, 0);
    }
    if (c.met <= 24) continue;

    w.tap("enemyListFront");
    EXPECT_EQ(BookList::page, 2);
    expectSlots(w, 24, c.met);
    EXPECT_TRUE(w.engine().find("enemyListBack"));
    EXPECT_FALSE(w.engine().find("enemyListFront"));
    EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookPage"), 1);
    const std::string clip = need(w, "oggBookPage").require<engine::AudioSource>().clip().path();
    EXPECT_EQ(clip.substr(0, clip.size() - 1), "Sounds/book/(138) bookpage_turn");
    // Open on page 1, locked on page 2: only the block sound.
    w.tap("enemy" + engine::toText(c.met == 25 ? 2 : 21));
    EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookBlock"), 1);
    EXPECT_FALSE(w.engine().find("enemyBookPick(Clone)"));
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

TEST(BestiaryBook, TheBookRemembersItsPageForTheRun) {
  Menu m(30);
  World& w = m.w;
  m.openBook();
  w.tap("enemyListFront");
  w.tap("enemyBookClose");
  EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookClose"), 1);
  EXPECT_FALSE(w.engine().find("enemyBookList(Clone)"));
  // Across a reload of the menu too: the page is not saved, but it lives as long as the run.
  engine::loadScene("MainMenu");
  w.frames(2);
  m.openBook();
  EXPECT_EQ(BookList::page, 2);
  expectSlots(w, 24, 30);
  EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookPage"), 2);  // the turn to it, and this opening
  EXPECT_FALSE(w.engine().store().has("page"));
}

TEST(BestiaryBook, AnOpenSlotOpensItsKindsPageAndTheListGoes) {
  Menu m(5);
  World& w = m.w;
  m.openBook();
  w.tap("enemy4");
  EXPECT_EQ(LevelState::ShowStats, 1);
  EXPECT_EQ(textOf(w, "enemyName"), fileText("Troll"));
  EXPECT_EQ(need(w, "enemyBookPick(Clone)").parent()->name(), "Canvas");
  EXPECT_FALSE(w.engine().find("enemyBookList(Clone)"));
  EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookPage"), 1);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// The page of a sample of kinds: the attack key, the stats of its template, the texts; the model
// is a picture only, without the battle's health bar or a caster's aura. (Where it stands and how
// big it is, on every screen: menu_bestiary_screens_test.cpp.)
TEST(BestiaryBook, PagesShowTheirKindsTextsStatsAndModel) {
  struct Case {
    int32_t num;
    const char* attack;
  };
  const Case cases[] = {{1, "singleShort"}, {7, "aoeShort"},     {14, "doubleShort"}, {20, "notAtt"},
                        {31, "notAtt"},     {33, "doubleShort"}, {40, "aoeLong"},     {44, "singleShort"}};
  for (const Case& c : cases) {
    const std::string tag = Bestiary::tagOf(c.num);
    SCOPED_TRACE(tag);
    Menu m(44);
    World& w = m.w;
    m.openPage(c.num);
    w.frames(30);  // the model's creation code has run and it has played a while

    EXPECT_EQ(textOf(w, "enemyAttNum"), fileText(c.attack));
    const std::pair<const char*, const char*> kindTexts[] = {
        {"enemyName", ""}, {"enemyDisc", "Disc"}, {"enemyAdvaText", "Adva"}, {"enemyWeakText", "Weak"}};
    for (const auto& [object, suffix] : kindTexts) EXPECT_EQ(textOf(w, object), fileText(tag + suffix)) << object;
    const std::pair<const char*, const char*> titles[] = {
        {"enemyAdvaTitle", "advantages"}, {"enemyWeakTitle", "weakness"}, {"enemyHealthText", "health"},
        {"enemyAttText", "attType"},      {"enemyDamageText", "damage"},  {"enemyAgilityText", "attSpeed"},
        {"enemySpeedText", "speed"}};
    for (const auto& [object, key] : titles) EXPECT_EQ(textOf(w, object), fileText(key)) << object;

    const nlohmann::json stats = statsOf(tag);
    EXPECT_EQ(textOf(w, "enemyHealthNum"), engine::toText(stats["health"].get<float>()));
    EXPECT_EQ(textOf(w, "enemyDamageNum"), engine::toText(stats["power"].get<float>()));
    EXPECT_EQ(textOf(w, "enemyAgilityNum"), stats.value("agility", ""));
    EXPECT_EQ(textOf(w, "enemySpeedNum"), stats.value("speed", ""));

    engine::GameObject& model = need(w, "enemyObj");
    EXPECT_EQ(model.tag(), tag);
    EXPECT_EQ(model.parent(), nullptr);
    EXPECT_FLOAT_EQ(model.transform().position().z, 0);
    engine::ObjectRef bar = modelUnit(w).transform().find("Health");
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->activeSelf());
    if (engine::ObjectRef glow = modelUnit(w).transform().find("glow")) {
      EXPECT_FALSE(glow->activeSelf());
    }
    // The Ghost is shown from the start; every model stands in its template's idle state otherwise.
    EXPECT_EQ(modelAnimator(w).getBool("Show"), c.num == 14);
    for (const char* b : {"Move", "StartAttack", "Death", "Victory"}) EXPECT_FALSE(modelAnimator(w).getBool(b)) << b;

    // A picture: no lane, no walking, no registration, no contact, drawn over the page.
    for (unitMove* u : model.getComponentsInChildren<unitMove>()) {
      EXPECT_FALSE(u->enabled());
      EXPECT_FALSE(u->started());
    }
    EXPECT_TRUE(modelUnit(w).started());
    for (engine::Collider* col : model.getComponentsInChildren<engine::Collider>()) EXPECT_FALSE(col->enabled());
    for (engine::SpriteBase* s : model.getComponentsInChildren<engine::SpriteBase>())
      EXPECT_EQ(s->sortingLayer(), "Overlay");
    EXPECT_EQ(model.name(), "enemyObj");
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

TEST(BestiaryBook, PageFontsFollowTheScreenClass) {
  struct Case {
    int width, height;
    int32_t ratio;
    int text, title;
  };
  for (const Case c : {Case{1280, 720, 1, 20, 30}, Case{2400, 1080, 2, 30, 40}}) {
    Menu m(4, c.width, c.height);
    m.openPage(4);
    ASSERT_EQ(StartMenu::ratio, c.ratio);
    for (const char* t : {"enemyDisc", "enemyAdvaText", "enemyWeakText"})
      EXPECT_EQ(need(m.w, t).require<engine::Text>().fontSize, c.text) << t << " at ratio " << c.ratio;
    for (const char* t : {"enemyAdvaTitle", "enemyWeakTitle"})
      EXPECT_EQ(need(m.w, t).require<engine::Text>().fontSize, c.title) << t << " at ratio " << c.ratio;
    // The picture frame stands round the model on either screen.
    auto* ui = m.w.engine().module<engine::UiSystem>();
    auto* cam = engine::Camera::main();
    auto frame = ui->screenRect(need(m.w, "enemyRamka"));
    ASSERT_TRUE(frame && cam);
    const engine::Vec2 feet = cam->worldToScreen(need(m.w, "enemyObj").transform().position());
    EXPECT_TRUE(frame->contains(feet)) << feet.x << "," << feet.y;
  }
}

TEST(BestiaryBook, TapsOnTheFrameRunTheModelThroughItsAnimations) {
  struct Case {
    int32_t num;
    const char* attack;
  };
  for (const Case c : {Case{4, "StartAttack"}, Case{20, "Blue"}}) {
    SCOPED_TRACE(Bestiary::tagOf(c.num));
    Menu m(44);
    World& w = m.w;
    m.openPage(c.num);
    const std::vector<std::string> cycle = {"Move", c.attack, "Death", "Victory", "Move", c.attack};
    for (const std::string& expected : cycle) {
      w.tap("enemyRamka");
      std::string set;
      for (const char* b : {"Move", "StartAttack", "Blue", "Death", "Victory"})
        if (modelAnimator(w).getBool(b)) set += std::string(set.empty() ? "" : "+") + b;
      EXPECT_EQ(set, expected);
      if (expected == "Death") {
        // While the page is open a death routine does nothing: the model stays.
        w.runFor(2);
        EXPECT_TRUE(w.engine().find("enemyObj"));
      }
    }
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

TEST(BestiaryBook, BackFromAPageInTheMenuReturnsToTheListOnItsPage) {
  Menu m(30);
  World& w = m.w;
  m.openBook();
  w.tap("enemyListFront");
  w.tap("enemy2");  // Leshiy
  ASSERT_TRUE(w.engine().find("enemyBookPick(Clone)"));
  // The page holds the input: the back button of the menu beneath takes no tap.
  w.tap("BackBut");
  EXPECT_EQ(countOf(traced(w, "click", "object"), "BackBut"), 0);

  w.tap("enemyBookBack");
  EXPECT_EQ(LevelState::ShowStats, 0);
  EXPECT_FALSE(w.engine().find("enemyBookPick(Clone)"));
  EXPECT_FALSE(w.engine().find("enemyObj"));
  EXPECT_EQ(BookList::page, 2);
  expectSlots(w, 24, 30);
  EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookClose"), 0);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 1);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST(BestiaryBook, APageLeftOpenDoesNotOutliveItsScene) {
  Menu m(5);
  World& w = m.w;
  m.openPage(3);
  ASSERT_EQ(LevelState::ShowStats, 1);
  engine::loadScene("RateScane");
  w.frame();
  EXPECT_EQ(LevelState::ShowStats, 0);
}

// Over a battle at x2: paused while open, x2 again after, the book button stays hidden.
TEST(BestiaryBook, ThePageOverABattlePausesItAndResumesAtItsSpeed) {
  World w(test_arena::battleScene(12));
  w.frame();
  engine::Time::setScale(2);
  for (int i = 0; i < 120 && !w.engine().find("book"); ++i) w.frame();
  ASSERT_TRUE(w.engine().find("book")) << "no kind was met";
  const int32_t met = LevelState::EnemyOpen;
  ASSERT_TRUE(w.tap("book"));
  EXPECT_EQ(LevelState::ShowStats, 2);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 0);
  EXPECT_EQ(need(w, "enemyBookPick(Clone)").parent()->name(), "CanvasInfo");
  EXPECT_EQ(textOf(w, "enemyName"), fileText(Bestiary::tagOf(met)));
  EXPECT_EQ(spriteOf(w, "enemyBookBack"), "UI/Book/BattleUI_book_exit");
  EXPECT_EQ(need(w, "enemyRamka").require<engine::Button>().listenerCount(), 0u);  // the cycle is the menu's
  EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookOpen"), 1);
  // Nothing beneath the page takes a tap.
  w.tap("WarriorBut");
  EXPECT_EQ(countOf(traced(w, "click", "object"), "WarriorBut"), 0);

  w.tap("enemyBookBack");
  EXPECT_FLOAT_EQ(engine::Time::scale(), 2);
  EXPECT_EQ(LevelState::ShowStats, 0);
  EXPECT_EQ(countOf(traced(w, "sound", "object"), "oggBookClose"), 1);
  EXPECT_FALSE(w.engine().find("enemyBookPick(Clone)"));
  EXPECT_FALSE(w.engine().find("enemyObj"));
  EXPECT_FALSE(w.engine().find("book"));
  EXPECT_FALSE(w.engine().find("enemyBookList(Clone)"));
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

}  // namespace
