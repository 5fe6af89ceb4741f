#include "menu/StartMenu.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"

void StartMenu::resetStatics() {
  ratio = 0;
  resol = 0;
  soundOff = 0;
  showRate = 0;
  showSkillHelp = 0;
}

static engine::AutoRegister reg("menu/StartMenu", [](engine::Registry& r) {
  r.component<StartMenu>("StartMenu");
  r.onReset(&StartMenu::resetStatics);
});
