#include "menu/videoScript.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"

static engine::AutoRegister reg("menu/videoScript", [](engine::Registry& r) {
  r.component<videoScript>("videoScript");
  r.onReset(&videoScript::resetStatics);
});
