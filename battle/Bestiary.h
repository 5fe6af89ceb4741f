#pragma once
// The one numbering of the enemy kinds, 1..44, by tag. The battle counts the kinds met by it and
// the menu's bestiary lists and describes them by it. The 16 big kinds are the bosses, level 5k
// fighting the k-th of them, and each has its own ground line and portrait; the small spiders and
// slimes, heroes and walls have no number.
//
// The table is content/bestiary.json, which tools/gen_levels.py and tools/gen_bestiary.py read too. The build compiles
// it in (CMake configures again when it changes), since the game's registration already needs it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct Bestiary {
  static constexpr int32_t kCount = 44;
  static constexpr int32_t kBosses = 16;  // one for every fifth level

  struct Kind {
    int32_t number = 0;
    std::string tag;
    bool big = false;      // a boss: takes lane 20, depth 9, its own ground line
    float bigLine = 0;     // that ground line; 0 for the others
    std::string portrait;  // a boss's face: its dialog and its level on the map; "" for the others
  };

  // Index i holds number i + 1.
  static const std::array<Kind, kCount>& kinds();

  // 0 for a tag without a number. Matched exactly, case included.
  static int32_t numberOf(const std::string& tag);
  // "" outside 1..44.
  static std::string tagOf(int32_t number);
  // The fixed ground line of a big kind; none for every other tag.
  static std::optional<float> bigLine(const std::string& tag);
  // The boss that `level` brings (level 5k: the k-th big kind in number order); null on the
  // levels without one.
  static const Kind* bossOf(int32_t level);

  // Reads the table from the JSON text of content/bestiary.json; throws std::runtime_error
  // naming what is wrong. Exposed for its test.
  static std::array<Kind, kCount> parse(const std::string& json);
};
