/*
 * Fills the heroes screen from one table of twelve sub-types and the saved bought and picked
 * flags. A class number selects three neighbouring table entries; their flags decide which stats
 * the overview shows and whether a column's button picks the hero or opens its buy panel. The
 * creation step lays out the descriptions, then fills the overview and the captions and wires the
 * shop button. The registration at the end walks the same table, so the named handlers and the
 * screen agree on hero numbers.
 */
#include "menu/SkillsMenu.h"

#include <cctype>
#include <optional>
#include <vector>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "menu/StartMenu.h"

namespace {

// Indexed by class number minus 1, so "WizardPanel" belongs to class 4, the casters.
constexpr const char* kOverviewPanels[] = {"WarriorPanel", "ArcherPanel", "ThugPanel", "WizardPanel"};
constexpr const char* kColumns[] = {"Left", "Centr", "Right"};

}  // namespace

// The order is binding: entry h - 1 must be the sub-type whose class and column give hero h,
// because the screens index by class and the flags by hero number. The handler names are spelled
// out since they do not always follow the type name: Priest has "BuyHealer" and Warlock "BuyMag".
const std::array<SkillsMenu::SubType, 12>& SkillsMenu::subTypes() {
  static const std::array<SubType, 12> table = {{
      {"Knight", 1, 1, "BuyKnight", "PickKnight"},
      {"Rogue", 1, 2, "BuyRogue", "PickRogue"},
      {"Monk", 1, 3, "BuyMonk", "PickMonk"},
      {"Ranger", 2, 1, "BuyRanger", "PickRanger"},
      {"Sniper", 2, 2, "BuySniper", "PickSniper"},
      {"Grenader", 2, 3, "BuyGrenader", "PickGrenader"},
      {"Berserker", 3, 1, "BuyBerserker", "PickBerserker"},
      {"Paladin", 3, 2, "BuyPaladin", "PickPaladin"},
      {"Goon", 3, 3, "BuyGoon", "PickGoon"},
      {"Priest", 4, 1, "BuyHealer", "PickHealer"},
      {"Warlock", 4, 2, "BuyMag", "PickMag"},
      {"Shaman", 4, 3, "BuyShaman", "PickShaman"},
  }};
  return table;
}

// Paladin, class 3 and column 2, gives 3 x 2 + 2 = 8, which is entry 7 of the table and of both
// flag lists. Its stat number is 4 x 2 + 2 = 10, as that numbering keeps a place for each base
// class.
int32_t SkillsMenu::SubType::hero() const { return 3 * (classNum - 1) + column; }
// A reference to the saved value itself, not a copy: assigning through it changes the progress in
// memory.
int32_t& SkillsMenu::SubType::bought() const { return *boughtFlags()[std::size_t(hero() - 1)].value; }
int32_t& SkillsMenu::SubType::picked() const { return *activeFlags()[std::size_t(hero() - 1)].value; }

std::string SkillsMenu::typeKey(const std::string& type) {
  std::string k = type;
  // The cast keeps tolower defined for bytes that a signed char would make negative.
  for (char& ch : k) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return k;
}

// A column outside 1..3 gives an empty name instead of reading past the array.
const char* SkillsMenu::columnName(int32_t column) { return column >= 1 && column <= 3 ? kColumns[column - 1] : ""; }

// ---- creation, overview, captions ------------------------------------------------------------------

void SkillsMenu::start() {
  // Set in code at each creation, so it replaces a price given through the registered field.
  HeroCost = 500;
  // The narrow layout gives the columns' descriptions a band of their own and a smaller font.
  for (const char* column : kColumns) {
    engine::GameObject& text = menu::need(std::string(column) + "/Discription");
    if (StartMenu::ratio == 1) {
      text.transform().setAnchorMin({0.1f, 0.45f});
      text.transform().setAnchorMax({0.9f, 0.6f});
    }
    text.require<engine::Text>().fontSize = StartMenu::ratio == 1 ? 20 : 30;
  }
  mainStats();
  nameStats();
  shopBut();
}

void SkillsMenu::mainStats() {
  for (int32_t c = 1; c <= 4; ++c) {
    const SubType* column[3];
    for (int32_t j = 0; j < 3; ++j) column[j] = &subTypes()[std::size_t(3 * (c - 1) + j)];
    const int32_t left = column[0]->picked(), centr = column[1]->picked(), right = column[2]->picked();
    const char* panel = kOverviewPanels[c - 1];
    // The tests run from left to right, so the left column wins if several flags are 1. For class
    // 3, flags 0, 1, 0 show stat number 10 on "ThugPanel", and three zeros show 8, the base class.
    if (left == 1) allStats(column[0]->statNum(), panel);
    else if (left == 0 && centr == 0 && right == 0) allStats(4 * (c - 1), panel);
    else if (centr == 1) allStats(column[1]->statNum(), panel);
    else if (right == 1) allStats(column[2]->statNum(), panel);
    // Any other value is none a writer stores: the panel keeps what it showed.
  }
}

void SkillsMenu::nameStats() {
  static const std::pair<const char*, const char*> captions[] = {{"/Health", "health"},
                                                                 {"/AttType", "attType"},
                                                                 {"/Attack", "damage"},
                                                                 {"/AttSpeed", "attSpeed"},
                                                                 {"/RunSpeed", "speed"}};
  // Overview panels and columns use the same child names, so one pass writes 7 x 5 = 35 captions.
  // Each label is required: a missing one ends the pass there.
  std::vector<std::string> panels(std::begin(kOverviewPanels), std::end(kOverviewPanels));
  panels.insert(panels.end(), std::begin(kColumns), std::end(kColumns));
  for (const std::string& panel : panels)
    for (const auto& [label, key] : captions) menu::setText(panel + label, menu::text(key));
}

// ---- class screens ---------------------------------------------------------------------------------

void SkillsMenu::Warrior() { classScreen(1); }
void SkillsMenu::Archer() { classScreen(2); }
void SkillsMenu::Thug() { classScreen(3); }
void SkillsMenu::Caster() { classScreen(4); }

// Shared by the four class handlers. It may run again on an open screen, since each button's
// listeners and picture are set afresh from the flags.
void SkillsMenu::classScreen(int32_t classNum) {
  if (classNum == 1) engine::log::info("RogueOn" + engine::toText(RogueOn));
  engine::Ref<SkillsMenu> self = ref<SkillsMenu>();
  const SubType* column[3];
  for (int32_t j = 0; j < 3; ++j) column[j] = &subTypes()[std::size_t(3 * (classNum - 1) + j)];
  for (const SubType* st : column) {
    const std::string pick = std::string(columnName(st->column)) + "/Pick";
    auto& button = menu::needOf<engine::Button>(pick);
    // Replaced, not added to: a screen opened twice without Back (a double tap, a second tap while
    // it slides in) would otherwise pick for, or open the buy panel of, the class opened before.
    button.removeAllListeners();
    // Captured by value, so the tap acts on this column's hero whichever screen number is stored
    // by then.
    const int32_t h = st->hero();
    // Only a flag of exactly 1 counts as bought; any other value leads to the buy panel.
    if (st->bought() == 1) {
      button.addListener(self, [self, h] { self->pickHero(h); });
      menu::setSprite(pick, st->picked() == 1 ? "Skills/UI/pickedBut" : "Skills/UI/pickBut");
    } else {
      menu::setSprite(pick, "Skills/UI/buyBut");
      button.addListener(self, [self, h] { self->BuyPanelHiro(h); });
    }
  }
  for (const SubType* st : column) checkSkillButton(st->statNum());
  // Stored after the buttons are wired: a missing button ends the handler earlier and leaves the
  // former number in place.
  showPanelNum = classNum;
  for (const SubType* st : column) allStats(st->statNum(), columnName(st->column));
}

static engine::AutoRegister reg("menu/SkillsMenu", [](engine::Registry& r) {
  auto c = r.component<SkillsMenu>("SkillsMenu");
  c.field("BuyPanelPref", &SkillsMenu::BuyPanelPref)
      .field("ShopPanelPref", &SkillsMenu::ShopPanelPref)
      .field("showPanelNum", &SkillsMenu::showPanelNum)
      .field("HeroCost", &SkillsMenu::HeroCost)
      .handler("mainStats", &SkillsMenu::mainStats)
      .handler("nameStats", &SkillsMenu::nameStats)
      .handler("Warrior", &SkillsMenu::Warrior)
      .handler("Archer", &SkillsMenu::Archer)
      .handler("Thug", &SkillsMenu::Thug)
      .handler("Caster", &SkillsMenu::Caster)
      .handler("checkSkillButton", &SkillsMenu::checkSkillButton)
      .handler("BuyPanelHiro", &SkillsMenu::BuyPanelHiro)
      .handler("savePick", &SkillsMenu::savePick)
      .handler("takeArg", &SkillsMenu::takeArg)
      .handler("Skill1", &SkillsMenu::Skill1)
      .handler("SkillMax", &SkillsMenu::SkillMax)
      .handler("showSkill", &SkillsMenu::showSkill)
      .handler("buySkill", &SkillsMenu::buySkill)
      .handler("DestrBuyPanel", &SkillsMenu::DestrBuyPanel)
      .handler("shopBut", &SkillsMenu::shopBut);
  // The buy, pick and purchase operations by their names, for data-bound buttons.
  for (const SkillsMenu::SubType& st : SkillsMenu::subTypes()) {
    // Each table entry adds two handlers bound to its hero number, which calls by name need
    // because they bring no number of their own. The empty optional means there is no routine to
    // run.
    const int32_t h = st.hero();
    c.handlerFn(st.buyHandler, [h](SkillsMenu& m, const engine::Value&) -> std::optional<engine::Routine> {
      m.buyHero(h);
      return std::nullopt;
    });
    c.handlerFn(st.pickHandler, [h](SkillsMenu& m, const engine::Value&) -> std::optional<engine::Routine> {
      m.pickHero(h);
      return std::nullopt;
    });
  }
  for (int32_t k = 1; k <= 36; ++k)
    c.handlerFn(SkillsMenu::skillRows()[std::size_t(k - 1)].handler,
                [k](SkillsMenu& m, const engine::Value&) -> std::optional<engine::Routine> {
                  // Skill numbers start at 1 and the rows at 0, so the handler named in row 0 buys
                  // a level of skill 1.
                  m.buySkillLevel(k);
                  return std::nullopt;
                });

  // The four base classes and the twelve sub-types, each class before its own three.
  for (const char* type : {"Warrior", "Knight", "Rogue", "Monk", "Archer", "Ranger", "Sniper", "Grenader", "Thug",
                           "Berserker", "Paladin", "Goon", "Caster", "Priest", "Warlock", "Shaman"}) {
    // "Knight" needs the texts "knight", "knightDisc" and "knightType", while its icon path keeps
    // the capital: "UI/Icons/icons_Heroes_Knight".
    const std::string key = SkillsMenu::typeKey(type);
    r.needText(key).needText(key + "Disc").needText(key + "Type");
    r.needSprite(std::string("UI/Icons/icons_Heroes_") + type);
  }
  for (const char* key : {"health", "attType", "damage", "attSpeed", "speed"}) r.needText(key);
  for (const char* sprite : {"Skills/UI/buyBut", "Skills/UI/pickBut", "Skills/UI/pickedBut", "Skills/Empty/skill"})
    r.needSprite(sprite);
});
