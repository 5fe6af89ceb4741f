/*
 * Brings the flying Gargule down once a unit of the "good" side enters the sensor. The trigger
 * turns its own collider off and starts timeLand, which waits, sets the "Land" animation flag,
 * lowers the parent step by step and clears the flag at the ground. The parent's z serves as the
 * height of its ground line, so landing means y coming down to z.
 */
#include "battle/GarguleLand.h"

#include <string>

#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/api.h"

namespace {

engine::GameObject& parentOf(const engine::Component& c) {
  engine::GameObject* p = c.transform().parent();
  if (!p) throw engine::MissingReference("landing sensor \"" + c.name() + "\" has no Gargule parent");
  return *p;
}

engine::Animator& gargoyleAnimator(engine::GameObject& parent) {
  engine::ObjectRef unit = parent.transform().find("Gargule");
  if (!unit) throw engine::MissingReference("\"" + parent.name() + "\" has no child \"Gargule\"");
  return unit->require<engine::Animator>();
}

}  // namespace

void GarguleLand::onTriggerEnter(engine::ObjectRef other) {
  engine::GameObject* o = other.tryGet();
  const unitAttack* u = o ? o->getComponent<unitAttack>() : nullptr;
  if (!u || u->Stats.unitSide != "good") return;
  // Once per sensor: a second hero reported in the same step finds the sensor already off.
  auto& box = gameObject().require<engine::BoxCollider>();
  if (!box.enabled()) return;
  box.setEnabled(false);
  startRoutine("timeLand");
}

engine::Routine GarguleLand::timeLand() {
  co_await engine::wait(kWait);
  gargoyleAnimator(parentOf(*this)).setBool("Land", true);
  float height = parentOf(*this).transform().position().y;
  for (;;) {
    // The position is read anew each step, since the parent may walk meanwhile; the descent takes
    // over y alone.
    engine::Transform& t = parentOf(*this).transform();
    const engine::Vec3 p = t.position();
    // At normal speed with z = -2, a height of -1.88 is followed by -1.93, -1.98 and -2.03, and
    // the last ends the loop.
    if (!(height > p.z)) break;
    t.setPosition({p.x, height, p.z});
    co_await engine::wait(0.01f);
    // Single precision, as the steps of the descent have always been counted.
    height -= kSink * engine::Time::scale();
  }
  engine::GameObject& parent = parentOf(*this);
  const engine::Vec3 p = parent.transform().position();
  // The last step can pass the ground line by part of a step, so y is set to z exactly.
  parent.transform().setPosition({p.x, p.z, p.z});
  gargoyleAnimator(parent).setBool("Land", false);
}

static engine::AutoRegister reg("battle/GarguleLand", [](engine::Registry& r) {
  r.component<GarguleLand>("GarguleLand").handler("timeLand", &GarguleLand::timeLand);
});
