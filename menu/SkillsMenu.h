#pragma once
// The heroes screen on "WarriorClassPanel", made anew at every menu start, and the hero progression:
// bought skill levels, bought sub-types and the sub-type picked for each class. The statics are
// run-wide state: the menu loads and writes them, the battle reads them afresh at every use. Each
// is saved in the store under a key equal to its name.
#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/component.h"

class SkillsMenu : public engine::Component {
 public:
  int32_t showPanelNum = 0;  // the class screen opened last, 1..4

  // The four overview panels of the heroes screen, each showing the type that fights for its class.
  void mainStats();
  // Class screens 1..4: the three sub-types of the class in the columns "Left", "Centr", "Right".
  void Warrior();
  void Archer();
  void Thug();
  void Caster();

  // Skill levels 0..5 (0 = not bought), three per sub-type, in skill-number order 1..36.
  static inline int32_t KnightHealthSkillLvl = 0;
  static inline int32_t KnightPowerSkillLvl = 0;
  static inline int32_t KnightCriticalSkillLvl = 0;
  static inline int32_t RogueSpeedSkillLvl = 0;
  static inline int32_t RogueAttSpeedSkillLvl = 0;
  static inline int32_t RogueEvasionSkillLvl = 0;
  static inline int32_t MonkHealthSkillLvl = 0;
  static inline int32_t MonkAttSpeedSkillLvl = 0;
  static inline int32_t MonkCriticalSkillLvl = 0;
  static inline int32_t RangerSpeedSkillLvl = 0;
  static inline int32_t RangerAttSpeedSkillLvl = 0;
  static inline int32_t RangerCriticalSkillLvl = 0;
  static inline int32_t SniperPowerSkillLvl = 0;
  static inline int32_t SniperDistanceSkillLvl = 0;
  static inline int32_t SniperStunSkillLvl = 0;
  static inline int32_t GrenaderPowerSkillLvl = 0;
  static inline int32_t GrenaderAttSpeedSkillLvl = 0;
  static inline int32_t GrenaderAOESkillLvl = 0;
  static inline int32_t BerserkerPowerSkillLvl = 0;
  static inline int32_t BerserkerHealthSkillLvl = 0;
  static inline int32_t BerserkerCritSkillLvl = 0;
  static inline int32_t PaladinSpeedSkillLvl = 0;
  static inline int32_t PaladinHealthSkillLvl = 0;
  static inline int32_t PaladinHealingSkillLvl = 0;
  static inline int32_t GoonPowerSkillLvl = 0;
  static inline int32_t GoonAttSpeedSkillLvl = 0;
  static inline int32_t GoonStunSkillLvl = 0;
  static inline int32_t PriestPowerSkillLvl = 0;
  static inline int32_t PriestHealSpeedSkillLvl = 0;
  static inline int32_t PriestAOESkillLvl = 0;
  static inline int32_t MagPowerSkillLvl = 0;  // the Warlock's three
  static inline int32_t MagAttSpeedSkillLvl = 0;
  static inline int32_t MagAOESkillLvl = 0;
  static inline int32_t ShamanSpeedSkillLvl = 0;
  static inline int32_t ShamanWeakSkillLvl = 0;
  static inline int32_t ShamanSlowSkillLvl = 0;

  // 1: the sub-type has been bought.
  static inline int32_t KnightOn = 0;
  static inline int32_t RogueOn = 0;
  static inline int32_t MonkOn = 0;
  static inline int32_t RangerOn = 0;
  static inline int32_t SniperOn = 0;
  static inline int32_t GrenaderOn = 0;
  static inline int32_t BerserkerOn = 0;
  static inline int32_t PaladinOn = 0;
  static inline int32_t GoonOn = 0;
  static inline int32_t PriestOn = 0;
  static inline int32_t WarlockOn = 0;
  static inline int32_t ShamanOn = 0;

  // 1: the sub-type fights for its class; the menu keeps at most one per class.
  static inline int32_t KnightActive = 0;
  static inline int32_t RogueActive = 0;
  static inline int32_t MonkActive = 0;
  static inline int32_t RangerActive = 0;
  static inline int32_t SniperActive = 0;
  static inline int32_t GrenaderActive = 0;
  static inline int32_t BerserkerActive = 0;
  static inline int32_t PaladinActive = 0;
  static inline int32_t GoonActive = 0;
  static inline int32_t PriestActive = 0;
  static inline int32_t WarlockActive = 0;
  static inline int32_t ShamanActive = 0;

  // A static and the store key it is saved under (the same text).
  struct Saved {
    const char* key;
    int32_t* value;
  };
  // Skill number k (1..36) is entry k-1; the flags follow the hero order Knight, Rogue, Monk,
  // Ranger, Sniper, Grenader, Berserker, Paladin, Goon, Priest, Warlock, Shaman (hero number n is
  // entry n-1). Loading, saving and the save reset walk these instead of naming 60 statics again.
  static const std::array<Saved, 36>& skillLevels();
  static const std::array<Saved, 12>& boughtFlags();
  static const std::array<Saved, 12>& activeFlags();

  static constexpr int32_t kMaxSkillLevel = 5;
  // The save file can be edited by hand: any reader that turns a stored level or flag into an
  // index (icons, price rows, stat tables) goes through these first.
  static constexpr int32_t clampSkill(int32_t v) { return v < 0 ? 0 : (v > kMaxSkillLevel ? kMaxSkillLevel : v); }
  static constexpr int32_t clampFlag(int32_t v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

  // The hero type that fights for each class, as {Warrior, Archer, Thug, Caster}: per class the
  // first picked flag that is exactly 1, in the order Knight, Monk, Rogue / Ranger, Sniper,
  // Grenader / Berserker, Paladin, Goon / Priest, Warlock, Shaman; with none the base class.
  static std::array<std::string, 4> fightingTypes();

  // Launch values: every level and flag 0.
  static void resetStatics();
};
