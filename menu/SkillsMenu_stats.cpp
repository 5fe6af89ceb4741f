// The stat panel of one hero type: portrait, name, description, attack type, four numbers and the
// three skill icons at their bought levels. The numbers are for show only; the battle has its own.
#include <array>
#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "menu/SkillsMenu.h"

namespace {

using S = SkillsMenu;

// A number shown on a stat panel: a fixed text, or base + per x the level of a skill.
struct Figure {
  const char* fixed;
  int32_t base = 0;
  int32_t per = 0;
  const int32_t* level = nullptr;

  std::string text() const { return fixed ? std::string(fixed) : engine::toText(base + per * *level); }
};
constexpr Figure fixed(const char* t) { return {t}; }
constexpr Figure grows(int32_t base, int32_t per, const int32_t* level) { return {nullptr, base, per, level}; }

struct HeroFigures {
  const char* type;  // the portrait and the language keys follow it
  Figure health, attack, attSpeed, runSpeed;
};

// By stat number.
const std::array<HeroFigures, 16>& heroTable() {
  static const std::array<HeroFigures, 16> table = {{
      {"Warrior", fixed("150"), fixed("7"), fixed("60"), fixed("70")},
      {"Knight", grows(250, 50, &S::KnightHealthSkillLvl), grows(8, 1, &S::KnightPowerSkillLvl), fixed("40"),
       fixed("60")},
      {"Rogue", fixed("150"), fixed("6"), grows(55, 10, &S::RogueAttSpeedSkillLvl),
       grows(60, 12, &S::RogueSpeedSkillLvl)},
      {"Monk", grows(230, 50, &S::MonkHealthSkillLvl), fixed("5"), grows(70, 14, &S::MonkAttSpeedSkillLvl),
       fixed("60")},
      {"Archer", fixed("100"), fixed("12"), fixed("70"), fixed("90")},
      {"Ranger", fixed("130"), fixed("14"), grows(90, 36, &S::RangerAttSpeedSkillLvl),
       grows(80, 16, &S::RangerSpeedSkillLvl)},
      {"Sniper", fixed("150"), fixed("9"), fixed("15"), fixed("45")},
      {"Grenader", fixed("150"), grows(3, 1, &S::GrenaderPowerSkillLvl), grows(40, 8, &S::GrenaderAttSpeedSkillLvl),
       fixed("60")},
      {"Thug", fixed("200"), fixed("3"), fixed("50"), fixed("50")},
      {"Berserker", grows(250, 50, &S::BerserkerHealthSkillLvl), grows(9, 1, &S::BerserkerPowerSkillLvl), fixed("60"),
       fixed("60")},
      {"Paladin", grows(600, 100, &S::PaladinHealthSkillLvl), fixed("0"), fixed("0"),
       grows(60, 12, &S::PaladinSpeedSkillLvl)},
      {"Goon", fixed("300"), grows(7, 2, &S::GoonPowerSkillLvl), grows(50, 10, &S::GoonAttSpeedSkillLvl), fixed("60")},
      {"Caster", fixed("80"), fixed("10"), fixed("50"), fixed("70")},
      {"Priest", fixed("200"), grows(6, 1, &S::PriestPowerSkillLvl), grows(60, 12, &S::PriestHealSpeedSkillLvl),
       fixed("60")},
      {"Warlock", fixed("250"), grows(6, 1, &S::MagPowerSkillLvl), grows(40, 8, &S::MagAttSpeedSkillLvl), fixed("60")},
      {"Shaman", fixed("200"), fixed("0"), fixed("0"), fixed("60")},
  }};
  return table;
}

void setColor(const std::string& image, float alpha) { menu::needOf<engine::Image>(image).color = {1, 1, 1, alpha}; }

}  // namespace

void SkillsMenu::allStats(int32_t num, const std::string& name) {
  checkSkillButton(num);
  if (num < 0 || num > 15) return;
  const HeroFigures& hero = heroTable()[std::size_t(num)];
  const bool base = num % 4 == 0;
  const char* icons[] = {"/Skill1Icon", "/Skill2Icon", "/Skill3Icon"};

  if (base) {
    for (const char* icon : icons) menu::setSprite(name + icon, "Skills/Empty/skill");
  } else {
    // The sub-type's skills are k = 3 (h - 1) + 1..3, h = num - (class - 1).
    const int32_t h = num - num / 4;
    for (int32_t i = 0; i < 3; ++i) {
      const std::size_t k = std::size_t(3 * (h - 1) + i);
      const int32_t level = *skillLevels()[k].value;
      // An unbought skill shows its first picture, faint.
      menu::setSprite(name + icons[i], skillRows()[k].icon + engine::toText(level != 0 ? level : 1));
      setColor(name + icons[i], level != 0 ? 1.0f : 0.3f);
    }
  }

  const std::string key = typeKey(hero.type);
  menu::setSprite(name + "/Icon", std::string("UI/Icons/icons_Heroes_") + hero.type);
  menu::setText(name + "/TypeText", menu::text(key));
  menu::setText(name + "/Discription", menu::text(key + "Disc"));
  menu::setText(name + "/AttTypeText", menu::text(key + "Type"));
  menu::setText(name + "/HealthText", hero.health.text());
  menu::setText(name + "/AttackText", hero.attack.text());
  menu::setText(name + "/AttSpeedText", hero.attSpeed.text());
  menu::setText(name + "/RunSpeedText", hero.runSpeed.text());

  // Also clears the faint look a sub-type's unbought skills left on this panel.
  if (base)
    for (const char* icon : icons) setColor(name + icon, 1.0f);
}
