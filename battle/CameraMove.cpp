#include "battle/CameraMove.h"

#include <cmath>
#include <string>

#include "battle/LevelScript.h"
#include "battle/StartBattle.h"
#include "battle/dialog.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "progress/LevelState.h"
#include "progress/Progress.h"

float CameraMove::narrowReach() const {
  // A screen narrower than 16:9 sees less of the field at once; the view reaches further out by
  // what it lacks, so its edges come as far as on a 16:9 screen, walls included (4:3 and 5:3
  // tablets, upright phones).
  const engine::Engine& e = engine::Engine::current();
  if (e.screenWidth() <= 0 || e.screenHeight() <= 0) return 0;
  const engine::Camera* c = gameObject().getComponent<engine::Camera>();
  const float size = c ? c->orthographicSize : 5.0f;
  const float aspect = float(e.screenWidth()) / float(e.screenHeight());
  const float wide = 16.0f / 9.0f;
  return aspect >= wide ? 0.0f : size * (wide - aspect);
}

float CameraMove::limit() const { return (progress::resol == 1 ? 3.9f : 4.7f) + narrowReach(); }

// The battle opens on the player's wall: on a narrow screen the view starts as far left as a
// 16:9 one would see.
void CameraMove::start() { place(transform().position().x - narrowReach()); }

void CameraMove::place(float x) { transform().setPosition({x, kY, kZ}); }

void CameraMove::lateUpdate() {
  if (stopCamera) return;
  engine::Input& input = engine::Engine::current().input();
  if (!input.pointerHeld()) {
    Drag = false;
    return;
  }
  const engine::Camera& cam = gameObject().require<engine::Camera>();
  const engine::Vec3 world = cam.screenToWorld(input.pointerPosition());
  const engine::Vec3 pos = transform().position();
  Diference = {world.x - pos.x, world.y - pos.y, world.z - pos.z};
  if (!Drag) {
    Drag = true;
    Origin = world;
  }
  float x = Origin.x - Diference.x;
  // A camera without a usable size gives no world point: leave the view where it is.
  if (std::isnan(x)) return;
  const float L = limit();
  if (x < -L) x = -L;
  if (x > L) x = L;
  place(x);
}

void CameraMove::scrollRight() {
  stopCamera = true;
  startRoutine("scroll");
}

engine::Routine CameraMove::scroll() {
  const float L = limit();
  const float x0 = transform().position().x;
  const float step = (L - x0) * 0.1f;
  float x = x0;
  while (x < L) {
    place(x);
    co_await engine::wait(0.01f);
    const float next = x + step;
    // A step too small to move x would never reach the limit.
    if (!(next > x)) break;
    x = next;
  }
  place(L);
  engine::find("dialogPanel")->require<engine::Button>().addListener(ref(), [this] { closeDialog(); });
  engine::Time::setScale(0);
}

void CameraMove::closeDialog() {
  engine::Time::setScale(1);
  stopCamera = false;
  engine::find("MainScript")->require<StartBattle>().checkSpeed();
  engine::find("DialogWall")->require<engine::EdgeCollider>().setEnabled(false);

  const int32_t n = LevelState::StageNum;
  if (const dialog::BossLevel* row = dialog::bossLevel(n)) {
    if (row->caster) {
      // The dialog must always close: a boss that is gone, or has no caster yet, loses its cast.
      engine::ObjectRef boss = engine::findWithTag(row->caster);
      bool hasCaster = false;
      if (engine::GameObject* b = boss.tryGet())
        for (auto& c : b->components())
          if (c->className() == "badCaster") hasCaster = true;
      if (hasCaster) engine::send(boss, "startCast");
      else
        engine::log::info(std::string("level ") + engine::toText(n) + ": no \"" + row->caster +
                              "\" caster to start; the boss casts nothing",
                          object());
    }
    if (row->tumbleweeds) startRoutine(engine::find("LevelScript")->require<LevelScript>().CreateTumble());
  }

  startRoutine("destrObj");
  engine::destroy(engine::find("dialogPanel"));
}

engine::Routine CameraMove::destrObj() {
  co_await engine::wait(0.5f);
  engine::destroy(engine::find("DialogWall"));
}

engine::Routine CameraMove::themeOn() {
  engine::AudioSource& theme = engine::find("theme")->require<engine::AudioSource>();
  theme.play();
  float v = theme.volume();
  while (v < 1) {
    theme.setVolume(v);
    co_await engine::wait(0.1f);
    v += 0.1f;
  }
  theme.setVolume(1);
}

engine::Routine CameraMove::bossOff() {
  engine::AudioSource& boss = engine::find("boss")->require<engine::AudioSource>();
  float v = boss.volume();
  while (v > 0) {
    boss.setVolume(v);
    co_await engine::wait(0.1f);
    v -= 0.1f;
  }
  boss.setVolume(0);
}

static engine::AutoRegister reg("battle/CameraMove", [](engine::Registry& r) {
  r.component<CameraMove>("CameraMove")
      .field("Origin", &CameraMove::Origin)
      .field("Diference", &CameraMove::Diference)
      .field("Drag", &CameraMove::Drag)
      .field("stopCamera", &CameraMove::stopCamera)
      .handler("scrollRight", &CameraMove::scrollRight)
      .handler("closeDialog", &CameraMove::closeDialog)
      .handler("scroll", &CameraMove::scroll)
      .handler("destrObj", &CameraMove::destrObj)
      .handler("themeOn", &CameraMove::themeOn)
      .handler("bossOff", &CameraMove::bossOff);
});
