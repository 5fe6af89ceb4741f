#include "battle/Bestiary.h"

const std::array<Bestiary::Kind, Bestiary::kCount>& Bestiary::kinds() {
  static const std::array<Kind, kCount> table = {{
      {1, "SkeletonForest", false, 0},
      {2, "Warg", false, 0},
      {3, "BigSkeletonForest", true, -0.26f},
      {4, "Troll", false, 0},
      {5, "GoblinSlingshot", false, 0},
      {6, "Pigmy", false, 0},
      {7, "Ent", true, -0.79f},
      {8, "SkeletonCrossbow", false, 0},
      {9, "Dog", false, 0},
      {10, "GoblinDrum", false, 0},
      {11, "Jester", false, 0},
      {12, "KnightDark", false, 0},
      {13, "BigKnightDark", true, -0.35f},
      {14, "Ghost", true, -0.77f},
      {15, "Spider", false, 0},
      {16, "Spriggan", false, 0},
      {17, "Werewolf", false, 0},
      {18, "Slender", false, 0},
      {19, "BigSpider", true, 0.24f},  // the one line above every lane
      {20, "Witch", true, -0.47f},
      {21, "SkeletonSwamp", false, 0},
      {22, "Lizard", false, 0},
      {23, "Slime", false, 0},
      {24, "Dragonfly", false, 0},
      {25, "BigSlime", true, -0.26f},
      {26, "Leshiy", true, -0.61f},
      {27, "SkeletonWasteland", false, 0},
      {28, "Centaur", false, 0},
      {29, "Dragonflyred", false, 0},
      {30, "Rockgolem", false, 0},
      {31, "BigGoblinDrum", true, -0.39f},
      {32, "Manticore", true, -0.56f},
      {33, "Gargule", false, 0},
      {34, "Puge", false, 0},
      {35, "SmallGhost", false, 0},
      {36, "BigPuge", true, -0.26f},
      {37, "Lich", true, -0.61f},
      {38, "SkeletonKamikadze", false, 0},
      {39, "Manfly", false, 0},
      {40, "Balista", false, 0},
      {41, "BigSkeletonKamikadze", true, -0.26f},
      {42, "WahaKnight", true, -0.64f},
      {43, "BigBalista", true, -0.26f},
      {44, "Necromant", true, -0.79f},
  }};
  return table;
}

int32_t Bestiary::numberOf(const std::string& tag) {
  for (const Kind& k : kinds())
    if (tag == k.tag) return k.number;
  return 0;
}

std::string Bestiary::tagOf(int32_t number) {
  if (number < 1 || number > kCount) return "";
  return kinds()[static_cast<std::size_t>(number - 1)].tag;
}

std::optional<float> Bestiary::bigLine(const std::string& tag) {
  for (const Kind& k : kinds())
    if (k.big && tag == k.tag) return k.bigLine;
  return std::nullopt;
}
