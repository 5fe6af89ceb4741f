/*
 * Opens a gate and counts it shut again. The animator's "open" flag doubles as the guard against a
 * second countdown: open starts closeDoor only if the flag was off, and closeDoor clears it once
 * openTime, which both share, has run out.
 */
#include "battle/openDoor.h"

#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"

void openDoor::open(int32_t time) {
  openTime = time;
  auto& anim = gameObject().require<engine::Animator>();
  if (anim.getBool("open")) return;
  anim.setBool("open", true);
  engine::ObjectRef sound = engine::find("oggRightWallOpen");
  if (!sound) throw engine::MissingReference("no object \"oggRightWallOpen\" for the gate's sound");
  sound->require<engine::AudioSource>().play();
  startRoutine("closeDoor");
}

engine::Routine openDoor::closeDoor() {
  // Tested afresh after each second, so open(5) with 2 left raises the count to 5, and the second
  // already under way is taken from that.
  while (openTime > 0) {
    co_await engine::wait(1.0f);
    openTime -= 1;
  }
  gameObject().require<engine::Animator>().setBool("open", false);
}

static engine::AutoRegister reg("battle/openDoor", [](engine::Registry& r) {
  r.component<openDoor>("openDoor")
      .field("openTime", &openDoor::openTime)
      .handler("open", &openDoor::open)
      .handler("closeDoor", &openDoor::closeDoor);
});
