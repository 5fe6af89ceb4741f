#include "menu/SkillsMenu.h"

#include <cctype>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/engine.h"
#include "menu/MenuObjects.h"

#define SAVED(name) SkillsMenu::Saved{#name, &SkillsMenu::name}

const std::array<SkillsMenu::Saved, 36>& SkillsMenu::skillLevels() {
  static const std::array<Saved, 36> table = {
      SAVED(KnightHealthSkillLvl),    SAVED(KnightPowerSkillLvl),     SAVED(KnightCriticalSkillLvl),
      SAVED(RogueSpeedSkillLvl),      SAVED(RogueAttSpeedSkillLvl),   SAVED(RogueEvasionSkillLvl),
      SAVED(MonkHealthSkillLvl),      SAVED(MonkAttSpeedSkillLvl),    SAVED(MonkCriticalSkillLvl),
      SAVED(RangerSpeedSkillLvl),     SAVED(RangerAttSpeedSkillLvl),  SAVED(RangerCriticalSkillLvl),
      SAVED(SniperPowerSkillLvl),     SAVED(SniperDistanceSkillLvl),  SAVED(SniperStunSkillLvl),
      SAVED(GrenaderPowerSkillLvl),   SAVED(GrenaderAttSpeedSkillLvl), SAVED(GrenaderAOESkillLvl),
      SAVED(BerserkerPowerSkillLvl),  SAVED(BerserkerHealthSkillLvl), SAVED(BerserkerCritSkillLvl),
      SAVED(PaladinSpeedSkillLvl),    SAVED(PaladinHealthSkillLvl),   SAVED(PaladinHealingSkillLvl),
      SAVED(GoonPowerSkillLvl),       SAVED(GoonAttSpeedSkillLvl),    SAVED(GoonStunSkillLvl),
      SAVED(PriestPowerSkillLvl),     SAVED(PriestHealSpeedSkillLvl), SAVED(PriestAOESkillLvl),
      SAVED(MagPowerSkillLvl),        SAVED(MagAttSpeedSkillLvl),     SAVED(MagAOESkillLvl),
      SAVED(ShamanSpeedSkillLvl),     SAVED(ShamanWeakSkillLvl),      SAVED(ShamanSlowSkillLvl),
  };
  return table;
}

const std::array<SkillsMenu::Saved, 12>& SkillsMenu::boughtFlags() {
  static const std::array<Saved, 12> table = {
      SAVED(KnightOn),    SAVED(RogueOn),   SAVED(MonkOn),   SAVED(RangerOn), SAVED(SniperOn),  SAVED(GrenaderOn),
      SAVED(BerserkerOn), SAVED(PaladinOn), SAVED(GoonOn),   SAVED(PriestOn), SAVED(WarlockOn), SAVED(ShamanOn),
  };
  return table;
}

const std::array<SkillsMenu::Saved, 12>& SkillsMenu::activeFlags() {
  static const std::array<Saved, 12> table = {
      SAVED(KnightActive),    SAVED(RogueActive),   SAVED(MonkActive),   SAVED(RangerActive),
      SAVED(SniperActive),    SAVED(GrenaderActive), SAVED(BerserkerActive), SAVED(PaladinActive),
      SAVED(GoonActive),      SAVED(PriestActive),  SAVED(WarlockActive), SAVED(ShamanActive),
  };
  return table;
}

#undef SAVED

namespace {

struct Pick {
  const int32_t* flag;
  const char* type;
};

// Only a flag of exactly 1 counts; the first in the list wins.
std::string firstPicked(std::initializer_list<Pick> picks, const char* base) {
  for (const Pick& p : picks)
    if (*p.flag == 1) return p.type;
  return base;
}

}  // namespace

std::array<std::string, 4> SkillsMenu::fightingTypes() {
  return {
      firstPicked({{&KnightActive, "Knight"}, {&MonkActive, "Monk"}, {&RogueActive, "Rogue"}}, "Warrior"),
      firstPicked({{&RangerActive, "Ranger"}, {&SniperActive, "Sniper"}, {&GrenaderActive, "Grenader"}}, "Archer"),
      firstPicked({{&BerserkerActive, "Berserker"}, {&PaladinActive, "Paladin"}, {&GoonActive, "Goon"}}, "Thug"),
      firstPicked({{&PriestActive, "Priest"}, {&WarlockActive, "Warlock"}, {&ShamanActive, "Shaman"}}, "Caster"),
  };
}

namespace {

// The language key of a hero type's name: the type in lower case ("Knight" -> "knight").
std::string nameKey(const std::string& type) {
  std::string k = type;
  for (char& ch : k) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return k;
}

void showType(const std::string& panel, const std::string& type) {
  menu::setText(panel + "/TypeText", menu::text(nameKey(type)));
  menu::setSprite(panel + "/Icon", "UI/Icons/icons_Heroes_" + type);
}

void showColumns(const char* left, const char* centr, const char* right) {
  showType("Left", left);
  showType("Centr", centr);
  showType("Right", right);
}

}  // namespace

void SkillsMenu::mainStats() {
  const std::array<std::string, 4> types = fightingTypes();
  const char* panels[] = {"WarriorPanel", "ArcherPanel", "ThugPanel", "WizardPanel"};
  for (std::size_t c = 0; c < 4; ++c) showType(panels[c], types[c]);
}

void SkillsMenu::Warrior() {
  showPanelNum = 1;
  showColumns("Knight", "Rogue", "Monk");
}

void SkillsMenu::Archer() {
  showPanelNum = 2;
  showColumns("Ranger", "Sniper", "Grenader");
}

void SkillsMenu::Thug() {
  showPanelNum = 3;
  showColumns("Berserker", "Paladin", "Goon");
}

void SkillsMenu::Caster() {
  showPanelNum = 4;
  showColumns("Priest", "Warlock", "Shaman");
}

void SkillsMenu::resetStatics() {
  for (const Saved& s : skillLevels()) *s.value = 0;
  for (const Saved& s : boughtFlags()) *s.value = 0;
  for (const Saved& s : activeFlags()) *s.value = 0;
}

static engine::AutoRegister reg("menu/SkillsMenu", [](engine::Registry& r) {
  r.component<SkillsMenu>("SkillsMenu")
      .field("showPanelNum", &SkillsMenu::showPanelNum)
      .handler("mainStats", &SkillsMenu::mainStats)
      .handler("Warrior", &SkillsMenu::Warrior)
      .handler("Archer", &SkillsMenu::Archer)
      .handler("Thug", &SkillsMenu::Thug)
      .handler("Caster", &SkillsMenu::Caster);
  r.onReset(&SkillsMenu::resetStatics);
  for (const char* type : {"Warrior", "Knight", "Rogue", "Monk", "Archer", "Ranger", "Sniper", "Grenader", "Thug",
                           "Berserker", "Paladin", "Goon", "Caster", "Priest", "Warlock", "Shaman"}) {
    r.needText(nameKey(type));
    r.needSprite(std::string("UI/Icons/icons_Heroes_") + type);
  }
});
