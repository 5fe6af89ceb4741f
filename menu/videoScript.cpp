/*
 * Plays the cutscene chosen by clipNum, then picks the scene that follows it. clipNum is read at
 * start and again on leaving, so it must keep its value in between. The Skip click and videoEnd
 * both arrive at showVideo.
 */
#include "menu/videoScript.h"

#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "menu/StartMenu.h"

namespace {

struct Cutscene {
  const char* object;  // its default clip is the cutscene
  const char* sound;   // audio source played with it
};
constexpr Cutscene kCutscenes[] = {{"Intro", "1"}, {"CastleCut", "2"}, {"Outro", "3"}};

}  // namespace

void videoScript::start() {
  // Any other number, such as the launch value 0, plays nothing, yet Skip is still wired and leads
  // to the main menu.
  if (clipNum >= 1 && clipNum <= 3) {
    const Cutscene& c = kCutscenes[clipNum - 1];
    menu::needOf<engine::ClipPlayer>(c.object).play();
    menu::play(c.sound);
  }
  engine::Ref<videoScript> self = ref<videoScript>();
  gameObject().require<engine::Button>().addListener(self, [self] { self->showVideo(); });
}

void videoScript::showVideo() {
  if (leaving_) return;
  leaving_ = true;
  engine::log::info("showRate " + engine::toText(StartMenu::showRate));
  if (clipNum == 1) {
    engine::loadScene("BattleScane");
  } else if (clipNum == 2) {
    if (StartMenu::showRate == 0) {
      // Set before the load, so the next clip 2 goes straight to the battle.
      progress::setShowRate(1);
      engine::loadScene("RateScane");
    } else {
      engine::loadScene("BattleScane");
    }
  } else {
    engine::loadScene("MainMenu");
  }
}

static engine::AutoRegister reg("menu/videoScript", [](engine::Registry& r) {
  r.component<videoScript>("videoScript").handler("showVideo", &videoScript::showVideo);
});
