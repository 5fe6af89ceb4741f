#pragma once
// The heroes screen on "WarriorClassPanel", made anew at every menu start: the overview of the four
// classes, the class screens, buying and picking sub-types, the skill buy panel and the hand-off to
// the shop. It sells the hero progression: bought skill levels, bought sub-types and the sub-type
// picked for each class. Those are saved progress (progress/Progress.h), shown here under their own
// names: the menu loads and writes them, the battle reads them afresh at every use.
#include <array>
#include <cstdint>
#include <string>

#include "engine/content/refs.h"
#include "engine/msg/value.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "progress/Progress.h"

class SkillsMenu : public engine::Component {
 public:
  // Fields, in this order; the two templates are set per panel template.
  engine::ObjectRef BuyPanel;        // the open buy panel, hero ("buyHiro") or skill ("buySkill")
  engine::TemplateRef BuyPanelPref;  // the template of both buy panels
  engine::ObjectRef ShopPanel;       // the shop panel opened last
  engine::TemplateRef ShopPanelPref;
  int32_t showPanelNum = 0;  // the class screen opened last, 1..4
  int32_t HeroCost = 0;      // the price of a sub-type; 500 from the creation step on

  // The creation step: description layout by screen class, the overview, the captions, the shop.
  void start() override;

  // Three numberings name a hero type: class c 1..4 (Warrior, Archer, Thug, Caster); hero h 1..12
  // (the sub-types in class order, then column order "Left", "Centr", "Right"); stat number s
  // 0..15, 4 (c - 1) for a base class plus the column 1..3 for a sub-type.

  // The four overview panels of the heroes screen, each showing the type that fights for its class.
  void mainStats();
  // The five stat captions of the seven stat panels.
  void nameStats();
  // Class screens 1..4: the three sub-types of the class in the columns "Left", "Centr", "Right".
  void Warrior();
  void Archer();
  void Thug();
  void Caster();

  // Fills the stat panel `name` (an overview panel or a column) with stat number `num`.
  void allStats(int32_t num, const std::string& name);
  // Wires the three skill icons of sub-type `num`'s column to open the skill buy panel.
  void checkSkillButton(int32_t num);

  // The hero buy panel for sub-type h, or the open one filled again (after a shop visit).
  void BuyPanelHiro(int32_t h);
  // BuyKnight .. BuyShaman: takes the price, marks the sub-type bought and picks it.
  void buyHero(int32_t h);
  // PickKnight .. PickShaman: the sub-type fights for its class; the class's other two do not.
  void pickHero(int32_t h);
  // Saves the twelve picked flags and shows the pick on the open class screen.
  void savePick();

  // The skill buy panel for skill k 1..36 offering level `cost`, or the open one filled again.
  void BuyPanelSkill(int32_t num, int32_t cost);
  // The shop's return to an open skill panel: [skill number, level], read back from their text.
  void takeArg(const engine::ValueList& tempStorage);
  void Skill1();               // only the next level's icon, centred
  void SkillMax();             // only the present level's icon, centred; the buy button gives way to a message
  void showSkill();            // the buy button gives way to "buy this hero first"
  void buySkill(int32_t lvl);  // charges level lvl: lvl x 500 coins
  // Closes the open buy panel of either kind and puts the coin panel back in its place.
  void DestrBuyPanel();
  // The 36 purchase handlers (KnightHealthSkill .. ShamanTimeSkill): skill k one level up.
  void buySkillLevel(int32_t k);

  // Opens the shop; `num` and `cost` tell which buy panel it returns to (0 and 0: none).
  void Shop(int32_t num, int32_t cost);
  // The coin display's button opens the shop with no buy panel.
  void shopBut();

  static constexpr int32_t kSkillPrice = 500;  // per level: level n costs n x 500

  // Sub-type h is entry h-1.
  struct SubType {
    const char* name;         // "Knight": its icon, description key and analytics events follow it
    int32_t classNum;         // 1..4
    int32_t column;           // 1 "Left", 2 "Centr", 3 "Right"
    const char* buyHandler;   // "BuyKnight"
    const char* pickHandler;  // "PickKnight"
    int32_t& bought() const;  // KnightOn
    int32_t& picked() const;  // KnightActive
    int32_t hero() const;     // h
    int32_t statNum() const { return 4 * (classNum - 1) + column; }
  };
  static const std::array<SubType, 12>& subTypes();
  static const char* columnName(int32_t column);  // 1..3
  // The language key of a hero type's name, its description (+ "Disc") and attack type (+ "Type").
  static std::string typeKey(const std::string& type);  // "Knight" -> "knight"

  // Skill k is entry k-1: three per sub-type, in hero order. Its level is skillLevels()[k-1].
  struct SkillRow {
    const char* icon;         // the picture of level n is this path followed by n
    const char* label;        // language key of the value lines
    const char* separator;    // " +" or " "
    float step;               // the value shown at level n is n x step
    bool percent;             // the value is followed by "%"
    const char* description;  // language key
    const char* handler;      // the purchase handler's name, e.g. "KnightHealthSkill"
  };
  static const std::array<SkillRow, 36>& skillRows();

  // The hero progression: the 36 skill levels (e.g. KnightHealthSkillLvl), the 12 bought flags
  // (KnightOn) and the 12 picked flags (KnightActive) of the saved progress, under their own names.
#define SKILLSMENU_VIEW(name) static inline int32_t& name = progress::name;
  PROGRESS_SKILL_LEVELS(SKILLSMENU_VIEW)
  PROGRESS_BOUGHT_FLAGS(SKILLSMENU_VIEW)
  PROGRESS_PICKED_FLAGS(SKILLSMENU_VIEW)
#undef SKILLSMENU_VIEW

  // A value and the store key it is saved under (the same text).
  using Saved = progress::Saved;
  // Skill number k (1..36) is entry k-1; the flags follow the hero order Knight, Rogue, Monk,
  // Ranger, Sniper, Grenader, Berserker, Paladin, Goon, Priest, Warlock, Shaman (hero number n is
  // entry n-1).
  static const std::array<Saved, 36>& skillLevels() { return progress::skillLevels(); }
  static const std::array<Saved, 12>& boughtFlags() { return progress::boughtFlags(); }
  static const std::array<Saved, 12>& activeFlags() { return progress::activeFlags(); }

  static constexpr int32_t kMaxSkillLevel = progress::kMaxSkillLevel;
  static constexpr int32_t clampSkill(int32_t v) { return progress::clampSkill(v); }
  static constexpr int32_t clampFlag(int32_t v) { return progress::clampFlag(v); }
  static std::array<std::string, 4> fightingTypes() { return progress::fightingTypes(); }

  // Launch values: every level and flag 0.
  static void resetStatics() { progress::resetHeroes(); }

 private:
  void classScreen(int32_t classNum);
  // The buy panel of `kind` ("buyHiro" or "buySkill"): the open one when it is of that kind
  // (the shop then closes), else a new one. True when it was made now.
  bool buyPanelOf(const char* kind);
  bool buyPanelOpen() const;
  engine::GameObject& panelPart(const std::string& name) const;  // an object of the open buy panel
  engine::GameObject* panelPartIfAny(const std::string& name) const;
  void skillIconTapped(int32_t k);
  // Only the group `kept` stays, centred: the other and the arrow go.
  void oneLevelShown(const char* gone, const char* kept);
  // The buy button and the price give way to the message of `key`.
  void messageInsteadOfBuying(const char* key);
};
