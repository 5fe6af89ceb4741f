/*
 * Chooses how the battle's music begins, by level number. Where the dialog table has no row for
 * the level, the act's theme plays at once. Where it has one, checkDialog puts the act's dialog on
 * the Canvas, plays the row's music on the "boss" source and leaves switchAudio polling that
 * source until the theme can take over.
 */
#include "battle/hideDark.h"

#include <string>

#include "battle/dialog.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "progress/LevelState.h"

void hideDark::checkDialog() {
  const dialog::BossLevel* row = dialog::bossLevel(LevelState::StageNum);
  if (!row) {
    engine::find("theme")->require<engine::AudioSource>().play();
    return;
  }
  const std::string& act = LevelState::StageName;
  engine::Engine& e = engine::Engine::current();
  engine::create(e.resources().loadTemplate("UI/Battle/" + act + "/" + act + "Dialog"), engine::find("Canvas"));
  auto& boss = engine::find("boss")->require<engine::AudioSource>();
  boss.setClip(e.resources().load<engine::SoundData>(row->music));
  // Played before the routine starts: switchAudio tests isPlaying ahead of its first wait, so a
  // source still silent then would bring the theme in at once.
  boss.play();
  startRoutine("switchAudio");
}

// Game time: while the dialog pauses the battle the act's music cannot start.
engine::Routine hideDark::switchAudio() {
  for (;;) {
    if (!engine::find("boss")->require<engine::AudioSource>().isPlaying()) {
      engine::find("theme")->require<engine::AudioSource>().play();
      co_return;
    }
    // Polling twice a second means the theme may follow the end of the boss music by up to about
    // half a second.
    co_await engine::wait(0.5f);
  }
}

static engine::AutoRegister reg("battle/hideDark", [](engine::Registry& r) {
  r.component<hideDark>("hideDark")
      .handler("checkDialog", &hideDark::checkDialog)
      .handler("switchAudio", &hideDark::switchAudio);
  for (int32_t level = 1; level <= LevelState::kLevelCount; ++level)
    if (dialog::bossLevel(level)) {
      const std::string act = LevelState::actOf(level);
      r.needTemplate("UI/Battle/" + act + "/" + act + "Dialog");
    }
});
