#pragma once
// A unit's fixed stats, set per unit template. Every unit gets its own copy when it is created, so
// the hero skill bonuses added at creation change only that unit.
#include <cstdint>
#include <cstring>
#include <string>

struct unitStats {
  std::string unitSide;    // "good": heroes and the player's wall; "bad": enemies and the enemy wall
  std::string unitType;    // armour class: "normal", "light", "armored", or "wall" for the two walls
  std::string attackType;  // "melee", "oae", "range", "caster" or "necromant"
  std::string agility;     // attack-speed figure, only shown on the bestiary page
  std::string speed;       // move-speed figure, only shown on the bestiary page
  float health = 0;        // maximum health; every health ratio and heal cap is taken against it
  float power = 0;         // base attack power; anger and weakness reset to it when they end
  int32_t giveMoney = 0;   // coins paid into the battle purse when the unit dies; 250 marks a boss

  // Asked in every contact: a length and a word compared, with no call.
  bool good() const { return is(unitSide, "good"); }
  bool bad() const { return is(unitSide, "bad"); }
  bool wall() const { return is(unitType, "wall"); }

 private:
  template <std::size_t N>
  static bool is(const std::string& s, const char (&word)[N]) {
    return s.size() == N - 1 && std::memcmp(s.data(), word, N - 1) == 0;
  }
};
