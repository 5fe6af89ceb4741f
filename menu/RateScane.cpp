/*
 * Wires the two buttons of the rating scene and fills in its texts from the language table. Both
 * handlers play the push sound first; only the "butNo" handler loads another scene, so the player
 * can still go on after visiting the store.
 */
#include "menu/RateScane.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "menu/StartMenu.h"

void RateScane::start() {
  engine::Ref<RateScane> self = ref<RateScane>();
  menu::needOf<engine::Button>("butYes").addListener(self, [self] { self->openMarket(); });
  menu::needOf<engine::Button>("butNo").addListener(self, [self] { self->exitScane(); });
  menu::setText("title", menu::text("rateTitle"));
  menu::setText("text", menu::text("rateText"));
}

void RateScane::openMarket() {
  menu::play("oggButtonPush");
  engine::Engine::current().openLink(StartMenu::marketLink());
}

void RateScane::exitScane() {
  menu::play("oggButtonPush");
  engine::loadScene("BattleScane");
}

static engine::AutoRegister reg("menu/RateScane", [](engine::Registry& r) {
  r.component<RateScane>("RateScane")
      .handler("openMarket", &RateScane::openMarket)
      .handler("exitScane", &RateScane::exitScane);
  // Declares the two keys that the creation step looks up.
  r.needText("rateTitle").needText("rateText");
});
