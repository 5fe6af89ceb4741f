#pragma once
// Saved progress: every value the save file carries from one run to the next, under its key, with
// how it is read back, written and erased by the hidden reset; and the run-wide state that goes
// with it but is never saved (the level being played is in LevelState, the screen class and the
// cutscene to play are here). The game folders all read and write these values here; the statics
// that the menu, battle and level classes show under their own names are references to them.
//
// The key names are the save file's contract: saved games in players' hands hold them exactly as
// written here, case included, so none may be renamed.
//
// Every write goes to the store at once. The store commits each frame's writes in one transaction,
// so what one click or one won battle writes (a purchase's price and what it bought, the twelve
// picked flags, the reset's keys) is saved together or not at all.
#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Store;
}

namespace progress {

// ---- the keys besides the 60 hero keys, which are the names of the hero values below ---------------

namespace key {
constexpr const char* StageOpen = "StageOpen";          // LevelState::StageOpen
constexpr const char* EnemyOpen = "EnemyOpen";          // LevelState::EnemyOpen
constexpr const char* CoinsSave = "CoinsSave";          // Coins
constexpr const char* soundOff = "soundOff";            // soundOff
constexpr const char* showRate = "showRate";            // showRate
constexpr const char* showSkillHelp = "showSkillHelp";  // showSkillHelp
constexpr const char* langIndex = "langIndex";          // the menu's language; never reset
}  // namespace key
// A level's best battle purse, N = 1..80: "recordLevel" followed by N in decimal.
std::string recordKey(int32_t level);

// ---- hero progression: each value saved under a key equal to its name -------------------------

// Three tables laid out by hand.
// clang-format off
// Skill levels 0..5 (0 = not bought), three per sub-type, in skill-number order 1..36.
#define PROGRESS_SKILL_LEVELS(X)                                                                     \
  X(KnightHealthSkillLvl) X(KnightPowerSkillLvl) X(KnightCriticalSkillLvl)                           \
  X(RogueSpeedSkillLvl) X(RogueAttSpeedSkillLvl) X(RogueEvasionSkillLvl)                             \
  X(MonkHealthSkillLvl) X(MonkAttSpeedSkillLvl) X(MonkCriticalSkillLvl)                              \
  X(RangerSpeedSkillLvl) X(RangerAttSpeedSkillLvl) X(RangerCriticalSkillLvl)                         \
  X(SniperPowerSkillLvl) X(SniperDistanceSkillLvl) X(SniperStunSkillLvl)                             \
  X(GrenaderPowerSkillLvl) X(GrenaderAttSpeedSkillLvl) X(GrenaderAOESkillLvl)                        \
  X(BerserkerPowerSkillLvl) X(BerserkerHealthSkillLvl) X(BerserkerCritSkillLvl)                      \
  X(PaladinSpeedSkillLvl) X(PaladinHealthSkillLvl) X(PaladinHealingSkillLvl)                         \
  X(GoonPowerSkillLvl) X(GoonAttSpeedSkillLvl) X(GoonStunSkillLvl)                                   \
  X(PriestPowerSkillLvl) X(PriestHealSpeedSkillLvl) X(PriestAOESkillLvl)                             \
  X(MagPowerSkillLvl) X(MagAttSpeedSkillLvl) X(MagAOESkillLvl) /* the Warlock's three */             \
  X(ShamanSpeedSkillLvl) X(ShamanWeakSkillLvl) X(ShamanSlowSkillLvl)

// 1: the sub-type has been bought. In hero order: Knight, Rogue, Monk, Ranger, Sniper, Grenader,
// Berserker, Paladin, Goon, Priest, Warlock, Shaman.
#define PROGRESS_BOUGHT_FLAGS(X)                                                                     \
  X(KnightOn) X(RogueOn) X(MonkOn) X(RangerOn) X(SniperOn) X(GrenaderOn) X(BerserkerOn) X(PaladinOn) \
  X(GoonOn) X(PriestOn) X(WarlockOn) X(ShamanOn)

// 1: the sub-type fights for its class; the menu keeps at most one per class. In hero order.
#define PROGRESS_PICKED_FLAGS(X)                                                                       \
  X(KnightActive) X(RogueActive) X(MonkActive) X(RangerActive) X(SniperActive) X(GrenaderActive)       \
  X(BerserkerActive) X(PaladinActive) X(GoonActive) X(PriestActive) X(WarlockActive) X(ShamanActive)
// clang-format on

#define PROGRESS_VALUE(name) inline int32_t name = 0;
PROGRESS_SKILL_LEVELS(PROGRESS_VALUE)
PROGRESS_BOUGHT_FLAGS(PROGRESS_VALUE)
PROGRESS_PICKED_FLAGS(PROGRESS_VALUE)
#undef PROGRESS_VALUE

// A value and the key it is saved under.
struct Saved {
  const char* key;
  int32_t* value;
};
// Skill number k (1..36) is entry k-1, hero number h (1..12) entry h-1 of the flags. Loading,
// saving and the reset walk these instead of naming 60 values again.
const std::array<Saved, 36>& skillLevels();
const std::array<Saved, 12>& boughtFlags();
const std::array<Saved, 12>& activeFlags();

constexpr int32_t kMaxSkillLevel = 5;
// The save file can be edited by hand: any reader that turns a stored level or flag into an index
// (icons, price rows, stat tables) goes through these first.
constexpr int32_t clampSkill(int32_t v) { return v < 0 ? 0 : (v > kMaxSkillLevel ? kMaxSkillLevel : v); }
constexpr int32_t clampFlag(int32_t v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The hero type that fights for each class, as {Warrior, Archer, Thug, Caster}: per class the
// first picked flag that is exactly 1, in the order Knight, Monk, Rogue / Ranger, Sniper,
// Grenader / Berserker, Paladin, Goon / Priest, Warlock, Shaman; with none the base class.
std::array<std::string, 4> fightingTypes();

// Sets a hero value and saves it (a bought skill level, a bought flag).
void save(const Saved& s, int32_t value);
// Saves the twelve picked flags as they are: a pick rewrites all of them together.
void savePicks();
// Every level and flag back to 0, as at launch.
void resetHeroes();

// ---- coins ------------------------------------------------------------------------------------

// The player's coin total, saved under "CoinsSave"; it may go negative.
inline int32_t Coins = 0;
// The total is held to +-2147483647: -2147483648 is what the store makes of any lower saved
// number, so no total of the game's own is that, and a save holding it is named as odd.
constexpr int32_t kMaxCoins = 2147483647;
constexpr int32_t kMinCoins = -kMaxCoins;
// Adds `amount` (negative spends) in 64 bits, saturates to kMinCoins..kMaxCoins and saves the total.
void addCoins(int64_t amount);
// The total as the store holds it now.
int32_t savedCoins();

// ---- settings -----------------------------------------------------------------------------------

inline int32_t soundOff = 0;       // 1: all sound muted; saved
inline int32_t showRate = 0;       // 1: the rate-us scene has been offered; saved
inline int32_t showSkillHelp = 0;  // 1: the skills hint has been shown; saved
inline int32_t ratio = 0;          // screen class: 2 wider than 1280 px, else 1 (0 until a menu start); not saved
inline int32_t resol = 0;          // 1 once a screen of whole-number width/height >= 2 was seen; not saved

// Each sets its value and saves it.
void setSoundOff(int32_t value);
void setShowRate(int32_t value);
void setShowSkillHelp(int32_t value);

// The language: 1 or 2, the entry of the menu's language files in use.
// The saved "langIndex" when it is 1 or 2, else 1 for Russian, Ukrainian and Belarusian systems
// and 2 for any other, saved.
int32_t decideLanguage(engine::Store& store, const std::string& systemLanguage);

// ---- the cutscene to play: 1 the intro, 2 after level 20, 3 after level 80; 0 at launch ------------

inline int32_t clipNum = 0;

// ---- the save as a whole ----------------------------------------------------------------------

// The saved progress into the values: the 60 hero keys, "StageOpen", "CoinsSave", the settings,
// the 80 records and the bestiary count (raised, never lowered). Values are held to the ranges
// their readers index by, and each value held is named once in the log. Leaves StageNum alone:
// the menu's loader decides it, and a battle launched straight from the command line keeps the
// level it was given.
void readSavedProgress(engine::Store& store);
// The hidden reset: every key but "langIndex" set to 0 (the bestiary count in memory too), all in
// the caller's frame, so the store commits the whole reset in one transaction.
void eraseSavedProgress(engine::Store& store);

// Launch values: every value above and in LevelState as at the start of a run.
void resetStatics();

}  // namespace progress
