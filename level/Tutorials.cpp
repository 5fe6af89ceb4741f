// The tutorial levels 1..3. "Stage1".."Stage3" lock the controls the level does not teach, pay
// the starting coins and, 2 s later, pause the battle under the level's help panel; a tap on the
// panel (closeHelp) resumes and starts "Stage1Start".."Stage3Start", the level's waves without
// the coins. Nothing ever unlocks a control again, so the locks hold whichever of the battle
// controller and the spell controller starts first.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>
#include "battle/StartBattle.h"

#include "engine/content/autoregister.h"
#include "engine/content/needs.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "level/LevelCreate.h"
#include "level/LevelRoutine.h"
#include "level/Stages.h"
#include "text/LocalizationManager.h"

namespace {

constexpr int32_t kTutorials = 3;
constexpr float kPanelDelay = 2.0f;  // game seconds of play before the panel
constexpr engine::Color kLocked{1, 1, 1, 0.2f};

// A control of the battle interface: its button and the separate icon over it.
struct Control {
  const char* button;
  const char* icon;
};
constexpr Control kWarrior{"WarriorBut", "WarriorImage"}, kArcher{"ArcherBut", "ArcherImage"},
    kThug{"ThugBut", "ThugImage"}, kCaster{"CasterBut", "CasterImage"}, kFreez{"FreezBut", "FreezImage"},
    kFast{"FastBut", "FastImage"}, kAnger{"AngerBut", "AngerImage"};

// A text object of a help panel and the language key it shows.
struct PanelText {
  const char* object;
  const char* key;
};

struct Tutorial {
  std::span<const Control> locked;  // in locking order
  engine::TemplateRef LevelCreate::*panel;
  std::span<const PanelText> texts;
  const char* coinsText;  // shows the starting coins as a number; nullptr: none
};

constexpr Control kLocks1[] = {kThug, kCaster, kFreez, kFast, kAnger};
constexpr Control kLocks2[] = {kWarrior, kArcher, kFreez, kFast, kAnger};
constexpr Control kLocks3[] = {kArcher, kThug, kCaster};
constexpr PanelText kTexts1[] = {{"warText", "hintWarText"},
                                 {"archText", "hintArchText"},
                                 {"bankText", "hintBankText"},
                                 {"dragText", "hintDragText"}};
constexpr PanelText kTexts2[] = {
    {"thugText", "hintThugText"}, {"castText", "hintCastText"}, {"helpText", "hintCombText"}};
constexpr PanelText kTexts3[] = {{"freezText", "hintFreezText"},
                                 {"fastText", "hintFastText"},
                                 {"angerText", "hintAngerText"},
                                 {"helpText", "helpText"}};

const std::array<Tutorial, kTutorials> kLevels = {{
    {kLocks1, &LevelCreate::Help1Pref, kTexts1, "CoinsHelpText"},
    {kLocks2, &LevelCreate::Help2Pref, kTexts2, nullptr},
    {kLocks3, &LevelCreate::Help3Pref, kTexts3, nullptr},
}};

using engine::need;

// The first object of that name in the panel's tree, the root included.
engine::GameObject* findInPanel(engine::GameObject& o, const std::string& name) {
  if (o.name() == name) return &o;
  for (int i = 0; i < o.transform().childCount(); ++i)
    if (engine::GameObject* hit = findInPanel(o.transform().child(i), name)) return hit;
  return nullptr;
}

engine::Text& panelText(engine::GameObject& panel, const std::string& name) {
  engine::GameObject* o = findInPanel(panel, name);
  if (!o) throw engine::MissingReference("help panel \"" + panel.name() + "\" has no \"" + name + "\"");
  return o->require<engine::Text>();
}

void lock(const Control& c) {
  engine::GameObject& button = need(c.button);
  button.require<engine::Button>().setEnabled(false);
  button.require<engine::Image>().color = kLocked;
  need(c.icon).require<engine::Image>().color = kLocked;
}

// "Stage<level>": its first step runs inside the level script's set-up.
engine::Routine tutorial(LevelCreate& owner, int32_t level) {
  const Tutorial& t = kLevels.at(std::size_t(level - 1));
  for (const Control& c : t.locked) lock(c);
  const int32_t coins = owner.levelStats(level).LevelCoins;
  need("MainScript").require<StartBattle>().moneyCounter(coins);

  co_await engine::wait(kPanelDelay);

  owner.Help = engine::create(owner.*t.panel, need("Canvas").ref());
  engine::Ref<LevelCreate> self = owner.ref<LevelCreate>();
  owner.Help->require<engine::Button>().addListener(self, [self] { self->closeHelp(self->Help); });

  // A battle started without the menu has no text table: the panel must still pause and close,
  // so the keys stand in for the words.
  const bool table = bool(LocalizationManager::instance);
  if (!table) engine::log::warning("help panel: no text table; showing the keys", owner.object());
  for (const PanelText& p : t.texts)
    panelText(*owner.Help, p.object).setText(table ? LocalizationManager::text(p.key) : std::string(p.key));
  if (t.coinsText) panelText(*owner.Help, t.coinsText).setText(engine::toText(coins));

  engine::Time::setScale(0);
}

engine::Routine tutorialWaves(LevelCreate& owner, int32_t level) { return level::waveSchedule(owner, level, false); }

}  // namespace

void LevelCreate::closeHelp(engine::ObjectRef panel) {
  // Once per panel: a second click in the same frame, or a call for a panel already on its way
  // out, would start the level's waves a second time.
  if (!panel || panel->pendingDestroyInHierarchy()) return;
  engine::destroy(panel);
  engine::Time::setScale(1);
  need("MainScript").require<StartBattle>().checkSpeed();
  startRoutine("Stage" + engine::toText(StageNum) + "Start");
}

namespace {

bool hasComponent(const nlohmann::json& node, const char* type) {
  auto comps = node.find("components");
  if (comps == node.end() || !comps->is_array()) return false;
  for (const nlohmann::json& c : *comps)
    if (c.is_object() && c.value("type", "") == type) return true;
  return false;
}

bool hasText(const nlohmann::json& node, const std::string& name) {
  if (node.value("name", "") == name && hasComponent(node, "Text")) return true;
  auto children = node.find("children");
  if (children == node.end() || !children->is_array()) return false;
  for (const nlohmann::json& child : *children)
    if (hasText(child, name)) return true;
  return false;
}

// A battle scene's level script names a panel for each tutorial, and each panel is a button
// with its level's texts: a missing one would only show when that level is played.
void checkPanels(engine::ContentCheck& check) {
  check.forEachComponent("LevelCreate", [&](const nlohmann::json& c, const engine::ContentCheck::Place& at) {
    const bool scene = at.file.rfind("Resources/Scenes/", 0) == 0;  // a template may leave them to its scene
    for (int32_t n = 1; n <= kTutorials; ++n) {
      const std::string field = "Help" + engine::toText(n) + "Pref";
      auto path = c.find(field);
      if (path == c.end() || !path->is_string()) {
        if (scene) check.fail(at, "LevelCreate." + field + ": no help panel for tutorial level " + engine::toText(n));
        continue;
      }
      engine::TemplateRef panel = check.resources().loadTemplate(path->get<std::string>());
      if (!panel) check.fail(at, "LevelCreate." + field + ": no template \"" + path->get<std::string>() + "\"");
      const std::string where = "help panel \"" + panel.path() + "\"";
      if (!hasComponent(panel->root, "Button")) check.fail(at, where + ": its root has no Button to close it");
      const Tutorial& t = kLevels.at(std::size_t(n - 1));
      for (const PanelText& p : t.texts)
        if (!hasText(panel->root, p.object))
          check.fail(at, where + ": no text object \"" + std::string(p.object) + "\"");
      if (t.coinsText && !hasText(panel->root, t.coinsText))
        check.fail(at, where + ": no text object \"" + std::string(t.coinsText) + "\"");
    }
  });
}

}  // namespace

static engine::AutoRegister reg("level/Tutorials", [](engine::Registry& r) {
  auto c = r.extend<LevelCreate>();
  c.handler("closeHelp", &LevelCreate::closeHelp);
  for (int32_t n = 1; n <= kTutorials; ++n) {
    level::LevelRoutine{&tutorial, n}.registerAs(c, "Stage" + engine::toText(n));
    level::LevelRoutine{&tutorialWaves, n}.registerAs(c, "Stage" + engine::toText(n) + "Start");
  }
  for (const Tutorial& t : kLevels)
    for (const PanelText& p : t.texts) r.needText(p.key);
  r.checkContent("help panels", checkPanels);
});
