/*
 * Sets a unit up when it enters the battle and then moves it along x. The start method picks a
 * lane first, because the entry position is built from RandPosit and the drawing order from line
 * and layer. Walk then shifts the unit by one fixed step per call, while the closeDoor routine
 * keeps it counted at its side's gate until it has passed through. Two kinds hang under a parent
 * object, and for them an enemy's entry and steps go through that parent.
 */
#include "battle/unitMove.h"

#include <cstdint>
#include <optional>
#include <string>

#include "battle/Bestiary.h"
#include "battle/LevelScript.h"
#include "battle/StartBattle.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/render/render.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "progress/LevelState.h"

namespace {

constexpr float kGroundLine75 = -0.64f;  // level 75 crowds every enemy onto one line
constexpr float kGargoyleHeight = 1.4f;  // it flies in and lands on its ground line later
constexpr float kGateWait = 1.0f;

// unitAttack::Death destroys the parent for these same two tags, so the two lists must stay in
// step.
bool isParented(const std::string& tag) { return tag == "Ghost" || tag == "Gargule"; }
bool isSlime(const std::string& tag) { return tag == "BigSlime" || tag == "SmallSlime" || tag == "Slime"; }

// Order 3 in layer 2 becomes 60. The product is formed in 64 bits and clamped, so a large order
// saturates instead of wrapping.
int32_t scaledOrder(int32_t order, int32_t layer) { return engine::clampToInt32(int64_t(order) * int64_t(layer) * 10); }

}  // namespace

// Higher lanes lie lower: lane 1 gives -0.43 and lane 4 gives -0.475.
float unitMove::laneY(int32_t n) { return float(n) * -0.015f - 0.415f; }

std::string unitMove::layerName(float lane) { return engine::toText(lane); }

engine::Transform& unitMove::mover(const std::string& tag) const {
  if (!isParented(tag)) return transform();
  engine::GameObject* p = transform().parent();
  if (!p) throw engine::MissingReference("\"" + tag + "\" unit \"" + name() + "\" has no parent object to move");
  return p->transform();
}

void unitMove::start() {
  const unitStats& stats = gameObject().require<unitAttack>().Stats;
  const std::string tag = gameObject().tag();
  const int32_t level = LevelState::StageNum;
  const bool good = stats.unitSide == "good";

  takeLane(tag, stats.unitSide == "bad", level);
  countBestiary(tag);
  // The half speed lasts only until a status effect writes another; the end of a stun, for one,
  // sets 1.0.
  if (tag == "BigGoblinDrum") gameObject().require<engine::Animator>().setSpeed(0.5f);
  enter(tag, good, stats.giveMoney, level);
  sortParts(tag);
  // Comes after the entry, since the routine compares the unit's x with the gate.
  startRoutine("closeDoor");
}

void unitMove::takeLane(const std::string& tag, bool bad, int32_t level) {
  engine::Random& rnd = engine::random();
  // The big kinds are tested first, so on level 80 a big enemy still takes the big line. On level
  // 75 this branch is off, and a big unit that is not an enemy rolls an ordinary lane.
  if (std::optional<float> big = Bestiary::bigLine(tag); big && level != 75) {
    line = float(kBigLane);
    layer = kBigLayer;
    RandPosit = *big;
  } else if (level == 75 && bad) {
    // The upper bound of rangeInt is exclusive, hence the + 1. The height is shared here, but line
    // and layer still vary the drawing order.
    line = float(rnd.rangeInt(1, kLanes + 1));
    layer = rnd.rangeInt(1, kNearLayers + 1);
    RandPosit = kGroundLine75;
  } else if (level == 80 && bad) {
    // Placed by the level's own data (or by whoever raised it): keep it.
  } else {
    const int32_t lane = rnd.rangeInt(1, kLanes + 1);
    line = float(lane);
    layer = rnd.rangeInt(1, kNearLayers + 1);
    RandPosit = laneY(lane);
  }
}

void unitMove::countBestiary(const std::string& tag) {
  const int32_t number = Bestiary::numberOf(tag);
  if (number <= LevelState::EnemyOpen) return;
  engine::ObjectRef script = engine::find("LevelScript");
  // The test arena has no level script: only the count in memory rises.
  LevelState::raiseEnemyOpen(number, bool(script));
  if (!script) return;
  // EnemyOpen is read again because it has just been raised.
  script->require<LevelScript>().bookButton(LevelState::EnemyOpen, tag);
}

void unitMove::enter(const std::string& tag, bool good, int32_t giveMoney, int32_t level) {
  engine::ObjectRef magic = engine::find("MagicScript");
  if (good) {
    engine::broadcast(magic, "addFriend", object());
    transform().setPosition({StartBattle::GoodPosition, RandPosit, 0});
    if (level == 60) {
      // The Lich poisons every hero that arrives while it is on the march.
      engine::ObjectRef lich = engine::findWithTag("Lich");
      if (lich && lich->require<engine::Animator>().getBool("Move")) engine::broadcast(object(), "startPoison");
    }
    return;
  }
  engine::broadcast(magic, "addEnemy", object());
  // Read before any move, for the units that stay where they were born.
  const float x = transform().position().x;
  // This test precedes the stay-in-place one, so an enemy worth 250 goes to kBossX even on levels
  // 60 and 80.
  if (giveMoney == 250 && tag != "Ghost" && (level != 75 || tag == "BigBalista")) {
    transform().setPosition({kBossX, RandPosit, RandPosit});
  } else if (tag == "Ghost") {
    mover(tag).setPosition({kBossX, RandPosit, RandPosit});
  } else if ((tag == "SmallSpider" && level == 25) || tag == "SmallSlime" || level == 60 || level == 80) {
    // Born inside the field (split from a dying big one, or placed by the level): stay there.
    transform().setPosition({x, RandPosit, RandPosit});
  } else if (tag == "Gargule") {
    // Only y differs from an ordinary entry; z and RandPosit keep the ground line.
    mover(tag).setPosition({StartBattle::BadPosition, kGargoyleHeight, RandPosit});
  } else {
    transform().setPosition({StartBattle::BadPosition, RandPosit, RandPosit});
  }
}

void unitMove::sortParts(const std::string& tag) {
  const std::string lane = layerName(line);
  for (engine::SkinSprite* s : gameObject().getComponentsInChildren<engine::SkinSprite>()) {
    s->setSortingLayer(lane);
    // Scales in place, so this must run once per unit: with layer 3 an order of 2 becomes 60, and
    // a second pass would make it 1800.
    s->order = scaledOrder(s->order, layer);
  }

  auto shadow = [&](const char* path) {
    transform().find(path)->require<engine::SpriteRenderer>().setSortingLayer(lane);
  };
  // This kind has two bodies with a shadow each, and both paths must exist, as neither is checked.
  if (tag == "GoblinSlingshot") {
    shadow("body/body_1/shadow");
    shadow("body/body_2/shadow");
  } else if (transform().find("body/shadow")) {
    shadow("body/shadow");
  }

  // The status icons under "Health" are still hidden here, so they keep their own sorting.
  if (transform().find("Health/barHealth")) {
    engine::ObjectRef health = transform().find("Health");
    for (engine::SpriteRenderer* s : health->getComponentsInChildren<engine::SpriteRenderer>()) {
      s->setSortingLayer(lane);
      s->order = scaledOrder(s->order, layer);
    }
  }
}

// No time factor enters the step, so ground speed follows how often this is called.
void unitMove::Walk() {
  if (LevelState::ShowStats != 0) return;  // the bestiary page holds every unit still
  // A crowd walks thousands of steps a second: the kind is looked at once.
  if (!gait_.known) {
    const std::string& tag = gameObject().tag();
    gait_.known = true;
    gait_.step = -kStep;
    // Side is tested before kind: a good unit takes kStep to the right whatever its tag. The
    // result is kept, so a later change of side or tag has no effect.
    if (gameObject().require<unitAttack>().Stats.unitSide == "good") gait_.step = kStep;
    else if (isParented(tag)) gait_.parented = true;
    else if (isSlime(tag)) gait_.step = -kSlimeStep;
  }
  engine::Transform* t = gait_.parented ? &mover(gameObject().tag()) : &transform();
  engine::Vec3 p = t->position();
  p.x += gait_.step;
  t->setPosition(p);
}

engine::Routine unitMove::closeDoor() {
  const bool good = gameObject().require<unitAttack>().Stats.unitSide == "good";
  const int32_t side = good ? 1 : 2;
  // Paired with the -1 after the loop; a routine ended in between would leave the unit counted.
  engine::find("MainScript")->require<StartBattle>().doorCount(side, 1);
  for (;;) {
    const float x = transform().position().x;
    const bool inGate = good ? x < -kGateX : x > kGateX;
    if (!inGate) break;
    // The position is polled, so the count can drop up to one wait after the unit has left the
    // gate.
    co_await engine::wait(kGateWait);
  }
  engine::find("MainScript")->require<StartBattle>().doorCount(side, -1);
}

// The routine is started by its text name, so "closeDoor" here must match the string in start.
static engine::AutoRegister reg("battle/unitMove", [](engine::Registry& r) {
  r.component<unitMove>("unitMove")
      .field("RandPosit", &unitMove::RandPosit)
      .field("line", &unitMove::line)
      .field("layer", &unitMove::layer)
      .handler("Walk", &unitMove::Walk)
      .handler("closeDoor", &unitMove::closeDoor);
});
