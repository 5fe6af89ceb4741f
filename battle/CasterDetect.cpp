/*
 * Shows or hides the Ghost by keeping a list of the revealing units inside the sensor. Enter and
 * exit pass the same filter, reveals, so other objects never touch the list; the first such unit
 * to enter shows the Ghost and the last to leave hides it.
 */
#include "battle/CasterDetect.h"

#include <algorithm>
#include <string>

#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"

bool CasterDetect::reveals(engine::ObjectRef other) {
  engine::GameObject* o = other.tryGet();
  const unitAttack* u = o ? o->getComponent<unitAttack>() : nullptr;
  if (!u) return false;
  const std::string& tag = o->tag();
  if (tag == "Caster" || tag == "Priest" || tag == "Warlock" || tag == "Shaman") return true;
  return u->Stats.unitType == "wall" && u->Stats.unitSide == "good";
}

void CasterDetect::onTriggerEnter(engine::ObjectRef other) {
  if (!reveals(other)) return;
  detectList.push_back(other);
  // With the Ghost already shown, a further unit is only listed, so the animation and the sound do
  // not start again.
  if (Detected) return;
  Detected = true;
  show(true);
}

void CasterDetect::onTriggerExit(engine::ObjectRef other) {
  if (!reveals(other)) return;
  if (auto it = std::find(detectList.begin(), detectList.end(), other); it != detectList.end()) detectList.erase(it);
  if (!detectList.empty()) return;
  Detected = false;
  show(false);
}

void CasterDetect::show(bool shown) {
  engine::GameObject* parent = transform().parent();
  if (!parent) throw engine::MissingReference("visibility sensor \"" + name() + "\" has no Ghost parent");
  engine::ObjectRef ghost = parent->transform().find("Ghost");
  if (!ghost) throw engine::MissingReference("\"" + parent->name() + "\" has no child \"Ghost\"");
  auto& anim = ghost->require<engine::Animator>();
  anim.setBool("Show", shown);
  // The two flags are set as opposites, so a request to show never stands beside an older one to
  // hide.
  anim.setBool("Hide", !shown);
  // The sounds are optional.
  if (engine::ObjectRef s = parent->transform().find(shown ? "Ghost/sound/visible" : "Ghost/sound/unvisible"))
    if (auto* src = s->getComponent<engine::AudioSource>()) src->play();
}

static engine::AutoRegister reg("battle/CasterDetect", [](engine::Registry& r) {
  r.component<CasterDetect>("CasterDetect").field("Detected", &CasterDetect::Detected);
});
