#include "level/LevelCreate.h"

#include <string>

#include <nlohmann/json.hpp>
#include "battle/StartBattle.h"
#include "engine/audio/audio.h"

#include "engine/content/autoregister.h"
#include "engine/content/needs.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "engine/ui/ui.h"
#include "text/LocalizationManager.h"

namespace {

#define LEVELCREATE_POINTER(n) &LevelCreate::m_Level##n,
constexpr LevelStats LevelCreate::*kLevelFields[] = {LEVELCREATE_LEVELS(LEVELCREATE_POINTER)};
#undef LEVELCREATE_POINTER
static_assert(sizeof(kLevelFields) / sizeof(kLevelFields[0]) == LevelCreate::kLevelCount);

engine::TemplateRef loadTemplate(const std::string& path) {
  return engine::Engine::current().resources().loadTemplate(path);
}

}  // namespace

LevelStats& LevelCreate::levelStats(int32_t level) {
  if (level < 1 || level > kLevelCount)
    throw engine::IndexOutOfRange("no wave record for level " + engine::toText(level));
  return this->*kLevelFields[level - 1];
}

const LevelStats& LevelCreate::levelStats(int32_t level) const {
  return const_cast<LevelCreate*>(this)->levelStats(level);
}

void LevelCreate::start() {
  // A bestiary page that was open when its scene went away never set this back, and while it is
  // set no unit walks, strikes or dies.
  ShowStats = 0;

  if (StageNum != 0) Level = StageNum;
  else StageNum = Level;
  // Any other number has no act and no level routine: the scene would sit there with no way out.
  if (StageNum < 1 || StageNum > kLevelCount) {
    engine::log::error(
        "level " + engine::toText(StageNum) + " is outside 1.." + engine::toText(kLevelCount) + "; playing level 1",
        object());
    StageNum = 1;
    Level = 1;
  }
  const int32_t n = StageNum;
  const std::string number = engine::toText(n);

  StageName = LevelState::actOf(n);
  if (StageName == "Wasteland" && n != 45 && n != 50) startRoutine("CreateTumble");

  engine::create(loadTemplate("Backgrounds/" + StageName + "/" + StageName));
  engine::create(loadTemplate("UI/Battle/" + StageName + "/" + StageName + "UI"), engine::find("Canvas"));

  bookBut = engine::find("book");
  bookBut->setActive(false);

  engine::find("theme")->require<engine::AudioSource>().setClip(
      engine::Engine::current().resources().load<engine::SoundData>("Sounds/levels/" + StageName));

  engine::Engine::current().analytics().event("StartLevel" + number);

  try {
    // The words come from the text table; with none loaded (a scene run without the menu's start)
    // the step fails as a missing object would, and the caption keeps its template text.
    engine::find("levelName")->require<engine::Text>().setText(LocalizationManager::text("levelCaption") + number);
  } catch (const engine::MissingReference& e) {
    engine::log::warning(std::string("Нет объекта уровня ") + e.what(), object());
  }

  StartBattle::GetCoinsLevel = 0;

  startRoutine("Stage" + number);
}

void LevelCreate::bookButton(int32_t num, std::string name) {
  bookBut->setActive(true);
  auto& button = bookBut->require<engine::Button>();
  // Only the kind met last opens: earlier calls' handlers go.
  button.removeAllListeners();
  engine::Ref<LevelCreate> self = ref<LevelCreate>();
  button.addListener(self, [self, num, name] { self->openBook(num, name); });
}

void LevelCreate::openBook(int32_t num, std::string name) {
  engine::Engine::current().analytics().event("OpenBookFromLevel");
  bookBut->setActive(false);
  ShowStats = 2;

  engine::ObjectRef page;
  try {
    page = engine::create(loadTemplate("Prefabs/MainMenu/enemyBookPick"), engine::find("CanvasInfo"));
  } catch (const engine::MissingReference& e) {
    // No page means nobody will close it: leaving the mode set would freeze the battle for good.
    ShowStats = 0;
    engine::log::error(std::string("bestiary page: ") + e.kind() + ": " + e.what(), object());
    return;
  }

  // The page's filler (BookPick) is reached through its "enemyInfo" handler with [num, name].
  try {
    engine::Component* pick = nullptr;
    for (const auto& c : page->components())
      if (c->classInfo().findHandler("enemyInfo")) {
        pick = c.get();
        break;
      }
    if (!pick) throw engine::MissingReference("\"" + page->name() + "\" has no BookPick");
    engine::Engine::current().callHandler(*pick, "enemyInfo", engine::ValueList{num, name}, "direct call");
  } catch (const engine::MissingReference& e) {
    engine::log::error(std::string("bestiary page: ") + e.kind() + ": " + e.what(), object());
  }

  engine::find("oggBookOpen")->require<engine::AudioSource>().play();
}

void LevelCreate::stopCor() { stopAllRoutines(); }

engine::Routine LevelCreate::CreateTumble() {
  for (int32_t i = 0; i < kTumbleweeds; ++i) {
    // The act is read at each pass: the camera runs this routine too, after the set-up.
    engine::create(loadTemplate("Backgrounds/" + StageName + "/Tumbleweed"));
    const float pause = float(engine::Engine::current().random().rangeInt(10, 30));
    co_await engine::wait(pause);
  }
}

static engine::AutoRegister reg("level/LevelCreate", [](engine::Registry& r) {
  auto c = r.component<LevelCreate>("LevelCreate");
  c.field("Level", &LevelCreate::Level);
  for (int32_t i = 0; i < LevelCreate::kLevelCount; ++i) c.field("m_Level" + engine::toText(i + 1), kLevelFields[i]);
  c.field("enemy1", &LevelCreate::enemy1)
      .field("enemy2", &LevelCreate::enemy2)
      .field("enemy3", &LevelCreate::enemy3)
      .field("enemy4", &LevelCreate::enemy4)
      .field("enemy5", &LevelCreate::enemy5)
      .field("enemy6", &LevelCreate::enemy6)
      .field("enemy7", &LevelCreate::enemy7)
      .field("enemy8", &LevelCreate::enemy8)
      .field("enemy9", &LevelCreate::enemy9)
      .field("enemy10", &LevelCreate::enemy10)
      .field("Help", &LevelCreate::Help)
      .field("Help1Pref", &LevelCreate::Help1Pref)
      .field("Help2Pref", &LevelCreate::Help2Pref)
      .field("Help3Pref", &LevelCreate::Help3Pref)
      .field("bookBut", &LevelCreate::bookBut)
      .handler("stopCor", &LevelCreate::stopCor)
      .handler("CreateTumble", &LevelCreate::CreateTumble);
  // --level N picks the level before the first scene starts, as the level map would. A number
  // outside the campaign is named and level 1 played, 0 too: as StageNum it would mean "none
  // chosen" and play the battle scene's own level without a word.
  r.onLaunch([](const engine::LaunchOptions& o) {
    if (!o.level) return;
    LevelState::StageNum = *o.level;
    if (*o.level < 1 || *o.level > LevelState::kLevelCount) {
      engine::log::error("level " + engine::toText(*o.level) + " is outside 1.." +
                         engine::toText(LevelState::kLevelCount) + "; playing level 1");
      LevelState::StageNum = 1;
    }
  });

  for (const std::string& act : LevelState::acts()) {
    r.needTemplate("Backgrounds/" + act + "/" + act).needTemplate("UI/Battle/" + act + "/" + act + "UI");
    r.needSound("Sounds/levels/" + act)
        .needSprite("UI/Buttons/BattleUI_" + act + "_menu-coins");  // the result's record bar
  }
  r.needTemplate("Backgrounds/Wasteland/Tumbleweed");
  r.needText("levelCaption");
  // A level whose record, or a field of it, is left out reads as zeros: no enemy ever comes and
  // the battle never ends.
  r.checkContent("level records", [](engine::ContentCheck& check) {
    const engine::RecordInfo* stats = check.registry().findRecord(typeid(LevelStats));
    check.forEachComponent("LevelCreate", [&](const nlohmann::json& c, const engine::ContentCheck::Place& at) {
      for (int32_t n = 1; n <= LevelCreate::kLevelCount; ++n) {
        const std::string name = "LevelCreate.m_Level" + engine::toText(n);
        auto record = c.find("m_Level" + engine::toText(n));
        if (record == c.end()) check.fail(at, name + ": missing: level " + engine::toText(n) + " has no wave record");
        if (!stats) continue;
        for (const auto& [field, info] : stats->fields)
          if (!record->contains(field)) check.fail(at, name + "." + field + ": missing from the level's wave record");
      }
    });
  });
});
