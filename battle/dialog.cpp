/*
 * Fills the boss panel as it is created and declares the content it needs. One table keyed by
 * level supplies the speech key, the music and the data used at close, while the portrait is
 * looked up in the bestiary. start() picks its row from LevelState::StageNum, so that must be set
 * before the panel appears. The registration at the end walks the same table, so a new row
 * declares its text, sprite and sound by itself.
 */
#include "battle/dialog.h"

#include <array>

#include "battle/Bestiary.h"
#include "battle/CameraMove.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/engine.h"
#include "engine/scene/failure.h"
#include "engine/ui/ui.h"
#include "progress/LevelState.h"
#include "text/LocalizationManager.h"

namespace {

constexpr const char* kMini = "Sounds/other/miniboss";
constexpr const char* kBoss = "Sounds/other/boss";

const std::array<dialog::BossLevel, 16> kBossLevels = {{
    {5, kMini, "speachSkeleton", nullptr, false},
    {10, kBoss, "speachEnt", nullptr, false},
    {15, kMini, "speachKnight", nullptr, false},
    {20, kBoss, "speachGhost", nullptr, false},
    {25, kMini, "speachSpider", nullptr, false},
    {30, kBoss, "speachWitch", "Witch", false},
    {35, kMini, "speachSlime", nullptr, false},
    {40, kBoss, "speachLeshiy", "Leshiy", false},
    {45, kMini, "speachGoblin", "BigGoblinDrum", true},
    {50, kBoss, "speachManticore", "Manticore", true},
    {55, kMini, "speachPuge", nullptr, false},
    {60, kBoss, "speachLich", "Lich", false},
    {65, kMini, "speachKamikadze", nullptr, false},
    {70, kBoss, "speachWaha", nullptr, false},
    {75, kMini, "speachBalista", nullptr, false},
    {80, kBoss, "speachNecromant", "Necromant", false},
}};

// The boss's face is the bestiary's (content/bestiary.json), so the level map shows the same one.
const std::string& portraitOf(const dialog::BossLevel& row) { return Bestiary::bossOf(row.level)->portrait; }

}  // namespace

const dialog::BossLevel* dialog::bossLevel(int32_t level) {
  // The match is exact: 45 finds the goblin row, 46 gives null. The first match wins, so each
  // level may appear only once.
  for (const BossLevel& row : kBossLevels)
    if (row.level == level) return &row;
  return nullptr;
}

void dialog::start() {
  gameObject().setName("dialogPanel");
  auto& text = transform().find("backDialog/backText/dialogText")->require<engine::Text>();
  // The cap follows the screen width: 1100 gives 20.
  text.maxSize = engine::Engine::current().screenWidth() / 55;

  if (const BossLevel* row = bossLevel(LevelState::StageNum)) {
    // A battle started without the menu has no text table; the panel must still come up and
    // close, or the battle would sit under it for good.
    try {
      // The speech goes first, so when its lookup throws, the tap hint is skipped too; the
      // portrait and the scroll below still follow.
      text.setText(LocalizationManager::text(row->speech));
      // Nothing else on the panel tells the player a tap goes on.
      if (engine::ObjectRef hint = transform().find("backDialog/tapHint/tapHintText"))
        hint->require<engine::Text>().setText(LocalizationManager::text("dialogTapHint"));
    } catch (const engine::MissingReference& e) {
      engine::log::warning(std::string("boss speech not shown: ") + e.what(), object());
    }
    transform()
        .find("backDialog/dialogImage")
        ->require<engine::Image>()
        .setSprite(engine::Engine::current().resources().load<engine::SpriteData>(portraitOf(*row)));
  }

  // Outside the row check, so the camera scrolls even on a level without a boss.
  engine::find("Main Camera")->require<CameraMove>().scrollRight();
}

static engine::AutoRegister reg("battle/dialog", [](engine::Registry& r) {
  r.component<dialog>("dialog");
  r.needText("dialogTapHint");
  // portraitOf dereferences the bestiary's answer unchecked, so every level in the table must have
  // a boss there.
  for (const dialog::BossLevel& row : kBossLevels)
    r.needText(row.speech).needSprite(portraitOf(row)).needSound(row.music);
});
