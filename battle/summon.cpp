#include "battle/summon.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/UniqueName.h"
#include "battle/unitAttack.h"
#include "battle/unitMove.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/services/random.h"

const std::array<const char*, 4>& summon::skeletonKinds() {
  static const std::array<const char*, 4> kinds = {
      "Animations/Bad/SkeletonForest/SkeletonForest", "Animations/Bad/SkeletonCrossbow/SkeletonCrossbow",
      "Animations/Bad/SkeletonSwamp/SkeletonSwamp", "Animations/Bad/SkeletonWasteland/SkeletonWasteland"};
  return kinds;
}

void summon::createSkel() {
  // Checked before anything is made: a hero killed and swept away since the seizure (a big
  // spider's kill, the end of a death routine) leaves nothing to take the lane from, and a
  // skeleton at its template's lane would stand in the wrong place.
  engine::GameObject* hero = Enemy.tryGet();
  if (!hero) throw engine::MissingReference("raise effect \"" + name() + "\" has no seized hero");
  const unitMove& from = hero->require<unitMove>();

  engine::Engine& eng = engine::Engine::current();
  const int32_t kind = eng.random().rangeInt(1, 5);
  const std::string path = skeletonKinds()[std::size_t(std::clamp(kind, 1, 4) - 1)];
  engine::TemplateRef t = eng.resources().loadTemplate(path);
  if (!t) throw engine::MissingReference("no template \"" + path + "\"");
  engine::ObjectRef skel = engine::create(t, transform().localPosition(), 0.0f);
  Skeleton = skel;

  unitMove& to = skel->require<unitMove>();
  to.RandPosit = from.RandPosit;
  to.line = from.line;
  to.layer = from.layer;

  // The hero goes without its death: a fighting Shaman settles its aura first.
  hero->require<unitAttack>().removeWithoutDeath();

  giveUniqueName(skel, skel->tag());
}

void summon::destrSummon() { engine::destroy(object()); }

static engine::AutoRegister reg("battle/summon", [](engine::Registry& r) {
  r.component<summon>("summon")
      .field("Enemy", &summon::Enemy)
      .field("Skeleton", &summon::Skeleton)
      .handler("createSkel", &summon::createSkel)
      .handler("destrSummon", &summon::destrSummon)
      .handler("enemy", &summon::enemy);
  for (const char* kind : summon::skeletonKinds()) r.needTemplate(kind);
});
