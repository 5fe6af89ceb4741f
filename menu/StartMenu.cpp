/*
 * Runs the main menu: at start it picks the language, builds the hero panels, wires the buttons
 * and loads the saved progress. Handlers then play clips on the canvas and record the open screen
 * in showScreen (1 main, 2 levels, 3 heroes, 4 one class), which tells the shared back button
 * where to return, while backActive locks it for two seconds. Purchases on the buy panels charge
 * through checkCoins, which also redraws the total. Launch routines darken the screen, wait and
 * load the next scene. At the end, a launch hook gives directly opened scenes their progress,
 * texts and volume.
 */
#include "menu/StartMenu.h"

#include <algorithm>

#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "menu/SkillsMenu.h"
#include "menu/videoScript.h"
#include "progress/LevelState.h"
#include "progress/Progress.h"
#include "text/LocalizationManager.h"

using menu::need;
using menu::needOf;

namespace {

engine::Engine& eng() { return engine::Engine::current(); }

constexpr const char* kSoundOffSprite = "UI/Buttons/BattleUI_buttons_sound_dawn";
constexpr const char* kSoundOnSprite = "UI/Buttons/BattleUI_buttons_sound_up";

// Works only after start has created the class panel and given it this plain name; the template's
// path ends in the ratio.
SkillsMenu* skillsMenu() {
  engine::ObjectRef panel = engine::find("WarriorClassPanel");
  if (!panel) throw engine::MissingReference("no active object \"WarriorClassPanel\"");
  return &panel->require<SkillsMenu>();
}

// Language numbers count from 1, and one outside 1..2 falls back to the first file. Labels take
// their words from this table, so start loads it before setting any of them.
void loadTextTable(int32_t langIndex, const std::array<std::string, 2>& files) {
  if (langIndex < 1 || langIndex > 2) langIndex = 1;
  LocalizationManager* m = LocalizationManager::instance.tryGet();
  if (!m) throw engine::MissingReference("no LocalizationManager in the scene to load the texts");
  m->LoadLocalizedText(files[std::size_t(langIndex - 1)]);
}

std::string link(const char* name) {
  const nlohmann::json& s = eng().settings();
  auto links = s.find("links");
  if (links == s.end() || !links->is_object()) return {};
  auto it = links->find(name);
  return it != links->end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The setting "developer" (off when missing): the menu offers the test arena only then, since the
// arena has no way back to the menu.
bool developerMode() {
  const nlohmann::json& s = eng().settings();
  auto it = s.find("developer");
  if (it == s.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  engine::log::warning("settings.json: \"developer\" must be true or false; the test arena stays hidden");
  return false;
}

}  // namespace

std::string StartMenu::marketLink() { return link("market"); }
std::string StartMenu::socialLink() { return link("social"); }

// Runs at start and again after a reset. It needs the text table and the class panel to be there
// already, because it sets labels and calls the SkillsMenu on that panel.
void StartMenu::loadStats() {
  progress::readSavedProgress(eng().store());

  menu::setSprite("social", langIndex == 1 ? "UI/Buttons/vk" : "UI/Buttons/fb");
  menu::setSprite("market", "UI/Buttons/gplay");

  std::string label;
  if (LevelState::StageOpen >= 2) {
    label = "continue";
    // Continue plays the highest opened level, whatever was played last (a replay left for the
    // menu, or the level won before the home button); the level map launches its own choice.
    LevelState::StageNum = LevelState::StageOpen;
  } else {
    LevelState::StageNum = 1;
    label = "newGame";
  }
  menu::setText("NewGameText", menu::text(label));

  skillsMenu()->mainStats();
  checkCoins(0);
}

void StartMenu::checkCoins(int32_t cost) {
  // Widened before the sign changes, since the lowest 32-bit value has no positive counterpart in
  // 32 bits.
  progress::addCoins(-static_cast<int64_t>(cost));
  const int32_t v = progress::savedCoins();
  // The left edge moves out by 0.05 for each digit beyond two: up to 99 gives 0.5, 1250 gives 0.4,
  // and from a million on it stays at 0.25.
  float x = 0.25f;
  if (v <= 99) x = 0.5f;
  else if (v <= 999) x = 0.45f;
  else if (v <= 9999) x = 0.4f;
  else if (v <= 99999) x = 0.35f;
  else if (v <= 999999) x = 0.3f;
  need("CoinsBac").transform().setAnchorMin({x, 0.0f});
  // The number's box widens with its background, so that a total longer than the background is
  // made for shrinks inside it instead of spilling out to the left.
  engine::Transform& number = need("CoinsText").transform();
  number.setAnchorMin({x, number.rect().anchorMin.y});
  menu::setText("CoinsText", engine::toText(progress::Coins));
}

// Brings the volume and the button picture in line with soundOff, which must already be set.
// BackBut is the sound switch only on the main screen, so changeBackBut calls this when the player
// returns there.
void StartMenu::checkSound() {
  const bool off = soundOff != 0;
  menu::event(off ? "SoundOff" : "SoundOn");
  engine::Audio::setMasterVolume(off ? 0.0f : 1.0f);
  menu::setSprite("BackBut", off ? kSoundOffSprite : kSoundOnSprite);
}

// ---- menu start ----------------------------------------------------------------------------------

void StartMenu::wire(const std::string& button, void (StartMenu::*handler)()) {
  engine::Ref<StartMenu> self = ref<StartMenu>();
  needOf<engine::Button>(button).addListener(self, [self, handler] { ((*self).*handler)(); });
}

void StartMenu::start() {
  engine::Engine& e = eng();
  // A bestiary page that was open when its scene went away never set this back, and while it is
  // set no unit walks, strikes or dies.
  LevelState::ShowStats = 0;

  langIndex = progress::decideLanguage(e.store(), e.systemLanguage());

  if (e.screenRatioWhole() >= 2) {
    resol = 1;
    needOf<engine::Camera>("Main Camera").orthographicSize = 2.3f;
  }

  loadTextTable(langIndex, langArray);
  // Never-sleep is the window's: it keeps the screen awake for the whole run.

  if (e.screenWidth() > 1280) {
    // The ratio picks between two sets of panel templates and is read again when buy panels set
    // their font size. A width of exactly 1280 still counts as 1.
    ratio = 2;
  } else {
    ratio = 1;
    for (const char* b : {"NewGameBut", "SkillsBut", "LevelsBut"})
      needOf<engine::Image>(b).pixelsPerUnitMultiplier = 1.5f;
  }

  engine::ObjectRef canvas = need("Canvas").ref();
  const std::string r = engine::toText(ratio);
  engine::ObjectRef heroes = engine::create(e.resources().loadTemplate("Prefabs/Skills/AllHeroesPanel" + r), canvas);
  heroes->setName("AllHeroesPanel");
  engine::ObjectRef classes =
      engine::create(e.resources().loadTemplate("Prefabs/Skills/WarriorClassPanel" + r), canvas);
  // Without the ratio in the name, skillsMenu() finds the panel whichever template was used.
  classes->setName("WarriorClassPanel");
  // New panels are added at the end of the canvas. Moving this one away leaves AllHeroesPanel last
  // again, and the buy panel and the hint count two places back from the end to get behind it and
  // the coin panel.
  classes->transform().setSiblingIndex(3);

  showScreen = 1;

  wire("NewGameBut", &StartMenu::StartGame);
  wire("SkillsBut", &StartMenu::Skills);
  wire("LevelsBut", &StartMenu::Levels);
  wire("BackBut", &StartMenu::Back);
  wire("BookBut", &StartMenu::Book);
  wire("market", &StartMenu::Market);
  wire("social", &StartMenu::Soc);
  if (engine::find("GameName")) wire("GameName", &StartMenu::resetSave);
  if (engine::ObjectRef test = engine::find("StartTest"); test && !developerMode()) {
    // Switched off as well as destroyed, so that the lookup just below misses it even if the
    // object lasts until the end of the frame.
    test->setActive(false);
    engine::destroy(test);
  }
  if (engine::find("StartTest")) wire("StartTest", &StartMenu::startTest);
  if (engine::find("StartRate")) wire("StartRate", &StartMenu::startRate);
  engine::Ref<StartMenu> self = ref<StartMenu>();
  const char* panels[] = {"WarriorPanel", "ArcherPanel", "ThugPanel", "WizardPanel"};
  for (int32_t c = 1; c <= 4; ++c)
    needOf<engine::Button>(panels[c - 1]).addListener(self, [self, c] { self->UnitPanel(c); });
  if (engine::find("anim1") && engine::find("anim2") && engine::find("anim3"))
    for (int32_t n = 1; n <= 3; ++n)
      needOf<engine::Button>("anim" + engine::toText(n)).addListener(self, [self, n] {
        self->startRoutine("LoadAnim", n);
      });

  // Must come after the panels are made and before the coin test below, which reads the loaded
  // total.
  loadStats();
  // After the load, which raises the count to the bestiary opened in earlier runs, so its button shows.
  if (engine::ObjectRef book = engine::find("BookBut"); book && LevelState::EnemyOpen <= 0) book->setActive(false);

  startRoutine("StartBlick");
  startRoutine("StartFire");

  if (progress::Coins >= 500 && showSkillHelp == 0) showSkillsHint();

  engine::Time::setScale(1);
  checkSound();
}

void StartMenu::showSkillsHint() {
  menu::event("ShowSkillHelp");
  // Marked as the hint opens, not when it is tapped, so a player who ignores it does not get it
  // again.
  progress::setShowSkillHelp(1);
  skillHelp = engine::create(skillHelpPref);
  engine::Transform& t = skillHelp->transform();
  t.setParent(need("Canvas").ref(), false);
  t.setSiblingIndex(t.siblingIndex() - 2);
  menu::setText("skillHelpText", menu::text("skillHelpText"));
  menu::setText("skillHelpButText", menu::text("heroes"));
  if (ratio == 1) needOf<engine::Image>("skillHelpBut").pixelsPerUnitMultiplier = 1.5f;
  wire("skillHelpBut", &StartMenu::Skills);
}

// ---- screens -------------------------------------------------------------------------------------

namespace {
void playCanvas(const char* clip) { needOf<engine::ClipPlayer>("Canvas").play(clip); }
void panelOut() {
  menu::play("oggPanelMoveOut");
  menu::play("oggButtonPush");
}
void panelBack() {
  menu::play("oggPanelMoveBack");
  menu::play("oggButtonPush");
}
}  // namespace

void StartMenu::Skills() {
  menu::event("ShowSkillsMenu");
  panelOut();
  startRoutine("changeBackBut", 1);
  // Set at once, though the arrow picture comes a second later: a tap in between already leads
  // back instead of switching the sound.
  showScreen = 3;
  if (skillHelp) engine::destroy(skillHelp);
  playCanvas("ShowSkillsMenu");
  menu::setText("Skills Menu", menu::text("heroMenu"));
}

void StartMenu::Levels() {
  menu::event("ShowLevels");
  panelOut();
  startRoutine("changeBackBut", 1);
  showScreen = 2;
  playCanvas("ShowLevels");
  menu::setText("Skills Menu", menu::text("chooseLevel"));

  const int32_t open = LevelState::StageOpen;
  if (open > LevelState::kLevelCount) return;
  // Five levels to a page, counted from 0: level 5 is on page 0, level 6 on page 1 and level 76 on
  // page 15, the last.
  const int32_t page = open <= 5 ? 0 : (open - 1) / 5;
  engine::ObjectRef map = need("LevelPanel").ref();
  if (page <= 14) engine::broadcast(map, "createNext");
  if (page >= 1) engine::broadcast(map, "createPrev");
  engine::broadcast(map, "akt", page);
}

void StartMenu::UnitPanel(int32_t classNum) {
  panelOut();
  SkillsMenu& skills = *skillsMenu();
  switch (classNum) {
    case 1:
      menu::event("ShowWarriorMenu");
      skills.Warrior();
      break;
    case 2:
      menu::event("ShowArcherMenu");
      skills.Archer();
      break;
    case 3:
      menu::event("ShowThugMenu");
      skills.Thug();
      break;
    case 4:
      menu::event("ShowCasterMenu");
      skills.Caster();
      break;
    default: break;
  }
  playCanvas("ShowWarriorPanel");
  showScreen = 4;
  // Locks the back button during the move; Back2 opens it again after two seconds. Without the
  // lock, Back could start the hiding clip right on top of the opening one.
  backActive = true;
  startRoutine("Back2");
}

void StartMenu::Book() {
  menu::event("OpenBookFromMenu");
  menu::play("oggBookOpen");
  engine::create(eng().resources().loadTemplate("Prefabs/MainMenu/enemyBookList"), need("Canvas").ref());
}

// One button with two jobs: on the main screen it switches the sound, elsewhere it goes up one
// step, from 4 to 3, and from 3 or 2 to 1.
void StartMenu::Back() {
  if (showScreen == 1) {
    // The main screen's sound switch; it ignores the lock.
    if (soundOff != 0) {
      menu::play("oggButtonPush");
      progress::setSoundOff(0);
    } else {
      progress::setSoundOff(1);
    }
    checkSound();
    return;
  }
  // A tap within two seconds of opening a class or of the last step back is dropped before any
  // state changes.
  if (backActive) return;
  backActive = true;
  startRoutine("Back2");
  if (showScreen == 4) {
    panelBack();
    playCanvas("HideWarriorPanel");
    skillsMenu()->mainStats();
    // The four classes share these columns, so a pick left wired here would still choose a
    // sub-type of the class just left.
    for (const char* pick : {"Left/Pick", "Centr/Pick", "Right/Pick"})
      needOf<engine::Button>(pick).removeAllListeners();
    showScreen = 3;
  } else if (showScreen == 3) {
    panelBack();
    startRoutine("changeBackBut", 2);
    playCanvas("HideSkillsMenu");
    showScreen = 1;
  } else if (showScreen == 2) {
    panelBack();
    startRoutine("changeBackBut", 2);
    playCanvas("HideLevels");
    // An arrow still on its way in would come in over the main screen.
    engine::broadcast(need("LevelPanel").ref(), "stopArrows");
    // The first level button's label tells the page: 1 is the first page, which has no previous
    // arrow to hide, and 76 the last, which has no next one.
    const std::string& first = needOf<engine::Text>("1/Text").text();
    if (first != "1") needOf<engine::ClipPlayer>("PrevLevel").play("HideButton");
    if (first != "76") needOf<engine::ClipPlayer>("NextLevel").play("HideButton");
    showScreen = 1;
  }
}

engine::Routine StartMenu::Back2() {
  co_await engine::wait(2.0f);
  backActive = false;
}

// n is 1 for the back arrow and anything else for the sound picture. checkSound picks between on
// and off, and in doing so logs the sound event again.
engine::Routine StartMenu::changeBackBut(int32_t n) {
  co_await engine::wait(1.0f);
  if (n == 1) menu::setSprite("BackBut", "UI/Buttons/back");
  else checkSound();
}

engine::Routine StartMenu::StartBlick() {
  engine::Random& rnd = eng().random();
  const char* blicks[] = {"blick", "blick2", "blick3", "blick4", "blick5"};
  for (int i = 0; i < 5; ++i) {
    needOf<engine::ClipPlayer>(blicks[i]).play();
    if (i == 4) break;
    const float pause = rnd.rangeFloat(0.5f, 4.0f);
    co_await engine::wait(pause);
  }
}

engine::Routine StartMenu::StartFire() {
  for (const char* f : {"fire1", "fire1/fire", "fire1/aura"}) needOf<engine::ClipPlayer>(f).play();
  // A random delay keeps the two fires out of step.
  const float pause = eng().random().rangeFloat(0.5f, 4.0f);
  co_await engine::wait(pause);
  for (const char* f : {"fire2", "fire2/fire", "fire2/aura"}) needOf<engine::ClipPlayer>(f).play();
}

// ---- launches, links, reset ------------------------------------------------------------------------

void StartMenu::StartGame() {
  menu::play("oggButtonPush");
  startRoutine("LoadLevel");
}

engine::Routine StartMenu::LoadLevel() {
  needOf<engine::ClipPlayer>("BlackScreen").play("BlackOn");
  co_await engine::wait(1.0f);
  if (LevelState::StageNum == 1) {
    menu::event("StartGame");
    // clipNum is static and so outlives this scene's objects; it is set before the load so that it
    // is ready for the next scene.
    videoScript::clipNum = 1;
    engine::loadScene("VideoScane");
  } else {
    engine::loadScene("BattleScane");
  }
}

engine::Routine StartMenu::LoadAnim(int32_t clip) {
  needOf<engine::ClipPlayer>("BlackScreen").play("BlackOn");
  co_await engine::wait(1.0f);
  videoScript::clipNum = clip;
  engine::loadScene("VideoScane");
}

void StartMenu::startTest() { engine::loadScene("TestScane"); }

void StartMenu::startRate() { engine::loadScene("RateScane"); }

void StartMenu::ExitGame() { eng().requestQuit(); }

void StartMenu::Soc() {
  menu::event(langIndex == 1 ? "OpenVK" : "OpenFB");
  eng().openLink(socialLink());
}

void StartMenu::Market() {
  menu::event("OpenGP");
  eng().openLink(marketLink());
}

void StartMenu::changeLanguage() {
  menu::event("ChangeLangeage");
  menu::setText("LevelsText", menu::text("language"));
}

void StartMenu::resetSave() {
  // The first four taps on the game name only count. There is no time limit, so they may be spread
  // over the whole stay in the menu.
  if (++resetNum < 5) return;
  // All in one frame, so the store commits the whole reset in one transaction.
  progress::eraseSavedProgress(eng().store());
  // Reads the erased store back, so the values in memory and on screen follow it; checkSound then
  // applies the sound setting that was read.
  loadStats();
  checkSound();
  engine::log::info("reset saves");
  resetNum = 0;
}

// startRoutine takes routines by name, so names such as Back2 or LoadAnim must stay the same here
// and in the calls above.
static engine::AutoRegister reg("menu/StartMenu", [](engine::Registry& r) {
  r.component<StartMenu>("StartMenu")
      .field("skillHelpPref", &StartMenu::skillHelpPref)
      .handler("loadStats", &StartMenu::loadStats)
      .handler("checkCoins", &StartMenu::checkCoins)
      .handler("checkSound", &StartMenu::checkSound)
      .handler("Skills", &StartMenu::Skills)
      .handler("Levels", &StartMenu::Levels)
      .handler("UnitPanel", &StartMenu::UnitPanel)
      .handler("Book", &StartMenu::Book)
      .handler("Back", &StartMenu::Back)
      .handler("Back2", &StartMenu::Back2)
      .handler("changeBackBut", &StartMenu::changeBackBut)
      .handler("StartBlick", &StartMenu::StartBlick)
      .handler("StartFire", &StartMenu::StartFire)
      .handler("StartGame", &StartMenu::StartGame)
      .handler("LoadLevel", &StartMenu::LoadLevel)
      .handler("LoadAnim", &StartMenu::LoadAnim)
      .handler("startTest", &StartMenu::startTest)
      .handler("startRate", &StartMenu::startRate)
      .handler("ExitGame", &StartMenu::ExitGame)
      .handler("Soc", &StartMenu::Soc)
      .handler("Market", &StartMenu::Market)
      .handler("changeLanguage", &StartMenu::changeLanguage)
      .handler("resetSave", &StartMenu::resetSave);
  for (const char* panel : {"Prefabs/Skills/AllHeroesPanel", "Prefabs/Skills/WarriorClassPanel"})
    for (const char* ratio : {"1", "2"}) r.needTemplate(std::string(panel) + ratio);
  for (const char* sprite :
       {"UI/Buttons/vk", "UI/Buttons/fb", "UI/Buttons/gplay", "UI/Buttons/back", kSoundOffSprite, kSoundOnSprite})
    r.needSprite(sprite);
  for (const char* key : {"newGame", "continue", "skillHelpText", "heroes", "heroMenu", "chooseLevel", "language"})
    r.needText(key);
  // A launch straight into a battle (or any scene but the menu) gets what the menu start would
  // have given it: the saved progress and the text table. Without them the battle would play
  // from zero coins and no records, and its result panel would save those over the player's.
  r.onLaunch([](const engine::LaunchOptions& o) {
    engine::Engine& e = eng();
    const auto& scenes = e.buildList();
    // The first scene in the build list is the menu, whose own start does this work.
    if (o.scene.empty() || scenes.empty() || o.scene == scenes.front()) return;
    progress::readSavedProgress(e.store());
    const int32_t lang = progress::decideLanguage(e.store(), e.systemLanguage());
    const std::string& file = StartMenu::kLanguageFiles[std::size_t(lang - 1)];
    // Content without any language file (small test contents) has no texts to load.
    if (e.resources().loadText("Languages/" + file)) {
      if (!LocalizationManager::instance) e.createObject("Localization")->addComponent<LocalizationManager>();
      loadTextTable(lang, StartMenu::kLanguageFiles);
    }
    // Only the volume is set: checkSound would also change the picture of BackBut, which belongs
    // to the menu.
    engine::Audio::setMasterVolume(progress::soundOff != 0 ? 0.0f : 1.0f);
  });
});
