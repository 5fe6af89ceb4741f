#pragma once
// The keys of the save file, typed out here on purpose and not taken from the code's own tables:
// saved games in players' hands hold exactly these names, so a key renamed or mistyped in the code
// must fail the tests instead of silently losing that part of every player's progress. Each key
// is paired with the static it is read into, under the name the game's classes give it.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/PlayerStats.h"
#include "level/LevelCreate.h"
#include "menu/SkillsMenu.h"
#include "menu/StartMenu.h"

namespace save_contract {

struct Key {
  const char* key;
  int32_t* value;
  int32_t lo, hi;  // the values a reader takes as they are
};

// The 60 hero keys, "StageOpen", "CoinsSave", the three saved settings and "EnemyOpen". The 80
// records are "recordLevel" followed by the level number (recordKeys()); "langIndex" is the only
// other key.
inline const std::vector<Key>& keys() {
  using S = SkillsMenu;
  static const std::vector<Key> list = {
      {"KnightHealthSkillLvl", &S::KnightHealthSkillLvl, 0, 5},
      {"KnightPowerSkillLvl", &S::KnightPowerSkillLvl, 0, 5},
      {"KnightCriticalSkillLvl", &S::KnightCriticalSkillLvl, 0, 5},
      {"RogueSpeedSkillLvl", &S::RogueSpeedSkillLvl, 0, 5},
      {"RogueAttSpeedSkillLvl", &S::RogueAttSpeedSkillLvl, 0, 5},
      {"RogueEvasionSkillLvl", &S::RogueEvasionSkillLvl, 0, 5},
      {"MonkHealthSkillLvl", &S::MonkHealthSkillLvl, 0, 5},
      {"MonkAttSpeedSkillLvl", &S::MonkAttSpeedSkillLvl, 0, 5},
      {"MonkCriticalSkillLvl", &S::MonkCriticalSkillLvl, 0, 5},
      {"RangerSpeedSkillLvl", &S::RangerSpeedSkillLvl, 0, 5},
      {"RangerAttSpeedSkillLvl", &S::RangerAttSpeedSkillLvl, 0, 5},
      {"RangerCriticalSkillLvl", &S::RangerCriticalSkillLvl, 0, 5},
      {"SniperPowerSkillLvl", &S::SniperPowerSkillLvl, 0, 5},
      {"SniperDistanceSkillLvl", &S::SniperDistanceSkillLvl, 0, 5},
      {"SniperStunSkillLvl", &S::SniperStunSkillLvl, 0, 5},
      {"GrenaderPowerSkillLvl", &S::GrenaderPowerSkillLvl, 0, 5},
      {"GrenaderAttSpeedSkillLvl", &S::GrenaderAttSpeedSkillLvl, 0, 5},
      {"GrenaderAOESkillLvl", &S::GrenaderAOESkillLvl, 0, 5},
      {"BerserkerPowerSkillLvl", &S::BerserkerPowerSkillLvl, 0, 5},
      {"BerserkerHealthSkillLvl", &S::BerserkerHealthSkillLvl, 0, 5},
      {"BerserkerCritSkillLvl", &S::BerserkerCritSkillLvl, 0, 5},
      {"PaladinSpeedSkillLvl", &S::PaladinSpeedSkillLvl, 0, 5},
      {"PaladinHealthSkillLvl", &S::PaladinHealthSkillLvl, 0, 5},
      {"PaladinHealingSkillLvl", &S::PaladinHealingSkillLvl, 0, 5},
      {"GoonPowerSkillLvl", &S::GoonPowerSkillLvl, 0, 5},
      {"GoonAttSpeedSkillLvl", &S::GoonAttSpeedSkillLvl, 0, 5},
      {"GoonStunSkillLvl", &S::GoonStunSkillLvl, 0, 5},
      {"PriestPowerSkillLvl", &S::PriestPowerSkillLvl, 0, 5},
      {"PriestHealSpeedSkillLvl", &S::PriestHealSpeedSkillLvl, 0, 5},
      {"PriestAOESkillLvl", &S::PriestAOESkillLvl, 0, 5},
      {"MagPowerSkillLvl", &S::MagPowerSkillLvl, 0, 5},
      {"MagAttSpeedSkillLvl", &S::MagAttSpeedSkillLvl, 0, 5},
      {"MagAOESkillLvl", &S::MagAOESkillLvl, 0, 5},
      {"ShamanSpeedSkillLvl", &S::ShamanSpeedSkillLvl, 0, 5},
      {"ShamanWeakSkillLvl", &S::ShamanWeakSkillLvl, 0, 5},
      {"ShamanSlowSkillLvl", &S::ShamanSlowSkillLvl, 0, 5},
      {"KnightOn", &S::KnightOn, 0, 1},
      {"RogueOn", &S::RogueOn, 0, 1},
      {"MonkOn", &S::MonkOn, 0, 1},
      {"RangerOn", &S::RangerOn, 0, 1},
      {"SniperOn", &S::SniperOn, 0, 1},
      {"GrenaderOn", &S::GrenaderOn, 0, 1},
      {"BerserkerOn", &S::BerserkerOn, 0, 1},
      {"PaladinOn", &S::PaladinOn, 0, 1},
      {"GoonOn", &S::GoonOn, 0, 1},
      {"PriestOn", &S::PriestOn, 0, 1},
      {"WarlockOn", &S::WarlockOn, 0, 1},
      {"ShamanOn", &S::ShamanOn, 0, 1},
      {"KnightActive", &S::KnightActive, 0, 1},
      {"RogueActive", &S::RogueActive, 0, 1},
      {"MonkActive", &S::MonkActive, 0, 1},
      {"RangerActive", &S::RangerActive, 0, 1},
      {"SniperActive", &S::SniperActive, 0, 1},
      {"GrenaderActive", &S::GrenaderActive, 0, 1},
      {"BerserkerActive", &S::BerserkerActive, 0, 1},
      {"PaladinActive", &S::PaladinActive, 0, 1},
      {"GoonActive", &S::GoonActive, 0, 1},
      {"PriestActive", &S::PriestActive, 0, 1},
      {"WarlockActive", &S::WarlockActive, 0, 1},
      {"ShamanActive", &S::ShamanActive, 0, 1},
      {"StageOpen", &LevelCreate::StageOpen, 2, 80},  // below 2 is a new game: level 1 open
      {"CoinsSave", &PlayerStats::Coins, -2147483647, 2147483647},
      {"soundOff", &StartMenu::soundOff, 0, 1},
      {"showRate", &StartMenu::showRate, 0, 1},
      {"showSkillHelp", &StartMenu::showSkillHelp, 0, 1},
      {"EnemyOpen", &LevelCreate::EnemyOpen, 0, 44},
  };
  return list;
}

// "recordLevel1" .. "recordLevel80", for entries 0..79 of LevelCreate::recordList.
inline std::vector<std::string> recordKeys() {
  std::vector<std::string> out;
  for (int n = 1; n <= 80; ++n) out.push_back("recordLevel" + std::to_string(n));
  return out;
}

}  // namespace save_contract
