#pragma once
// The shipped battle scene on one level, as the battle benchmarks run it: a fixed seed, so old
// and new builds play the same frames.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/StartBattle.h"
#include "battle/UniqueName.h"
#include "battle/globalMagic.h"
#include "battle/register.h"
#include "engine/testing/world.h"
#include "level/LevelCreate.h"
#include "progress/LevelState.h"

namespace bench {

inline engine::testing::World::Options battleWorld(int32_t level, int width = 1280, int height = 720) {
  LevelState::StageNum = level;
  engine::testing::World::Options o;
  o.content = FORTYLANES_CONTENT;
  o.registerGame = registerGame;
  o.scene = "BattleScane";
  o.level = level;
  o.seed = 7;
  o.width = width;
  o.height = height;
  return o;
}

inline std::size_t live(const std::vector<engine::ObjectRef>& list) {
  return std::size_t(std::count_if(list.begin(), list.end(), [](const engine::ObjectRef& r) { return bool(r); }));
}
inline std::size_t liveUnits() { return live(globalMagic::friendObj) + live(globalMagic::enemyObj); }

// The player and the crowd of one frame, as the benchmarks play them: a hero whenever the purse
// and a ready button allow, x3 kept (the result panel resets it), and with a crowd of N an extra
// enemy of the level's kinds whenever fewer than N units live. Held, the crowd stays near N: heroes
// too go out only while fewer than N live, so a richer purse (kills pay for heroes) does not
// swell the crowd and the frame measures the same work whatever the content pays.
class Flood {
 public:
  Flood(engine::Engine& e, int32_t level) : e_(e), sb_(e.find("MainScript")->require<StartBattle>()) {
    LevelCreate& lc = e.find("LevelScript")->require<LevelCreate>();
    for (int n = 1; n <= LevelStats::kSlots; ++n)
      if (lc.levelStats(level).slot(n).pref) kinds_.push_back(lc.levelStats(level).slot(n).pref);
    e.setTimeScale(3);
  }

  StartBattle& battle() { return sb_; }

  enum class Heroes { whenAffordable, belowCrowd };

  void beforeFrame(std::size_t crowd, Heroes heroes = Heroes::whenAffordable) {
    if (heroes == Heroes::whenAffordable || crowd == 0 || liveUnits() < crowd) sendHero();
    if (e_.timeScale() != 0 && e_.timeScale() != 3) e_.setTimeScale(3);
    if (crowd > 0 && !kinds_.empty() && liveUnits() < crowd) {
      engine::ObjectRef extra = e_.create(kinds_[next_++ % kinds_.size()]);
      giveUniqueName(extra, extra->tag());
    }
  }

 private:
  void sendHero() {
    if (StartBattle::GetCoinsLevel >= 20 && sb_.ThugActive) sb_.CreateThug();
    else if (StartBattle::GetCoinsLevel >= 10 && sb_.WarActive) sb_.CreateWarrior();
    else if (StartBattle::GetCoinsLevel >= 10 && sb_.ArcherActive) sb_.CreateArcher();
    else if (StartBattle::GetCoinsLevel >= 20 && sb_.CasterActive) sb_.CreateCaster();
  }

  engine::Engine& e_;
  StartBattle& sb_;
  std::vector<engine::TemplateRef> kinds_;
  std::size_t next_ = 0;
};

}  // namespace bench
