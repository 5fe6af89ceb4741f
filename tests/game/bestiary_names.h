// The bestiary's kinds in their order, typed out on purpose apart from the game's table
// (content/bestiary.json): tests that check the table or what is built from it compare against
// this copy, so a slip in the table cannot pass unseen.
#pragma once

namespace bestiary_names {

inline constexpr const char* kBestiary[] = {
    "SkeletonForest",
    "Warg",
    "BigSkeletonForest",
    "Troll",
    "GoblinSlingshot",
    "Pigmy",
    "Ent",
    "SkeletonCrossbow",
    "Dog",
    "GoblinDrum",
    "Jester",
    "KnightDark",
    "BigKnightDark",
    "Ghost",
    "Spider",
    "Spriggan",
    "Werewolf",
    "Slender",
    "BigSpider",
    "Witch",
    "SkeletonSwamp",
    "Lizard",
    "Slime",
    "Dragonfly",
    "BigSlime",
    "Leshiy",
    "SkeletonWasteland",
    "Centaur",
    "Dragonflyred",
    "Rockgolem",
    "BigGoblinDrum",
    "Manticore",
    "Gargule",
    "Puge",
    "SmallGhost",
    "BigPuge",
    "Lich",
    "SkeletonKamikadze",
    "Manfly",
    "Balista",
    "BigSkeletonKamikadze",
    "WahaKnight",
    "BigBalista",
    "Necromant",
};

}  // namespace bestiary_names
