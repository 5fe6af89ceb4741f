#include "battle/result.h"

#include <algorithm>
#include <cstdint>

#include "battle/StartBattle.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/audio/sound.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "progress/LevelState.h"
#include "progress/Progress.h"
#include "text/LocalizationManager.h"

namespace {

using engine::need;

// Without a text table (a battle started without the menu) the panel still pays and saves, so a
// missing manager costs the words only: the key is shown in their place.
std::string localText(const std::string& key) {
  if (!LocalizationManager::instance) {
    engine::log::warning("result panel: no text table; showing the key \"" + key + "\"");
    return key;
  }
  return LocalizationManager::text(key);
}

std::string levelKey(const char* prefix, int32_t n) { return prefix + engine::toText(n); }

}  // namespace

static engine::GameObject& childOf(const engine::Component& c, const std::string& path) {
  engine::ObjectRef o = c.transform().find(path);
  if (!o) throw engine::MissingReference("result panel has no \"" + path + "\"");
  return *o;
}

void result::setText(const std::string& path, const std::string& text) {
  childOf(*this, path).require<engine::Text>().setText(text);
}

bool result::battleWon() {
  // The first wall to fall decides. By the time the panel appears poison may have finished the
  // other wall too, so the player's wall's health alone could turn a win into a loss.
  if (engine::ObjectRef main = engine::find("MainScript"))
    if (auto* battle = main->getComponent<StartBattle>()) {
      if (battle->resultSide() == "bad") return true;
      if (battle->resultSide() == "good") return false;
    }
  // No wall has reported (a panel made by hand): read the player's wall; no wall, no win.
  engine::ObjectRef wall = engine::find("LeftWall");
  if (!wall) return false;
  auto* unit = wall->getComponent<unitAttack>();
  return unit && unit->CurHealth > 0;
}

void result::start() {
  engine::Time::setScale(1);
  // The speed switch means nothing once the battle is over, and its "x3" over the panel would
  // claim a speed the panel does not run at.
  if (engine::ObjectRef speed = engine::find("SpeedBack")) speed->setActive(false);
  startRoutine("soundOff");
  if (battleWon()) win();
  else lose();
  engine::Ref<result> self = ref<result>();
  childOf(*this, "homeButton").require<engine::Button>().addListener(self, [self] { self->startRoutine("mainMenu"); });
  for (const char* b : {"nextButton", "homeButton"}) childOf(*this, b).require<engine::Button>().setEnabled(false);
  // Played only now, after the purse panel has moved under the panel at the panel's full size.
  if (auto* show = gameObject().getComponent<engine::ClipPlayer>()) show->play("Show");
  startRoutine("armButtons");
}

engine::Routine result::armButtons() {
  co_await engine::waitReal(kArmTime);
  for (;;) {
    const auto* show = gameObject().getComponent<engine::ClipPlayer>();
    if (!show || !show->isPlaying()) break;
    co_await engine::nextFrame();
  }
  for (const char* b : {"nextButton", "homeButton"}) childOf(*this, b).require<engine::Button>().setEnabled(true);
}

void result::lose() {
  const int32_t n = LevelState::StageNum;
  engine::analytics().event(levelKey("Level", n) + "Lose");
  engine::destroy(childOf(*this, "coinsPlayerPanel").ref());
  engine::destroy(childOf(*this, "resultBankText").ref());
  auto& sound = childOf(*this, "resultSound").require<engine::AudioSource>();
  sound.setClip(engine::resources().load<engine::SoundData>("Sounds/MW_defeat"));
  sound.play();
  setText("resultText", localText("lose"));
  childOf(*this, "nextButton")
      .require<engine::Image>()
      .setSprite(engine::loadSprite("UI/Buttons/BattleUI_buttons_replay"));
  childOf(*this, "resultImage")
      .require<engine::Image>()
      .setSprite(engine::loadSprite("UI/Battle/Results/BattleUI_defeat"));
  engine::Ref<result> self = ref<result>();
  childOf(*this, "nextButton").require<engine::Button>().addListener(self, [self] {
    self->startRoutine("repeatLevel");
  });
}

void result::win() {
  const int32_t n = LevelState::StageNum;
  engine::analytics().event(levelKey("Level", n) + "Win");
  need("CoinsPanelMain").transform().setParent(object(), true);
  auto& sound = childOf(*this, "resultSound").require<engine::AudioSource>();
  sound.setClip(engine::resources().load<engine::SoundData>("Sounds/MW_victory"));
  sound.play();

  playerCoins = progress::Coins;
  levelCoins = StartBattle::GetCoinsLevel;
  // A missing entry reads 0. Only an improvement pays, never a negative amount, also on a level
  // beyond the open ones (its old record may come from an earlier run's save).
  const int32_t old = LevelState::recordOf(n);
  // The count-up eats the old record first, so the player's coins end at the new total. Beyond
  // the open levels there is no record panel and the record is eaten unseen (it is 0 there unless
  // a save holds records past the open levels).
  recordCoins = old;
  if (LevelState::StageOpen >= n) {
    engine::ObjectRef panel = engine::create(engine::loadTemplate("UI/Battle/Results/RecordPanelMain"), object());
    if (!panel) throw engine::MissingReference("no record panel \"UI/Battle/Results/RecordPanelMain\"");
    engine::ObjectRef text = panel->transform().find("RecordText");
    engine::ObjectRef back = panel->transform().find("RecordBac");
    if (!text || !back) throw engine::MissingReference("record panel lacks \"RecordText\" or \"RecordBac\"");
    text->require<engine::Text>().setText(engine::toText(old));
    back->require<engine::Image>().setSprite(
        engine::loadSprite("UI/Buttons/BattleUI_" + LevelState::StageName + "_menu-coins"));
    recordText_ = text;
  }
  if (levelCoins > old) {
    progress::addCoins(static_cast<int64_t>(levelCoins) - old);
    LevelState::saveRecord(n, levelCoins);  // pads the list up to 80 entries, never past
  }

  setText("resultText", localText("win"));
  setText("resultBankText", localText("bankText"));
  auto& next = childOf(*this, "nextButton");
  next.require<engine::Image>().setSprite(engine::loadSprite("UI/Buttons/next"));
  engine::Ref<result> self = ref<result>();
  next.require<engine::Button>().addListener(self, [self] { self->startRoutine("nextLevel"); });

  if (n < LevelState::kLevelCount) LevelState::openLevel(n + 1);
  startRoutine("moneyCounter");
}

int32_t result::stepFor(int32_t left, int32_t current) {
  if (left < 5) return 1;
  if (left < 10) return 2;
  if (left < 100) return 3;
  if (left < 1000) return 10;
  if (left < 10000) return 50;
  if (left <= 99999) return 200;
  return current;
}

engine::Routine result::moneyCounter() {
  engine::ObjectRef loop = transform().find("sound/coinsLoop");
  if (loop) loop->require<engine::AudioSource>().play();
  int32_t left = levelCoins;
  int32_t step = 1;
  while (left > 0) {
    step = stepFor(left, step);
    if (recordCoins <= 0) {
      playerCoins = engine::addSat(playerCoins, step);
    } else {
      const int32_t former = recordCoins;
      recordCoins -= std::min(step, former);
      if (step > former) playerCoins = engine::addSat(playerCoins, step - former);
      if (recordText_) recordText_->require<engine::Text>().setText(engine::toText(recordCoins));
    }
    setText("coinsPlayerPanel/coinsPlayerText", engine::toText(playerCoins));
    need("CoinsText").require<engine::Text>().setText(engine::toText(left - step));
    co_await engine::wait(0.01f);
    left -= step;
  }
  setText("coinsPlayerPanel/coinsPlayerText", engine::toText(playerCoins));
  if (loop) loop->require<engine::AudioSource>().stop();
  if (engine::ObjectRef end = transform().find("sound/coinsEnd")) end->require<engine::AudioSource>().play();
}

engine::Routine result::soundOff() {
  auto& theme = need("theme").require<engine::AudioSource>();
  float volume = 1.0f;
  while (volume > 0.0f) {
    theme.setVolume(volume);
    co_await engine::wait(0.05f);
    volume -= 0.1f;
  }
  theme.stop();
}

void result::leaving() {
  need("oggButtonPush").require<engine::AudioSource>().play();
  if (engine::ObjectRef black = engine::find("BlackScreen")) black->require<engine::ClipPlayer>().play("BlackOn");
  // The first click decides: neither button answers again.
  childOf(*this, "nextButton").require<engine::Button>().removeAllListeners();
  childOf(*this, "homeButton").require<engine::Button>().removeAllListeners();
}

engine::Routine result::repeatLevel() {
  leaving();
  co_await engine::wait(1.5f);
  engine::loadScene("BattleScane");
}

engine::Routine result::mainMenu() {
  leaving();
  co_await engine::wait(1.5f);
  engine::loadScene("MainMenu");
}

engine::Routine result::nextLevel() {
  leaving();
  co_await engine::wait(1.5f);
  const int32_t n = LevelState::StageNum;
  const int32_t after = n < LevelState::kLevelCount ? n + 1 : LevelState::kLevelCount;  // no overflow past 80
  // Levels 20 and 80 lead to their cutscenes (and 20 to the first rate-us screen): the hint waits
  // for the next time the menu opens.
  if (progress::showSkillHelp == 0 && progress::Coins >= 501 && n != 20 && n != 80) {
    // The menu's start shows the skills hint, then the player goes on from the level map.
    LevelState::StageNum = after;
    engine::loadScene("MainMenu");
  } else if (n == 20) {
    LevelState::StageNum = 21;
    progress::clipNum = 2;
    engine::loadScene("VideoScane");
  } else if (n == 80) {
    progress::clipNum = 3;
    engine::loadScene("VideoScane");
  } else {
    LevelState::StageNum = after;
    engine::loadScene("BattleScane");
  }
}

static engine::AutoRegister reg("battle/result", [](engine::Registry& r) {
  r.component<result>("result")
      .field("playerCoins", &result::playerCoins)
      .field("levelCoins", &result::levelCoins)
      .field("recordCoins", &result::recordCoins)
      .handler("soundOff", &result::soundOff)
      .handler("moneyCounter", &result::moneyCounter)
      .handler("nextLevel", &result::nextLevel)
      .handler("repeatLevel", &result::repeatLevel)
      .handler("mainMenu", &result::mainMenu)
      .handler("armButtons", &result::armButtons);
  r.needTemplate("UI/Battle/Results/RecordPanelMain").needSound("Sounds/MW_defeat").needSound("Sounds/MW_victory");
  r.needText("lose").needText("win").needText("bankText");
  r.needSprite("UI/Buttons/BattleUI_buttons_replay")
      .needSprite("UI/Battle/Results/BattleUI_defeat")
      .needSprite("UI/Buttons/next");
});
