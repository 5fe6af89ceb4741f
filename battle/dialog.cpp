#include "battle/dialog.h"

#include <array>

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
    {5, kMini, "speachSkeleton", "UI/Icons/icons_Enemy_BigSkeleton", nullptr, false},
    {10, kBoss, "speachEnt", "UI/Icons/icons_Enemy_Ent", nullptr, false},
    {15, kMini, "speachKnight", "UI/Icons/icons_Enemy_BigKnight", nullptr, false},
    {20, kBoss, "speachGhost", "UI/Icons/icons_Enemy_Ghost", nullptr, false},
    {25, kMini, "speachSpider", "UI/Icons/icons_Enemy_BigSpider", nullptr, false},
    {30, kBoss, "speachWitch", "UI/Icons/icons_Enemy_Witch", "Witch", false},
    {35, kMini, "speachSlime", "UI/Icons/icons_Enemy_BigSlime", nullptr, false},
    {40, kBoss, "speachLeshiy", "UI/Icons/icons_Enemy_Leshiy", "Leshiy", false},
    {45, kMini, "speachGoblin", "UI/Icons/icons_Enemy_BigGoblin", "BigGoblinDrum", true},
    {50, kBoss, "speachManticore", "UI/Icons/icons_Enemy_Manticore", "Manticore", true},
    {55, kMini, "speachPuge", "UI/Icons/icons_Enemy_BigPuge", nullptr, false},
    {60, kBoss, "speachLich", "UI/Icons/icons_Enemy_Lich", "Lich", false},
    {65, kMini, "speachKamikadze", "UI/Icons/icons_Enemy_BigKamikadze", nullptr, false},
    {70, kBoss, "speachWaha", "UI/Icons/icons_Enemy_WahaKnight", nullptr, false},
    {75, kMini, "speachBalista", "UI/Icons/icons_Enemy_BigBalista", nullptr, false},
    {80, kBoss, "speachNecromant", "UI/Icons/icons_Enemy_Necromant", "Necromant", false},
}};

}  // namespace

const dialog::BossLevel* dialog::bossLevel(int32_t level) {
  for (const BossLevel& row : kBossLevels)
    if (row.level == level) return &row;
  return nullptr;
}

void dialog::start() {
  gameObject().setName("dialogPanel");
  auto& text = transform().find("backDialog/backText/dialogText")->require<engine::Text>();
  text.maxSize = engine::Engine::current().screenWidth() / 55;

  if (const BossLevel* row = bossLevel(LevelState::StageNum)) {
    // A battle started without the menu has no text table; the panel must still come up and
    // close, or the battle would sit under it for good.
    try {
      text.setText(LocalizationManager::text(row->speech));
    } catch (const engine::MissingReference& e) {
      engine::log::warning(std::string("boss speech not shown: ") + e.what(), object());
    }
    transform().find("backDialog/dialogImage")->require<engine::Image>().setSprite(
        engine::Engine::current().resources().load<engine::SpriteData>(row->portrait));
  }

  engine::find("Main Camera")->require<CameraMove>().scrollRight();
}

static engine::AutoRegister reg("battle/dialog", [](engine::Registry& r) {
  r.component<dialog>("dialog");
  for (const dialog::BossLevel& row : kBossLevels) r.needText(row.speech).needSprite(row.portrait).needSound(row.music);
});
