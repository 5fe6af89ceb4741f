/*
 * Reads the price back from the scene's "Cost" text on each frame, so a purchase or a new price
 * reaches the caption without any notification.
 */
#include "menu/buyBut.h"

#include <optional>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "progress/Progress.h"

void buyBut::update() {
  engine::ObjectRef cost = engine::find("Cost");
  if (!cost) return;
  const std::string& shown = cost->require<engine::Text>().text();
  const std::optional<int32_t> price = engine::parseInt(shown);
  if (!price) {
    if (!reported_) engine::log::warning("buyBut: the price \"" + shown + "\" is not a whole number", object());
    reported_ = true;
    return;
  }
  // Re-arms the warning, so a later unreadable price is logged again.
  reported_ = false;
  // Strict comparison: 50 coins against a price of 50 reads "buy".
  gameObject().require<engine::Text>().setText(menu::text(progress::Coins < *price ? "shop" : "buy"));
}

static engine::AutoRegister reg("menu/buyBut", [](engine::Registry& r) {
  r.component<buyBut>("buyBut");
  r.needText("buy").needText("shop");
});
