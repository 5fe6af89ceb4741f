// Skill levels: the nine skill icons of a class screen, the skill buy panel and the 36 purchases.
#include <optional>
#include <string>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "menu/SkillsMenu.h"
#include "menu/StartMenu.h"
#include "progress/Progress.h"

// Indexed by skill number k - 1, three rows to a sub-type, in the same order as skillLevels() and
// subTypes(): row 5 is the second skill of the second sub-type. Moving a row would show one
// skill's picture and text with another's level.
const std::array<SkillsMenu::SkillRow, 36>& SkillsMenu::skillRows() {
  static const std::array<SkillRow, 36> table = {{
      {"Skills/Health/skill", "health", " +", 50, false, "knightHealthSkill", "KnightHealthSkill"},
      {"Skills/Power/skill", "damage", " +", 35, true, "knightPowerSkill", "KnightPowerSkill"},
      {"Skills/Crit/skill", "crit", " +", 5, true, "knightCriticalSkill", "KnightCriticalSkill"},
      {"Skills/Speed/skill", "speed", " +", 20, true, "rogueSpeedSkill", "RogueSpeedSkill"},
      {"Skills/AttSpeed/skill", "attSpeed2", " +", 20, true, "rogueAttSpeedSkill", "RogueAttSpeedSkill"},
      {"Skills/Evasion/skill", "evasion", " ", 5, true, "rogueEvasionSkill", "RogueEvasionSkill"},
      {"Skills/Health/skill", "health", " +", 50, false, "monkHealthSkill", "MonkHealthSkill"},
      {"Skills/AttSpeed/skill", "attSpeed2", " +", 20, true, "monkAttSpeedSkill", "MonkAttSpeedSkill"},
      {"Skills/Crit/skill", "crit", " ", 10, true, "monkCriticalSkill", "MonkCriticalSkill"},
      {"Skills/Speed/skill", "speed", " +", 20, true, "rangerPowerSkill", "RangerPowerSkill"},
      {"Skills/AttSpeed/skill", "attSpeed2", " +", 40, true, "rangerAttSpeedSkill", "RangerAttSpeedSkill"},
      {"Skills/Crit/skill", "crit", " +", 5, true, "ranger3ShotsSkill", "Ranger3ShotsSkill"},
      {"Skills/Piersing/skill", "piersing", " +", 1, false, "sniperPowerSkill", "SniperPowerSkill"},
      {"Skills/Distance/skill", "distance", " +", 25, true, "sniperDistanceSkill", "SniperDistanceSkill"},
      {"Skills/Stun/skill", "stun", " +", 5, true, "sniperStunSkill", "SniperStunSkill"},
      {"Skills/Power/skill", "damage", " +", 30, true, "grenaderPowerSkill", "GrenaderPowerSkill"},
      {"Skills/AttSpeed/skill", "attSpeed2", " +", 20, true, "grenaderAttSpeedSkill", "GrenaderAttSpeedSkill"},
      {"Skills/Radius/skill", "oae", " +", 20, true, "grenaderAOESkill", "GrenaderAOESkill"},
      {"Skills/Power/skill", "damage", " +", 10, true, "berserkerPowerSkill", "BerserkerPowerSkill"},
      {"Skills/Health/skill", "health", " +", 50, false, "berserkerHealthSkill", "BerserkerHealthSkill"},
      {"Skills/Crit/skill", "crit", " ", 5, true, "berserkerCritSkill", "BerserkerCritSkill"},
      {"Skills/Speed/skill", "speed", " +", 20, true, "paladinSpeedSkill", "PaladinSpeedSkill"},
      {"Skills/Health/skill", "health", " +", 100, false, "paladinHealthSkill", "PaladinHealthSkill"},
      {"Skills/Regen/skill", "regen", " ", 4, false, "paladinHealingSkill", "PaladinHealingSkill"},
      {"Skills/Power/skill", "damage", " +", 30, true, "goonPowerSkill", "GoonPowerSkill"},
      {"Skills/AttSpeed/skill", "attSpeed2", " +", 20, true, "goonAttSpeedSkill", "GoonAttSpeedSkill"},
      {"Skills/Stun/skill", "stun", " ", 5, true, "goonSpeedSkill", "GoonSpeedSkill"},
      {"Skills/Heal/skill", "heal", " +", 15, true, "healerPowerSkill", "HealerPowerSkill"},
      {"Skills/AttSpeed/skill", "healSpeed", " +", 20, true, "healerHealSpeedSkill", "HealerHealSpeedSkill"},
      {"Skills/Radius/skill", "oae", " +", 20, true, "healerAOESkill", "HealerAOESkill"},
      {"Skills/Power/skill", "damage", " +", 15.0f, true, "magPowerSkill", "MagPowerSkill"},
      {"Skills/AttSpeed/skill", "attSpeed2", " +", 20, true, "magAttSpeedSkill", "MagAttSpeedSkill"},
      {"Skills/Radius/skill", "oae", " +", 100, true, "magAOESkill", "MagAOESkill"},
      {"Skills/Fast/skill", "fastAura", " +", 20, true, "shamanFastSkill", "ShamanSpeedSkill"},
      {"Skills/Weak/skill", "weakAura", " +", 20, true, "shamanWeakSkill", "ShamanPowerSkill"},
      {"Skills/Slow/skill", "slowAura", " +", 20, true, "shamanSlowSkill", "ShamanTimeSkill"},
  }};
  return table;
}

namespace {

StartMenu& startMenu() { return menu::needOf<StartMenu>("MainScript"); }

// The sub-type skill k belongs to, and k's place 1..3 under it.
const SkillsMenu::SubType& ownerOf(int32_t k) { return SkillsMenu::subTypes()[std::size_t((k - 1) / 3)]; }
// Skill 16 gives owner index 15 / 3 = 5, the sixth sub-type, and place 15 % 3 + 1 = 1. Both
// functions need k in 1..36, which their callers check first.
int32_t placeOf(int32_t k) { return (k - 1) % 3 + 1; }

// A skill level as the menu reads it: a level outside 0..5 never reaches a price or a picture.
int32_t levelOf(int32_t k) { return SkillsMenu::clampSkill(*SkillsMenu::skillLevels()[std::size_t(k - 1)].value); }

// "Damage +70%": the label, the separator, n x step written whole, and the percent sign.
std::string valueLine(const SkillsMenu::SkillRow& row, int32_t n) {
  std::string line = menu::text(row.label) + row.separator + engine::toText(float(n) * row.step);
  if (row.percent) line += "%";
  return line;
}

// The analytics word of a sub-type on the skill panel; the Grenader's is spelled "Greander".
std::string panelWord(const SkillsMenu::SubType& st) { return st.hero() == 6 ? "Greander" : st.name; }

}  // namespace

// ---- the skill icons -------------------------------------------------------------------------------

void SkillsMenu::checkSkillButton(int32_t num) {
  // Stat numbers 0, 4, 8 and 12 are the base types, which have no skills; leaving them out turns
  // 1..15 into sub-types 1..12.
  if (num < 1 || num > 15 || num % 4 == 0) return;
  // Takes away the base types counted so far: stat number 6 gives 6 - 1 = 5, and its skills are
  // then k = 13, 14 and 15.
  const int32_t h = num - num / 4;
  const SubType& st = subTypes()[std::size_t(h - 1)];
  engine::Ref<SkillsMenu> self = ref<SkillsMenu>();
  for (int32_t i = 1; i <= 3; ++i) {
    auto& icon =
        menu::needOf<engine::Button>(std::string(columnName(st.column)) + "/Skill" + engine::toText(i) + "Icon");
    // allStats wires these icons again after each purchase, and other sub-types use the same
    // column, so the older listeners must go or one tap would run several of them.
    icon.removeAllListeners();
    const int32_t k = 3 * (h - 1) + i;
    icon.addListener(self, [self, k] { self->skillIconTapped(k); });
  }
}

void SkillsMenu::skillIconTapped(int32_t k) {
  // The level is read at the tap: an icon wired before a purchase offers the level after it.
  BuyPanelSkill(k, levelOf(k) + 1);
}

// ---- the skill buy panel ---------------------------------------------------------------------------

void SkillsMenu::BuyPanelSkill(int32_t num, int32_t cost) {
  // Fills a new panel or refills one the shop was opened from. For num 1..36 the level is read
  // afresh and cost only travels on to the shop; for other numbers cost, counted in levels, sets
  // the price.
  engine::Ref<SkillsMenu> self = ref<SkillsMenu>();
  auto toShop = [self, num, cost] { self->Shop(num, cost); };
  menu::play("oggButtonPush");
  buyPanelOf("buySkill");

  // An earlier fill that ended in a message destroyed the button. The panel then keeps what it
  // shows, and only the coin display below is set up again.
  if (engine::GameObject* buyButton = panelPartIfAny("BuyButton")) {
    auto& buy = buyButton->require<engine::Button>();
    auto& caption = panelPart("BuyButtonText").require<engine::Text>();
    buy.removeAllListeners();
    caption.setText(menu::text("buy"));
    const bool row = num >= 1 && num <= 36;
    // The price shown and tested is the one the purchase will charge: the next level's.
    const int64_t price = int64_t(row ? levelOf(num) + 1 : cost) * kSkillPrice;
    // Multiplied in 64 bits so that a large cost does not overflow; only the text is clamped, and
    // the coin test below uses the full price.
    menu::setText(panelPart("Cost"), engine::toText(engine::clampToInt32(price)));
    if (row) {
      const SkillRow& r = skillRows()[std::size_t(num - 1)];
      const SubType& st = ownerOf(num);
      const int32_t level = levelOf(num);
      menu::event("Show" + panelWord(st) + engine::toText(placeOf(num)) + "SkillPanel");
      buy.addListener(self, [self, num] { self->buySkillLevel(num); });
      // The two level groups may be gone: an earlier fill of this panel removed one of them.
      if (engine::GameObject* o = panelPartIfAny("BuyIcon")) menu::setSprite(*o, r.icon + engine::toText(level));
      if (engine::GameObject* o = panelPartIfAny("BuyDisc")) menu::setText(*o, valueLine(r, level));
      if (engine::GameObject* o = panelPartIfAny("BuyIcon2")) menu::setSprite(*o, r.icon + engine::toText(level + 1));
      if (engine::GameObject* o = panelPartIfAny("BuyDisc2")) menu::setText(*o, valueLine(r, level + 1));
      // Level 0 has no current bonus to show, so only the next level stays; the top level has no
      // next one, so only the current one stays and a message takes the button's place.
      if (level <= 0) Skill1();
      else if (level >= kMaxSkillLevel) SkillMax();
      menu::setText(panelPart("BuyText"), menu::text(r.description));
      // Skills of a sub-type not yet bought can be looked at, but the button and the price give
      // way to a message.
      if (st.bought() == 0) showSkill();
    }
    // Comes after the purchase listener is added, because it replaces it. Coins equal to the price
    // are enough to buy.
    if (progress::Coins < price) {
      buy.removeAllListeners();
      buy.addListener(self, toShop);
      caption.setText(menu::text("shop"));
    }
  }
  // The coin display rides on the panel while it is open; DestrBuyPanel puts it back under Canvas
  // before destroying the panel.
  menu::need("CoinsPanelMain").transform().setParent(BuyPanel, false);
  auto& coins = menu::needOf<engine::Button>("CoinsBac");
  coins.removeAllListeners();
  coins.addListener(self, toShop);
}

// Opens or refills the skill panel from a list holding num and then cost, the two values Shop
// broadcasts. Each is read through its text form, and one that is not a whole number throws before
// any panel is touched.
void SkillsMenu::takeArg(const engine::ValueList& tempStorage) {
  auto number = [&](std::size_t i) {
    const std::string text = engine::toText(engine::at(tempStorage, i));
    std::optional<int32_t> n = engine::parseInt(text);
    if (!n) throw engine::Failure("takeArg: \"" + text + "\" is not a whole number");
    return *n;
  };
  const int32_t num = number(0), cost = number(1);
  BuyPanelSkill(num, cost);
}

void SkillsMenu::SkillMax() {
  oneLevelShown("BuyIcon2Cont", "BuyIcon1Cont");
  messageInsteadOfBuying("skillMax");
}

void SkillsMenu::showSkill() { messageInsteadOfBuying("needBuyHero"); }

// panelPart throws when a part is absent, so this needs a panel that still has its button and
// cost. BuyPanelSkill checks for the button before it fills anything.
void SkillsMenu::messageInsteadOfBuying(const char* key) {
  engine::destroy(panelPart("BuyButton").ref());
  engine::destroy(panelPart("CostPanel").ref());
  auto& message = panelPart("BuyHiroText").require<engine::Text>();
  message.setEnabled(true);
  message.setText(menu::text(key));
}

// lvl is the level being reached, not the number of levels bought: going from 2 to 3 costs 3 *
// kSkillPrice.
void SkillsMenu::buySkill(int32_t lvl) {
  menu::play("oggSaleCoins");
  startMenu().checkCoins(engine::clampToInt32(int64_t(lvl) * kSkillPrice));
}

// Tests neither the coins nor the top level itself. BuyPanelSkill keeps this listener only when
// the coins cover the price, and SkillMax removes the button at the top level.
void SkillsMenu::buySkillLevel(int32_t k) {
  if (k < 1 || k > 36) return;
  const SubType& st = ownerOf(k);
  menu::event("Buy" + std::string(st.name) + "Skill" + engine::toText(placeOf(k)));
  DestrBuyPanel();
  const Saved& level = skillLevels()[std::size_t(k - 1)];
  // One level up from what the panel showed; the level and its price land in this frame's commit.
  const int32_t n = levelOf(k) + 1;
  // n is worked out once and used for both the saved level and the price; reading the level again
  // after the save would charge for one level too many.
  progress::save(level, n);
  buySkill(n);
  allStats(st.statNum(), columnName(st.column));
}

static engine::AutoRegister reg("menu/SkillsMenu_skills", [](engine::Registry& r) {
  for (const char* key : {"buy", "shop", "skillMax", "needBuyHero"}) r.needText(key);
  for (const SkillsMenu::SkillRow& row : SkillsMenu::skillRows()) {
    r.needText(row.label).needText(row.description);
    for (int32_t n = 1; n <= SkillsMenu::kMaxSkillLevel; ++n) r.needSprite(row.icon + engine::toText(n));
  }
});
