#include "battle/globalMagic.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"

void globalMagic::onAttach() { clearRegistries(); }

void globalMagic::start() { clearRegistries(); }

void globalMagic::addFriend(engine::ObjectRef obj) { friendObj.push_back(obj); }

void globalMagic::addEnemy(engine::ObjectRef obj) { enemyObj.push_back(obj); }

static engine::AutoRegister reg("battle/globalMagic", [](engine::Registry& r) {
  r.component<globalMagic>("globalMagic")
      .handler("addFriend", &globalMagic::addFriend)
      .handler("addEnemy", &globalMagic::addEnemy);
  r.onReset(&globalMagic::clearRegistries);
});
