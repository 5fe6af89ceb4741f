/*
 * Forwards the clip's end event to the videoScript on "Skip", whose guard absorbs a click in the
 * same frame.
 */
#include "menu/videoEnd.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "menu/MenuObjects.h"
#include "menu/videoScript.h"

void videoEnd::showVideo() { menu::needOf<videoScript>("Skip").showVideo(); }

static engine::AutoRegister reg("menu/videoEnd", [](engine::Registry& r) {
  r.component<videoEnd>("videoEnd").handler("showVideo", &videoEnd::showVideo);
});
