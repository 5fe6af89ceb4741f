/*
 * Fills the level map one page of five levels at a time and turns its pages. The page on show is
 * worked out from the first button's label, which akt writes and the arrow presses and page-turn
 * routines read back. A press adjusts the arrows for the page being left and starts a routine that
 * strips the level buttons' handlers, waits, has akt fill the neighbouring page and put the
 * handlers back, and then settles the arrows. A tap on an unlocked level records the stage and
 * starts its loading. Registration declares the pictures and texts that the pages need.
 */
#include "menu/LevelMenu.h"

#include "engine/anim/anim.h"
#include "engine/content/autoregister.h"
#include "engine/content/needs.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "menu/StartMenu.h"
#include "progress/LevelState.h"

namespace {

constexpr const char* kSheets[] = {
    "Backgrounds/Forest/Back_forest_0",
    "Backgrounds/Castle/Back_castle_0",
    "Backgrounds/Darkforest/Back_darkforest_front",
    "Backgrounds/Swamp/Back_swamp_back",
    "Backgrounds/Wasteland/Back_wasteland_0",
    "Backgrounds/Cemetry/Back_cemetry_0",
    "Backgrounds/Ghosttawn/Back_ghosttawn_0",
    "Backgrounds/Darkcastle/Back_darkcastle_0",
};
constexpr int32_t kActs = 8;
constexpr int32_t kSheetSprites = 6;  // sprite 0 unused, 1..5 for the five buttons
constexpr float kArrowDelay = 1.5f;
constexpr float kTurnWait = 1.0f;

// Pages count from 0 and the pictures from 1, one for each page: page 0 uses
// "UI/BossesLevel/fon1Boss".
std::string bossBackground(int32_t page) { return "UI/BossesLevel/fon" + engine::toText(page + 1) + "Boss"; }
// Must give the same text that akt writes on button 1, because pages are recognised by comparing
// the two: page 2 gives "11".
std::string firstLevelText(int32_t page) { return engine::toText(5 * page + 1); }

void playCanvas(const char* clip) { menu::needOf<engine::ClipPlayer>("Canvas").play(clip); }

}  // namespace

const char* LevelMenu::actSheet(int32_t act) { return act >= 1 && act <= kActs ? kSheets[act - 1] : ""; }
std::string LevelMenu::actNameKey(int32_t act) { return "act" + engine::toText(act) + "_name"; }
// Two pages share an act, so pages 2 and 3 both give act 2. 0 stands for a page outside the map.
int32_t LevelMenu::actOfPage(int32_t page) { return page >= 0 && page < kPages ? page / 2 + 1 : 0; }

void LevelMenu::start() {
  engine::GameObject& map = gameObject();
  engine::Ref<LevelMenu> self = ref<LevelMenu>();
  menu::childOf<engine::Button>(map, "NextLevel").addListener(self, [self] { self->NextLevel(); });
  menu::childOf<engine::Button>(map, "PrevLevel").addListener(self, [self] { self->PrevLevel(); });
  if (StartMenu::ratio == 1)
    for (int32_t k = 1; k <= kButtons; ++k) {
      const std::string b = engine::toText(k);
      menu::childOf<engine::Image>(map, b).pixelsPerUnitMultiplier = 1.5f;
      menu::childOf<engine::Image>(map, b + "/ramka").pixelsPerUnitMultiplier = 1.5f;
    }
}

// Can be run again on the page already shown: handlers are replaced and the old boss picture is
// removed, so nothing piles up.
void LevelMenu::akt(int32_t page) {
  engine::GameObject& map = gameObject();
  engine::Ref<LevelMenu> self = ref<LevelMenu>();
  const int32_t act = actOfPage(page);
  for (int32_t k = 1; k <= kButtons; ++k) {
    // Button 3 of page 2 is level 5 * 2 + 3 = 13.
    const int32_t level = 5 * page + k;
    const std::string b = engine::toText(k);
    auto& button = menu::childOf<engine::Button>(map, b);
    // Without this a refilled button would keep its earlier handler too, and one tap would run
    // Level for both levels.
    button.removeAllListeners();
    button.addListener(self, [self, level] { self->Level(level); });
    menu::childOf<engine::Text>(map, b + "/Text").setText(engine::toText(level));

    // Levels count from 1 and records from 0, so level 1 reads entry 0. The list must already be
    // loaded as far as this page's last level, or the fill stops here with the button only partly
    // set.
    if (level < 1 || std::size_t(level) > LevelState::recordList.size())
      throw engine::IndexOutOfRange("no record for level " + engine::toText(level) + " (" +
                                    engine::toText(int32_t(LevelState::recordList.size())) + " loaded)");
    const int32_t record = LevelState::recordList[std::size_t(level - 1)];
    // A record below 1 counts as none: the number is blanked and its icon hidden.
    menu::childOf<engine::Text>(map, b + "/recordText").setText(record >= 1 ? engine::toText(record) : "");
    menu::childOf<engine::Image>(map, b + "/recordIcon").setEnabled(record >= 1);

    // A page past the last has no act: its picture and label keep what they show.
    if (act != 0) {
      engine::Sprites sheet = engine::loadSprites(actSheet(act));
      menu::childOf<engine::Image>(map, b + "/back").setSprite(sheet.at(k));
      menu::setText("LevelName", menu::text(actNameKey(act)));
    }

    // StageOpen is the highest level that can be played. At 7, page 1 shows levels 6 and 7 open
    // and 8 to 10 locked.
    const bool locked = level > LevelState::StageOpen;
    menu::childOf<engine::Image>(map, b + "/lock").setEnabled(locked);
    menu::childOf<engine::Image>(map, b + "/dark").setEnabled(locked);
  }

  // The boss picture belongs to the last button. The one from the previous fill is found by the
  // name given to its replacement below, so both names must stay the same.
  engine::GameObject& fifth = menu::childOf(map, engine::toText(kButtons));
  for (engine::GameObject* c : fifth.children())
    if (c->name() == "bossFon") engine::destroy(c->ref());
  engine::ObjectRef boss = engine::create(engine::loadTemplate(bossBackground(page)), fifth.ref());
  // Under the button's number, record, lock and frame.
  boss->transform().setSiblingIndex(boss->transform().siblingIndex() - 5);
  boss->setName("bossFon");
  // 5 * page + 5 is the boss button's own level; while it is locked, black tinting leaves only a
  // silhouette of the picture.
  if (5 * page + 5 > LevelState::StageOpen)
    for (engine::Image* im : boss->getComponentsInChildren<engine::Image>()) im->color = {0, 0, 0, 1};
}

// The delay leaves time for stopArrows to cancel the routine by name before the arrow appears.
engine::Routine LevelMenu::createNext() {
  co_await engine::wait(kArrowDelay);
  menu::childOf<engine::ClipPlayer>(gameObject(), "NextLevel").play("ShowButton");
}

engine::Routine LevelMenu::createPrev() {
  co_await engine::wait(kArrowDelay);
  menu::childOf<engine::ClipPlayer>(gameObject(), "PrevLevel").play("ShowButton");
}

void LevelMenu::stopArrows() {
  stopRoutine("createNext");
  stopRoutine("createPrev");
}

// Leaving the last page but one leads to the last, so the next arrow goes; leaving the first means
// there is now a page to go back to, so the previous arrow comes.
void LevelMenu::NextLevel() {
  menu::play("oggPanelMoveOut");
  menu::play("oggButtonPush");
  startRoutine("NextShow");
  // The press tests the page being left: the routine fills the next one only after its wait.
  const std::string& first = menu::childOf<engine::Text>(gameObject(), "1/Text").text();
  if (first == firstLevelText(kPages - 2))
    menu::childOf<engine::ClipPlayer>(gameObject(), "NextLevel").play("HideButton");
  if (first == firstLevelText(0)) menu::childOf<engine::ClipPlayer>(gameObject(), "PrevLevel").play("ShowButton");
}

void LevelMenu::PrevLevel() {
  menu::play("oggPanelMoveBack");
  menu::play("oggButtonPush");
  startRoutine("PrevShow");
  const std::string& first = menu::childOf<engine::Text>(gameObject(), "1/Text").text();
  // Mirrors NextLevel: leaving page 1 arrives at page 0, where nothing precedes it, and leaving
  // the last page makes a next one available again.
  if (first == firstLevelText(1)) menu::childOf<engine::ClipPlayer>(gameObject(), "PrevLevel").play("HideButton");
  if (first == firstLevelText(kPages - 1))
    menu::childOf<engine::ClipPlayer>(gameObject(), "NextLevel").play("ShowButton");
}

// Finds the page whose first level number equals button 1's label: "11" gives page 2. A label that
// matches no page gives -1, and the turn routines then skip the fill.
int32_t LevelMenu::pageShown() const {
  const std::string& first = menu::childOf<engine::Text>(gameObject(), "1/Text").text();
  for (int32_t p = 0; p < kPages; ++p)
    if (first == firstLevelText(p)) return p;
  return -1;
}

engine::Routine LevelMenu::NextShow() {
  // Handlers go before the wait, so that a tap during the turn can't start a level of the outgoing
  // page; akt adds the new ones.
  RemList();
  playCanvas("NextLevelsStart");
  co_await engine::wait(kTurnWait);
  // Read after the wait: a second quick press turns a second page.
  int32_t page = pageShown();
  if (page >= 0 && page < kPages - 1) ++page;
  // Past the last page there is nothing to turn to; the page shown is filled again, or its
  // buttons would stay without handlers.
  if (page >= 0) {
    akt(page);
    settleArrows(page);
  }
  playCanvas("NextLevelsEnd");
}

engine::Routine LevelMenu::PrevShow() {
  RemList();
  playCanvas("PrevLevelsStart");
  co_await engine::wait(kTurnWait);
  int32_t page = pageShown();
  // Page 0 stays 0 and is filled again, which restores the handlers that RemList took away.
  if (page > 0) --page;
  if (page >= 0) {
    akt(page);
    settleArrows(page);
  }
  playCanvas("PrevLevelsEnd");
}

void LevelMenu::settleArrows(int32_t page) {
  // Each press tested the page shown at that press; after quick presses the page now filled may
  // want other arrows. Only while the map is on screen: leaving it hid them.
  engine::ObjectRef script = engine::find("MainScript");
  const StartMenu* menuStart = script ? script->getComponent<StartMenu>() : nullptr;
  if (!menuStart || menuStart->showScreen != 2) return;
  auto settle = [&](const char* arrow, bool wanted) {
    auto& clips = menu::childOf<engine::ClipPlayer>(gameObject(), arrow);
    // The arrow's current clip tells whether it is shown. Playing only on a difference keeps an
    // arrow that is already right from repeating its animation. Page 0 wants the previous arrow
    // hidden and the next one shown.
    if ((clips.clipName() == "ShowButton") != wanted) clips.play(wanted ? "ShowButton" : "HideButton");
  };
  settle("NextLevel", page < kPages - 1);
  settle("PrevLevel", page > 0);
}

void LevelMenu::RemList() {
  for (int32_t k = 1; k <= kButtons; ++k)
    menu::childOf<engine::Button>(gameObject(), engine::toText(k)).removeAllListeners();
}

// Locked buttons keep their handler, so the lock is enforced here: a tap on one gives only a sound
// and leaves StageNum alone.
void LevelMenu::Level(int32_t level) {
  if (level > LevelState::StageOpen) {
    menu::play("oggBookBlock");
    return;
  }
  menu::play("oggButtonPush");
  // Set before the loading routine is started, so the chosen stage is already in place when that
  // runs.
  LevelState::StageNum = level;
  engine::log::info("StageNum " + engine::toText(level));
  startRoutine(menu::needOf<StartMenu>("MainScript").LoadLevel());
}

static engine::AutoRegister reg("menu/LevelMenu", [](engine::Registry& r) {
  r.component<LevelMenu>("LevelMenu")
      .handler("akt", &LevelMenu::akt)
      .handler("createNext", &LevelMenu::createNext)
      .handler("createPrev", &LevelMenu::createPrev)
      .handler("NextLevel", &LevelMenu::NextLevel)
      .handler("PrevLevel", &LevelMenu::PrevLevel)
      .handler("NextShow", &LevelMenu::NextShow)
      .handler("PrevShow", &LevelMenu::PrevShow)
      .handler("RemList", &LevelMenu::RemList)
      .handler("Level", &LevelMenu::Level)
      .handler("stopArrows", &LevelMenu::stopArrows);
  for (int32_t p = 0; p < LevelMenu::kPages; ++p) r.needTemplate(bossBackground(p));
  for (int32_t act = 1; act <= kActs; ++act) r.needSprite(kSheets[act - 1]).needText(LevelMenu::actNameKey(act));
  // Button k shows sprite k of its act's sheet: a sheet of fewer would break the page fill.
  r.checkContent("act sheets", [](engine::ContentCheck& check) {
    for (const char* path : kSheets) {
      engine::SpriteRef s = check.resources().load<engine::SpriteData>(path);
      // An image without slices counts as one sprite and a failed load as none. Six are needed
      // because the buttons take sprites 1 to 5 and sprite 0 is passed over.
      const std::size_t n = !s ? 0 : s->slices.empty() ? 1 : s->slices.size();
      if (n < std::size_t(kSheetSprites))
        check.fail("Resources/manifest.json", "sprite sheet \"" + std::string(path) + "\" holds " + std::to_string(n) +
                                                  " sprites; the level map needs " + std::to_string(kSheetSprites));
    }
  });
});
