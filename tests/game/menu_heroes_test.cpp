// The heroes screen on the shipped content: the stat panels, buying and picking sub-types, the
// skill buy panel and its purchases, the shop with its returns and the rewarded advert, and the
// whole path from the menu into a battle that sends what was bought.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "battle/PlayerStats.h"
#include "engine/services/advert_fake.h"
#include "menu/MainShop.h"
#include "menu/RewardedAds.h"
#include "menu/SkillsMenu.h"
#include "menu/StartMenu.h"
#include "menu_world.h"
#include "progress/LevelState.h"
#include "text/LocalizationManager.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using namespace menu_test;

int count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

// The menu up on a save, and what the tests do to it: clicks go straight to a button's listeners
// (the layout is tested apart, with taps).
struct Menu {
  SaveFile save;
  World w;
  explicit Menu(const Saved& saved, int width = 1280, int height = 720)
      : save(saved), w(shipped(save, "MainMenu", "en", width, height)) {
    w.frame();
  }
  engine::Engine& e() { return w.engine(); }
  StartMenu& start() { return e().find("MainScript")->require<StartMenu>(); }
  SkillsMenu& skills() { return e().find("WarriorClassPanel")->require<SkillsMenu>(); }
  bool has(const std::string& name) { return bool(e().find(name)); }
  std::string text(const std::string& name) { return textOf(w, name); }
  std::string sprite(const std::string& name) { return spriteOf(w, name); }
  float alpha(const std::string& name) { return e().find(name)->require<engine::Image>().color.a; }
  engine::Button& button(const std::string& name) { return e().find(name)->require<engine::Button>(); }
  // A click on the named button, then the frame that ends it (starts, the sweep, the commit).
  void click(const std::string& name) {
    ObjectRef b = e().find(name);
    ASSERT_TRUE(b) << name;
    b->require<engine::Button>().click();
    w.frame();
  }
  void openClass(int32_t c) {
    start().Skills();
    start().UnitPanel(c);
    w.frame();
  }
  int32_t saved(const std::string& key) { return e().store().get(key); }
  std::vector<std::string> events() { return traced(w, "analytics", "name"); }
  std::vector<std::string> saves() { return traced(w, "save", "key"); }
  const std::string& lang(const std::string& key) { return LocalizationManager::text(key); }
  MainShop& shop() { return e().find("ShopObj")->require<MainShop>(); }
  ObjectRef coinPanelParent() { return e().find("CoinsPanelMain")->transform().parent()->ref(); }
  // "CoinsPanelMain" back in its place: under "Canvas", just before the heroes overview.
  bool coinPanelHome() {
    engine::Transform& t = e().find("CoinsPanelMain")->transform();
    return t.parent()->name() == "Canvas" && t.siblingIndex() == t.parent()->transform().childCount() - 2;
  }
};

// ---- buying and picking the twelve sub-types -------------------------------------------------------

struct HeroRow {
  int32_t h;
  const char* name;
  int32_t classNum;
  const char* column;
  const char* descKey;
  const char* otherColumn;  // a column of the same class, bought later and picked
  const char* picked;       // the picked flag, and the other two of the class
  const char* otherPicked[2];
};
// ctest names its cases by this; the default would print the row's raw bytes.
void PrintTo(const HeroRow& r, std::ostream* os) { *os << r.name; }

const HeroRow kHeroes[] = {
    {1, "Knight", 1, "Left", "knightDisc", "Right", "KnightActive", {"RogueActive", "MonkActive"}},
    {2, "Rogue", 1, "Centr", "rogueDisc", "Left", "RogueActive", {"KnightActive", "MonkActive"}},
    {3, "Monk", 1, "Right", "monkDisc", "Centr", "MonkActive", {"KnightActive", "RogueActive"}},
    {4, "Ranger", 2, "Left", "rangerDisc", "Centr", "RangerActive", {"SniperActive", "GrenaderActive"}},
    {5, "Sniper", 2, "Centr", "sniperDisc", "Right", "SniperActive", {"RangerActive", "GrenaderActive"}},
    {6, "Grenader", 2, "Right", "grenaderDisc", "Left", "GrenaderActive", {"RangerActive", "SniperActive"}},
    {7, "Berserker", 3, "Left", "berserkerDisc", "Right", "BerserkerActive", {"PaladinActive", "GoonActive"}},
    {8, "Paladin", 3, "Centr", "paladinDisc", "Left", "PaladinActive", {"BerserkerActive", "GoonActive"}},
    {9, "Goon", 3, "Right", "goonDisc", "Centr", "GoonActive", {"BerserkerActive", "PaladinActive"}},
    {10, "Priest", 4, "Left", "priestDisc", "Centr", "PriestActive", {"WarlockActive", "ShamanActive"}},
    {11, "Warlock", 4, "Centr", "warlockDisc", "Right", "WarlockActive", {"PriestActive", "ShamanActive"}},
    {12, "Shaman", 4, "Right", "shamanDisc", "Left", "ShamanActive", {"PriestActive", "WarlockActive"}},
};

const char* kBoughtKeys[] = {"KnightOn",    "RogueOn",   "MonkOn", "RangerOn", "SniperOn",  "GrenaderOn",
                             "BerserkerOn", "PaladinOn", "GoonOn", "PriestOn", "WarlockOn", "ShamanOn"};
const char* kPickedKeys[] = {"KnightActive", "RogueActive",    "MonkActive",      "RangerActive",
                             "SniperActive", "GrenaderActive", "BerserkerActive", "PaladinActive",
                             "GoonActive",   "PriestActive",   "WarlockActive",   "ShamanActive"};

class BuyHero : public ::testing::TestWithParam<HeroRow> {};

TEST_P(BuyHero, TooFewCoinsShopThenBuyThenPickAnother) {
  const HeroRow& r = GetParam();
  const std::string pick = std::string(r.column) + "/Pick";
  const std::string bought = kBoughtKeys[r.h - 1];
  Menu m({{"StageOpen", 2}, {"CoinsSave", 499}});
  m.openClass(r.classNum);
  EXPECT_EQ(m.sprite(pick), "Skills/UI/buyBut");

  // 499 coins: the panel offers the shop instead, for this hero.
  m.click(pick);
  ASSERT_TRUE(m.has("buyHiro"));
  const ObjectRef panel = m.e().find("buyHiro");
  EXPECT_EQ(m.text("Cost"), "500");
  EXPECT_EQ(m.text("BuyButtonText"), "Get coins");
  EXPECT_EQ(m.sprite("BuyIcon2"), std::string("UI/Icons/icons_Heroes_") + r.name);
  EXPECT_EQ(m.text("BuyText"), m.lang(r.descKey));
  EXPECT_FALSE(m.has("BuyIcon1Cont") || m.has("ArrIcon") || m.has("BuyRamka2"));
  EXPECT_EQ(m.coinPanelParent(), panel);
  const std::string shown = std::string("Show") + r.name + "BuyPanel";
  EXPECT_EQ(count(m.events(), shown), 1);
  m.click("BuyButton");
  ASSERT_TRUE(m.has("ShopObj"));
  EXPECT_EQ(m.shop().sendNum, r.h);
  EXPECT_EQ(m.shop().sendCost, 0);
  EXPECT_EQ(m.button("CoinsBac").listenerCount(), 0u);

  // Coins from the shop: the same panel comes back, now able to buy.
  m.start().checkCoins(-301);
  m.click("CloseShop");
  EXPECT_FALSE(m.has("ShopObj"));
  EXPECT_EQ(m.e().find("buyHiro"), panel);
  EXPECT_EQ(m.text("BuyButtonText"), "Buy");
  EXPECT_EQ(count(m.events(), shown), 2);
  EXPECT_EQ(m.coinPanelParent(), panel);

  const std::size_t savesBefore = m.saves().size();
  m.click("BuyButton");
  EXPECT_FALSE(m.has("buyHiro"));
  EXPECT_TRUE(m.coinPanelHome());
  EXPECT_EQ(PlayerStats::Coins, 300);
  EXPECT_EQ(m.saved("CoinsSave"), 300);
  EXPECT_EQ(m.saved(bought), 1);
  EXPECT_EQ(m.saved(r.picked), 1);
  for (const char* other : r.otherPicked) EXPECT_EQ(m.saved(other), 0) << other;
  const std::vector<std::string> all = m.saves();
  const std::vector<std::string> saves(all.begin() + std::ptrdiff_t(savesBefore), all.end());
  for (const char* key : kPickedKeys) EXPECT_EQ(count(saves, key), 1) << key;
  EXPECT_EQ(count(m.events(), std::string("BuyHero") + r.name), 1);
  EXPECT_EQ(m.sprite(pick), "Skills/UI/pickedBut");
  EXPECT_EQ(m.button(pick).listenerCount(), 1u);

  // A second sub-type of the class, bought already, is picked from its column; this one is not.
  const std::string otherPick = std::string(r.otherColumn) + "/Pick";
  for (const SkillsMenu::SubType& st : SkillsMenu::subTypes())
    if (st.classNum == r.classNum && SkillsMenu::columnName(st.column) == std::string(r.otherColumn)) st.bought() = 1;
  m.openClass(r.classNum);
  EXPECT_EQ(m.sprite(otherPick), "Skills/UI/pickBut");
  m.click(otherPick);
  EXPECT_FALSE(m.has("buyHiro"));
  EXPECT_EQ(m.saved(r.picked), 0);
  EXPECT_EQ(m.sprite(otherPick), "Skills/UI/pickedBut");
  EXPECT_EQ(m.sprite(pick), "Skills/UI/pickBut");
  int pickedInClass = 0;
  for (int i = 0; i < 12; ++i)
    if ((i / 3) + 1 == r.classNum) pickedInClass += m.saved(kPickedKeys[i]);
  EXPECT_EQ(pickedInClass, 1);
}

INSTANTIATE_TEST_SUITE_P(SubTypes, BuyHero, ::testing::ValuesIn(kHeroes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the skill buy panel and the purchases ---------------------------------------------------------

struct SkillCase {
  int32_t k;
  const char* what;
  int32_t classNum;
  const char* icon;     // "Centr/Skill1Icon"
  const char* level;    // the level static, saved under its name
  const char* bought;   // the sub-type's bought flag
  const char* picture;  // the icon path before the level number
  const char* at[4];    // the value line at levels 1, 2, 3 and 5
  const char* shown;    // the event of every fill
  const char* boughtEvent;
};
// ctest names its cases by this; the default would print the row's raw bytes.
void PrintTo(const SkillCase& r, std::ostream* os) { *os << r.what; }

const SkillCase kSkills[] = {
    {1,
     "KnightHealth",
     1,
     "Left/Skill1Icon",
     "KnightHealthSkillLvl",
     "KnightOn",
     "Skills/Health/skill",
     {"Health +50", "Health +100", "Health +150", "Health +250"},
     "ShowKnight1SkillPanel",
     "BuyKnightSkill1"},
    {2,
     "KnightPowerPercent",
     1,
     "Left/Skill2Icon",
     "KnightPowerSkillLvl",
     "KnightOn",
     "Skills/Power/skill",
     {"Damage +35%", "Damage +70%", "Damage +105%", "Damage +175%"},
     "ShowKnight2SkillPanel",
     "BuyKnightSkill2"},
    {6,
     "RogueEvasionPlainSeparator",
     1,
     "Centr/Skill3Icon",
     "RogueEvasionSkillLvl",
     "RogueOn",
     "Skills/Evasion/skill",
     {"Evasion 5%", "Evasion 10%", "Evasion 15%", "Evasion 25%"},
     "ShowRogue3SkillPanel",
     "BuyRogueSkill3"},
    {10,
     "RangerSpeedUnderAnotherName",
     2,
     "Left/Skill1Icon",
     "RangerSpeedSkillLvl",
     "RangerOn",
     "Skills/Speed/skill",
     {"Move speed +20%", "Move speed +40%", "Move speed +60%", "Move speed +100%"},
     "ShowRanger1SkillPanel",
     "BuyRangerSkill1"},
    {13,
     "SniperPiercing",
     2,
     "Centr/Skill1Icon",
     "SniperPowerSkillLvl",
     "SniperOn",
     "Skills/Piersing/skill",
     {"Pierces +1", "Pierces +2", "Pierces +3", "Pierces +5"},
     "ShowSniper1SkillPanel",
     "BuySniperSkill1"},
    {17,
     "GrenaderEventSpelling",
     2,
     "Right/Skill2Icon",
     "GrenaderAttSpeedSkillLvl",
     "GrenaderOn",
     "Skills/AttSpeed/skill",
     {"Attack speed +20%", "Attack speed +40%", "Attack speed +60%", "Attack speed +100%"},
     "ShowGreander2SkillPanel",
     "BuyGrenaderSkill2"},
    {24,
     "PaladinRegen",
     3,
     "Centr/Skill3Icon",
     "PaladinHealingSkillLvl",
     "PaladinOn",
     "Skills/Regen/skill",
     {"Regeneration 4", "Regeneration 8", "Regeneration 12", "Regeneration 20"},
     "ShowPaladin3SkillPanel",
     "BuyPaladinSkill3"},
    {31,
     "WarlockRealStep",
     4,
     "Centr/Skill1Icon",
     "MagPowerSkillLvl",
     "WarlockOn",
     "Skills/Power/skill",
     {"Damage +15%", "Damage +30%", "Damage +45%", "Damage +75%"},
     "ShowWarlock1SkillPanel",
     "BuyWarlockSkill1"},
    {35,
     "ShamanWeak",
     4,
     "Right/Skill2Icon",
     "ShamanWeakSkillLvl",
     "ShamanOn",
     "Skills/Weak/skill",
     {"Weakness aura +20%", "Weakness aura +40%", "Weakness aura +60%", "Weakness aura +100%"},
     "ShowShaman2SkillPanel",
     "BuyShamanSkill2"},
};

class SkillPanel : public ::testing::TestWithParam<SkillCase> {};

TEST_P(SkillPanel, LevelsZeroTwoFiveThePurchaseAndAnUnboughtHero) {
  const SkillCase& r = GetParam();
  const std::string pic = r.picture;
  Menu m({{"StageOpen", 2}, {"CoinsSave", 10000}, {r.bought, 1}});
  m.openClass(r.classNum);
  int32_t& level = *std::find_if(SkillsMenu::skillLevels().begin(), SkillsMenu::skillLevels().end(),
                                 [&](const SkillsMenu::Saved& s) { return s.key == std::string(r.level); })
                        ->value;
  auto anchors = [&](const std::string& name) {
    const engine::RectData& rd = m.e().find(name)->transform().rect();
    return std::vector<float>{rd.anchorMin.x, rd.anchorMin.y, rd.anchorMax.x, rd.anchorMax.y};
  };
  const std::vector<float> centred{0.39f, 0.58f, 0.61f, 0.85f};

  // Level 0: only the next level, centred; the purchase takes 500.
  m.click(r.icon);
  ASSERT_TRUE(m.has("buySkill"));
  EXPECT_EQ(count(m.events(), r.shown), 1);
  EXPECT_EQ(m.text("Cost"), "500");
  EXPECT_EQ(m.text("BuyButtonText"), "Buy");
  EXPECT_FALSE(m.has("BuyIcon1Cont") || m.has("ArrIcon"));
  EXPECT_EQ(anchors("BuyIcon2Cont"), centred);
  EXPECT_EQ(m.sprite("BuyIcon2"), pic + "1");
  EXPECT_EQ(m.text("BuyDisc2"), r.at[0]);
  EXPECT_FALSE(m.e().find("BuyHiroText")->require<engine::Text>().enabled());
  m.click("BuyButton");
  EXPECT_FALSE(m.has("buySkill"));
  EXPECT_EQ(level, 1);
  EXPECT_EQ(m.saved(r.level), 1);
  EXPECT_EQ(PlayerStats::Coins, 9500);
  EXPECT_EQ(m.saved("CoinsSave"), 9500);
  EXPECT_EQ(count(m.events(), r.boughtEvent), 1);
  EXPECT_EQ(m.sprite(r.icon), pic + "1");  // the column shows the new level at once
  EXPECT_FLOAT_EQ(m.alpha(r.icon), 1.0f);

  // Level 2: both levels and the arrow; the purchase takes the third level's 1500.
  level = 2;
  m.click(r.icon);
  EXPECT_EQ(m.text("Cost"), "1500");
  EXPECT_TRUE(m.has("BuyIcon1Cont") && m.has("ArrIcon") && m.has("BuyIcon2Cont"));
  EXPECT_EQ(m.sprite("BuyIcon"), pic + "2");
  EXPECT_EQ(m.sprite("BuyIcon2"), pic + "3");
  EXPECT_EQ(m.text("BuyDisc"), r.at[1]);
  EXPECT_EQ(m.text("BuyDisc2"), r.at[2]);
  m.click("BuyButton");
  EXPECT_EQ(m.saved(r.level), 3);
  EXPECT_EQ(m.saved("CoinsSave"), 8000);

  // Level 5: only the present level, centred, and the maximum instead of a price.
  level = 5;
  m.click(r.icon);
  EXPECT_FALSE(m.has("BuyButton") || m.has("CostPanel") || m.has("BuyIcon2Cont") || m.has("ArrIcon"));
  EXPECT_EQ(anchors("BuyIcon1Cont"), centred);
  EXPECT_EQ(m.sprite("BuyIcon"), pic + "5");
  EXPECT_EQ(m.text("BuyDisc"), r.at[3]);
  EXPECT_TRUE(m.e().find("BuyHiroText")->require<engine::Text>().enabled());
  EXPECT_EQ(m.text("BuyHiroText"), "Maximum level");
  m.click("BackButton");
  EXPECT_FALSE(m.has("buySkill"));
  EXPECT_TRUE(m.coinPanelHome());

  // A sub-type not bought: the panel still opens, with the message and no way to buy.
  for (const SkillsMenu::Saved& s : SkillsMenu::boughtFlags())
    if (s.key == std::string(r.bought)) *s.value = 0;
  level = 1;
  m.click(r.icon);
  EXPECT_EQ(count(m.events(), r.shown), 4);
  EXPECT_FALSE(m.has("BuyButton") || m.has("CostPanel"));
  EXPECT_EQ(m.text("BuyHiroText"), "Buy this hero first");
  EXPECT_EQ(m.text("BuyDisc"), r.at[0]);
  EXPECT_EQ(m.saved("CoinsSave"), 8000);
}

INSTANTIATE_TEST_SUITE_P(Skills, SkillPanel, ::testing::ValuesIn(kSkills),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(SkillPanel, CoinsEqualToThePriceBuyAndOneLessOffersTheShopForThatSkill) {
  for (int32_t coins : {1500, 1499}) {
    SCOPED_TRACE(coins);
    Menu m({{"StageOpen", 2}, {"CoinsSave", coins}, {"RangerOn", 1}, {"RangerSpeedSkillLvl", 2}});
    m.openClass(2);
    m.click("Left/Skill1Icon");
    EXPECT_EQ(m.text("Cost"), "1500");
    m.click("BuyButton");
    if (coins == 1500) {
      EXPECT_EQ(m.saved("RangerSpeedSkillLvl"), 3);
      EXPECT_EQ(m.saved("CoinsSave"), 0);
    } else {
      ASSERT_TRUE(m.has("ShopObj"));
      EXPECT_EQ(m.shop().sendNum, 10);
      EXPECT_EQ(m.shop().sendCost, 3);
      EXPECT_EQ(SkillsMenu::RangerSpeedSkillLvl, 2);
    }
  }
}

// ---- the stat panels -------------------------------------------------------------------------------

struct StatsCase {
  int32_t num;
  const char* type;
  const char* at0[4];    // health, damage, attack speed, move speed with every skill at 0
  const char* at5[4];    // and at 5
  const char* icons[3];  // the skill pictures before the level number; none for a base class
};

const StatsCase kStats[] = {
    {0, "Warrior", {"150", "7", "60", "70"}, {"150", "7", "60", "70"}, {}},
    {1,
     "Knight",
     {"250", "8", "40", "60"},
     {"500", "13", "40", "60"},
     {"Skills/Health/skill", "Skills/Power/skill", "Skills/Crit/skill"}},
    {2,
     "Rogue",
     {"150", "6", "55", "60"},
     {"150", "6", "105", "120"},
     {"Skills/Speed/skill", "Skills/AttSpeed/skill", "Skills/Evasion/skill"}},
    {3,
     "Monk",
     {"230", "5", "70", "60"},
     {"480", "5", "140", "60"},
     {"Skills/Health/skill", "Skills/AttSpeed/skill", "Skills/Crit/skill"}},
    {4, "Archer", {"100", "12", "70", "90"}, {"100", "12", "70", "90"}, {}},
    {5,
     "Ranger",
     {"130", "14", "90", "80"},
     {"130", "14", "270", "160"},
     {"Skills/Speed/skill", "Skills/AttSpeed/skill", "Skills/Crit/skill"}},
    {6,
     "Sniper",
     {"150", "9", "15", "45"},
     {"150", "9", "15", "45"},
     {"Skills/Piersing/skill", "Skills/Distance/skill", "Skills/Stun/skill"}},
    {7,
     "Grenader",
     {"150", "3", "40", "60"},
     {"150", "8", "80", "60"},
     {"Skills/Power/skill", "Skills/AttSpeed/skill", "Skills/Radius/skill"}},
    {8, "Thug", {"200", "3", "50", "50"}, {"200", "3", "50", "50"}, {}},
    {9,
     "Berserker",
     {"250", "9", "60", "60"},
     {"500", "14", "60", "60"},
     {"Skills/Power/skill", "Skills/Health/skill", "Skills/Crit/skill"}},
    {10,
     "Paladin",
     {"600", "0", "0", "60"},
     {"1100", "0", "0", "120"},
     {"Skills/Speed/skill", "Skills/Health/skill", "Skills/Regen/skill"}},
    {11,
     "Goon",
     {"300", "7", "50", "60"},
     {"300", "17", "100", "60"},
     {"Skills/Power/skill", "Skills/AttSpeed/skill", "Skills/Stun/skill"}},
    {12, "Caster", {"80", "10", "50", "70"}, {"80", "10", "50", "70"}, {}},
    {13,
     "Priest",
     {"200", "6", "60", "60"},
     {"200", "11", "120", "60"},
     {"Skills/Heal/skill", "Skills/AttSpeed/skill", "Skills/Radius/skill"}},
    {14,
     "Warlock",
     {"250", "6", "40", "60"},
     {"250", "11", "80", "60"},
     {"Skills/Power/skill", "Skills/AttSpeed/skill", "Skills/Radius/skill"}},
    {15,
     "Shaman",
     {"200", "0", "0", "60"},
     {"200", "0", "0", "60"},
     {"Skills/Fast/skill", "Skills/Weak/skill", "Skills/Slow/skill"}},
};

TEST(HeroStats, EveryTypeAtSkillLevelsZeroAndFive) {
  Menu m({{"StageOpen", 2}});
  const char* values[] = {"/HealthText", "/AttackText", "/AttSpeedText", "/RunSpeedText"};
  for (int32_t level : {0, 5}) {
    for (const SkillsMenu::Saved& s : SkillsMenu::skillLevels()) *s.value = level;
    for (const StatsCase& r : kStats) {
      for (const char* panel : {"Left", "ThugPanel"}) {
        SCOPED_TRACE(std::string(r.type) + " at " + std::to_string(level) + " on " + panel);
        const std::string p = panel;
        // The panel showed a faint sub-type before: a base class brings its icons back to full.
        m.skills().allStats(9, p);
        m.skills().allStats(r.num, p);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m.text(p + values[i]), (level ? r.at5 : r.at0)[i]) << values[i];
        EXPECT_EQ(m.sprite(p + "/Icon"), std::string("UI/Icons/icons_Heroes_") + r.type);
        EXPECT_EQ(m.text(p + "/TypeText"), m.lang(SkillsMenu::typeKey(r.type)));
        EXPECT_EQ(m.text(p + "/AttTypeText"), m.lang(SkillsMenu::typeKey(r.type) + "Type"));
        EXPECT_EQ(m.text(p + "/Discription"), m.lang(SkillsMenu::typeKey(r.type) + "Disc"));
        for (int i = 0; i < 3; ++i) {
          const std::string icon = p + "/Skill" + std::to_string(i + 1) + "Icon";
          if (!r.icons[0]) {
            EXPECT_EQ(m.sprite(icon), "Skills/Empty/skill");
            EXPECT_FLOAT_EQ(m.alpha(icon), 1.0f);
          } else {
            EXPECT_EQ(m.sprite(icon), std::string(r.icons[i]) + (level ? "5" : "1"));
            EXPECT_FLOAT_EQ(m.alpha(icon), level ? 1.0f : 0.3f);
          }
        }
      }
    }
  }
  // A number outside the table fills nothing.
  const std::string before = m.text("Left/HealthText");
  for (int32_t num : {16, -1}) m.skills().allStats(num, "Left");
  EXPECT_EQ(m.text("Left/HealthText"), before);
  EXPECT_TRUE(m.w.failures().empty());
}

TEST(HeroStats, OverviewShowsThePickedTypeCaptionsAndTheScreenClassLayout) {
  struct Row {
    int width, height;
    float descMinX;  // the columns' description band
    int descFont, buyFont;
    float buyButtonPpu;
  };
  for (const Row& r : {Row{1280, 720, 0.1f, 20, 40, 2.0f}, Row{2400, 1080, 0.06f, 30, 55, 1.0f}}) {
    SCOPED_TRACE(r.width);
    Menu m({{"StageOpen", 2}, {"RogueActive", 1}, {"GoonActive", 1}, {"SniperOn", 1}}, r.width, r.height);
    EXPECT_EQ(m.text("WarriorPanel/TypeText"), "Rogue");
    EXPECT_EQ(m.text("ArcherPanel/TypeText"), "Archer");
    EXPECT_EQ(m.text("ThugPanel/TypeText"), "Goon");
    EXPECT_EQ(m.text("WizardPanel/TypeText"), "Caster");
    for (const char* panel : {"WarriorPanel", "ArcherPanel", "ThugPanel", "WizardPanel", "Left", "Centr", "Right"}) {
      const std::string p = panel;
      EXPECT_EQ(m.text(p + "/Health"), "Health");
      EXPECT_EQ(m.text(p + "/AttType"), "Attack type");
      EXPECT_EQ(m.text(p + "/Attack"), "Damage");
      EXPECT_EQ(m.text(p + "/AttSpeed"), "Attack speed");
      EXPECT_EQ(m.text(p + "/RunSpeed"), "Move speed");
    }
    const engine::RectData& desc = m.e().find("Centr/Discription")->transform().rect();
    EXPECT_FLOAT_EQ(desc.anchorMin.x, r.descMinX);
    EXPECT_FLOAT_EQ(desc.anchorMin.y, 0.45f);
    EXPECT_FLOAT_EQ(desc.anchorMax.y, 0.6f);
    EXPECT_EQ(m.e().find("Centr/Discription")->require<engine::Text>().fontSize, r.descFont);
    EXPECT_EQ(m.skills().HeroCost, 500);
    m.openClass(2);
    m.click("Centr/Skill1Icon");
    EXPECT_EQ(m.e().find("BuyText")->require<engine::Text>().fontSize, r.buyFont);
    EXPECT_FLOAT_EQ(m.e().find("BuyButton")->require<engine::Image>().pixelsPerUnitMultiplier, r.buyButtonPpu);
    m.click("CoinsBac");
    EXPECT_FLOAT_EQ(m.e().find("BuySmall")->require<engine::Image>().pixelsPerUnitMultiplier, r.buyButtonPpu);
  }
  // A flag no writer stores leaves its overview panel as the template had it.
  Menu odd({{"StageOpen", 2}, {"KnightActive", 0}, {"RogueActive", 0}});
  SkillsMenu::MonkActive = 2;
  odd.skills().allStats(8, "WarriorPanel");
  odd.skills().mainStats();
  EXPECT_EQ(odd.text("WarriorPanel/TypeText"), "Thug");
}

// ---- the shop ---------------------------------------------------------------------------------------

TEST(Shop, ClosingReturnsToTheMenuTheHeroPanelOrTheSkillPanelThatOpenedIt) {
  Menu m({{"StageOpen", 2}, {"CoinsSave", 100}, {"SniperOn", 1}, {"SniperPowerSkillLvl", 1}});
  m.start().Skills();
  m.w.frame();

  // From the coin display: the shop, then the menu as it was.
  m.click("CoinsBac");
  ASSERT_TRUE(m.has("ShopObj"));
  EXPECT_EQ(m.shop().sendNum, 0);
  EXPECT_EQ(m.coinPanelParent(), m.e().find("ShopObj"));
  EXPECT_EQ(m.text("NameShop"), "Get coins");
  EXPECT_EQ(m.text("SmallBag/Cost"), "Watch a video: +200 coins");
  EXPECT_EQ(m.text("BuySmall/Text"), "Watch");
  EXPECT_EQ(m.button("CoinsBac").listenerCount(), 0u);  // a tap on the coins inside the shop does nothing
  m.click("CloseShop");
  EXPECT_FALSE(m.has("ShopObj"));
  EXPECT_TRUE(m.coinPanelHome());
  m.click("CoinsBac");
  EXPECT_EQ(m.shop().sendNum, 0);
  m.click("CloseShop");

  // From a hero buy panel, by its shop button and then by the coin display: back to that hero.
  m.openClass(2);
  m.click("Left/Pick");
  const ObjectRef hero = m.e().find("buyHiro");
  for (const char* opener : {"BuyButton", "CoinsBac"}) {
    SCOPED_TRACE(opener);
    m.click(opener);
    EXPECT_EQ(m.shop().sendNum, 4);
    EXPECT_EQ(m.shop().sendCost, 0);
    m.click("CloseShop");
    EXPECT_FALSE(m.has("ShopObj"));
    EXPECT_EQ(m.e().find("buyHiro"), hero);
    EXPECT_EQ(m.coinPanelParent(), hero);
  }
  EXPECT_EQ(count(m.events(), "ShowRangerBuyPanel"), 3);
  EXPECT_EQ(m.button("BackButton").listenerCount(), 1u);
  m.click("BackButton");
  EXPECT_FALSE(m.has("buyHiro"));
  EXPECT_TRUE(m.coinPanelHome());

  // From a skill buy panel offering level 2 of skill 13: back to it with both numbers.
  m.click("Centr/Skill1Icon");
  const ObjectRef skill = m.e().find("buySkill");
  EXPECT_EQ(m.text("Cost"), "1000");
  for (const char* opener : {"BuyButton", "CoinsBac"}) {
    SCOPED_TRACE(opener);
    m.click(opener);
    EXPECT_EQ(m.shop().sendNum, 13);
    EXPECT_EQ(m.shop().sendCost, 2);
    m.click("CloseShop");
    EXPECT_EQ(m.e().find("buySkill"), skill);
    EXPECT_EQ(m.text("Cost"), "1000");
  }
  EXPECT_EQ(count(m.events(), "ShowSniper1SkillPanel"), 3);
  m.click("BackButton");
  EXPECT_FALSE(m.has("buySkill"));
  EXPECT_TRUE(m.coinPanelHome());
  m.click("CoinsBac");
  EXPECT_EQ(m.shop().sendNum, 0);  // the plain shop again

  // From a panel at the maximum: only the shop goes, the content stays.
  m.click("CloseShop");
  SkillsMenu::SniperPowerSkillLvl = 5;
  m.click("Centr/Skill1Icon");
  m.click("CoinsBac");
  EXPECT_EQ(m.shop().sendCost, 6);
  m.click("CloseShop");
  EXPECT_FALSE(m.has("ShopObj") || m.has("BuyButton"));
  EXPECT_EQ(m.text("BuyHiroText"), "Maximum level");
  EXPECT_EQ(m.coinPanelParent(), m.e().find("buySkill"));
  EXPECT_TRUE(m.w.failures().empty()) << m.w.failures().front();
}

TEST(Shop, TheBuyCaptionFollowsTheCoinsEveryFrame) {
  Menu m({{"StageOpen", 2}, {"CoinsSave", 499}});
  m.openClass(2);
  m.click("Centr/Pick");
  EXPECT_EQ(m.text("BuyButtonText"), "Get coins");
  PlayerStats::Coins = 500;
  m.w.frame();
  EXPECT_EQ(m.text("BuyButtonText"), "Buy");
  PlayerStats::Coins = 499;
  m.w.frame();
  EXPECT_EQ(m.text("BuyButtonText"), "Get coins");
  // A price that is not a number leaves the caption as it is, and is logged once.
  m.e().find("Cost")->require<engine::Text>().setText("abc");
  PlayerStats::Coins = 900;
  m.w.frames(3);
  EXPECT_EQ(m.text("BuyButtonText"), "Get coins");
  int logged = 0;
  for (const std::string& l : m.w.logs(engine::LogLevel::warning)) logged += l.find("\"abc\"") != std::string::npos;
  EXPECT_EQ(logged, 1);
}

// ---- the rewarded advert ---------------------------------------------------------------------------

int warnings(World& w, const std::string& part) {
  int n = 0;
  for (const std::string& l : w.logs(engine::LogLevel::warning)) n += l.find(part) != std::string::npos;
  return n;
}

TEST(Advert, EachAdvertWatchedToItsEndPays200OnceWhereverItFinds) {
  engine::UseRecordingAdvert use;
  Menu m({{"StageOpen", 2}, {"CoinsSave", 50}});
  ASSERT_FALSE(use.fake().calls.empty());
  EXPECT_EQ(use.fake().calls[0].kind, "initialise");
  EXPECT_EQ(use.fake().calls[0].arg, "3581946");
  EXPECT_FALSE(use.fake().calls[0].testMode);
  auto report = [&](engine::AdvertResult r) {
    use.fake().finish("rewardedVideo", r);
    m.w.frame();
  };

  m.start().Skills();
  m.click("CoinsBac");
  m.click("BuySmall");
  EXPECT_EQ(use.fake().calls.back().kind, "show");
  EXPECT_EQ(use.fake().calls.back().arg, "rewardedVideo");
  EXPECT_EQ(count(m.events(), "ShowADS"), 1);

  struct Step {
    engine::AdvertResult result;
    int32_t coins;
  };
  using R = engine::AdvertResult;
  for (const Step& s : {Step{R::finished, 250}, Step{R::finished, 450}, Step{R::skipped, 450}, Step{R::failed, 450}}) {
    report(s.result);
    EXPECT_EQ(PlayerStats::Coins, s.coins) << engine::resultName(s.result);
    EXPECT_EQ(m.saved("CoinsSave"), s.coins);
    EXPECT_EQ(m.text("CoinsText"), std::to_string(s.coins));
    // Only a failed advert says so, on the shop.
    EXPECT_EQ(m.text("AdsFailText"),
              s.result == R::failed ? "No video right now. Check the connection and try again." : "");
  }
  EXPECT_EQ(count(traced(m.w, "sound", "object"), "oggBuyCoins"), 2);
  EXPECT_EQ(warnings(m.w, "The ad did not finish due to an error."), 1);
  m.click("BuySmall");  // asked again: the message goes
  EXPECT_EQ(m.text("AdsFailText"), "");
  EXPECT_EQ(count(m.events(), "ShowADS"), 2);
  use.fake().error("no fill");
  m.w.frame();
  EXPECT_EQ(warnings(m.w, "error: no fill"), 1);

  // The shop closed while the advert ran: the reward still comes, into the coin display.
  m.click("CloseShop");
  report(R::finished);
  EXPECT_EQ(m.saved("CoinsSave"), 650);
  EXPECT_EQ(m.text("CoinsText"), "650");

  // After a battle and back: the menu's one listener pays once.
  engine::loadScene("BattleScane");
  m.w.frames(3);
  report(R::finished);  // nobody in the battle listens: the reward waits for the menu
  m.w.frames(2);
  EXPECT_EQ(m.saved("CoinsSave"), 650);
  engine::loadScene("MainMenu");
  m.w.frames(2);
  EXPECT_EQ(engine::advert().listenerCount(), 1u);
  m.w.frame();  // the menu's listener registered in its Start, after this frame's reports
  EXPECT_EQ(m.saved("CoinsSave"), 850);
  EXPECT_EQ(m.text("CoinsText"), "850");
  report(R::finished);
  EXPECT_EQ(m.saved("CoinsSave"), 1050);

  // A listener outside the menu pays straight into the saved coins.
  engine::loadScene("BattleScane");
  m.w.frames(3);
  m.e().createObject("adverts")->addComponent<RewardedAds>();
  m.w.frame();
  report(R::finished);
  EXPECT_EQ(m.saved("CoinsSave"), 1250);
  EXPECT_TRUE(m.w.failures().empty()) << m.w.failures().front();
}

// The stand-in advert's panel is the game's own screen: it speaks the player's language.
TEST(Advert, TheStandInSpeaksThePlayersLanguage) {
  struct Case {
    const char* lang;
    const char* close;
    const char* countdown;
  };
  for (const Case& c : {Case{"ru", "Закрыть", "Реклама 5"}, Case{"en", "Close", "Advert 5"}}) {
    SCOPED_TRACE(c.lang);
    SaveFile save({{"StageOpen", 2}});
    World w(shipped(save, "MainMenu", c.lang));
    w.frame();
    engine::advert().show("rewardedVideo");
    w.frame();
    EXPECT_EQ(textOf(w, "__advertCloseLabel"), c.close);
    EXPECT_EQ(textOf(w, "__advertText"), c.countdown);
  }
}

// ---- mended faults -----------------------------------------------------------------------------------

TEST(HeroesMends, AClassScreenOpenedAgainWithoutBackPicksForTheClassShown) {
  Menu m({{"StageOpen", 2}, {"CoinsSave", 0}});
  m.start().Skills();
  m.start().UnitPanel(2);
  m.start().UnitPanel(3);
  m.start().UnitPanel(3);
  m.w.frame();
  for (const char* pick : {"Left/Pick", "Centr/Pick", "Right/Pick"})
    EXPECT_EQ(m.button(pick).listenerCount(), 1u) << pick;
  // The skill icons too are wired anew, never added to; a base class leaves them as they are.
  m.skills().mainStats();
  for (int32_t base : {0, 4, 8, 12, 16}) m.skills().checkSkillButton(base);
  for (const char* column : {"Left", "Centr", "Right"})
    for (int i = 1; i <= 3; ++i) {
      const std::string icon = std::string(column) + "/Skill" + std::to_string(i) + "Icon";
      EXPECT_EQ(m.button(icon).listenerCount(), 1u) << icon;
    }
  m.click("Right/Skill3Icon");
  EXPECT_EQ(count(m.events(), "ShowGoon3SkillPanel"), 1);
  m.click("BackButton");
  m.click("Centr/Pick");
  EXPECT_EQ(m.sprite("BuyIcon2"), "UI/Icons/icons_Heroes_Paladin");
  EXPECT_EQ(count(m.events(), "ShowSniperBuyPanel"), 0);
  EXPECT_EQ(count(m.events(), "ShowPaladinBuyPanel"), 1);
}

TEST(HeroesMends, LevelsOutsideZeroToFiveNeitherPayThePlayerNorSellASixth) {
  Menu m({{"StageOpen", 2},
          {"CoinsSave", 1000},
          {"KnightOn", 1},
          {"KnightHealthSkillLvl", -3},
          {"KnightPowerSkillLvl", 9}});
  EXPECT_EQ(SkillsMenu::KnightHealthSkillLvl, 0);
  EXPECT_EQ(SkillsMenu::KnightPowerSkillLvl, 5);
  m.openClass(1);
  m.click("Left/Skill2Icon");
  EXPECT_FALSE(m.has("BuyButton"));
  m.click("BackButton");
  // A level gone out of range after the load (no writer does this) is read as its nearest end.
  for (int32_t wild : {-3, 7}) {
    SCOPED_TRACE(wild);
    SkillsMenu::KnightCriticalSkillLvl = wild;
    m.click("Left/Skill3Icon");
    if (wild < 0) {
      EXPECT_EQ(m.text("Cost"), "500");
      m.click("BuyButton");
      EXPECT_EQ(SkillsMenu::KnightCriticalSkillLvl, 1);
      EXPECT_EQ(m.saved("CoinsSave"), 500);
    } else {
      EXPECT_FALSE(m.has("BuyButton"));
      EXPECT_EQ(m.text("BuyHiroText"), "Maximum level");
      m.click("BackButton");
    }
  }
  EXPECT_EQ(m.saved("CoinsSave"), 500);
}

TEST(HeroesMends, ABuyPanelOfTheOtherKindIsClosedAndMadeAnew) {
  Menu m({{"StageOpen", 2}, {"CoinsSave", 1000}, {"SniperOn", 1}, {"SniperPowerSkillLvl", 2}});
  m.openClass(2);
  m.skills().BuyPanelHiro(4);
  m.w.frame();
  // A skill panel asked for over the hero panel: a skill panel, priced at what the purchase takes.
  m.skills().BuyPanelSkill(13, 0);
  m.w.frame();
  EXPECT_FALSE(m.has("buyHiro"));
  ASSERT_TRUE(m.has("buySkill"));
  EXPECT_EQ(m.text("Cost"), "1500");
  EXPECT_EQ(m.text("BuyButtonText"), "Get coins");
  EXPECT_EQ(m.sprite("BuyIcon"), "Skills/Piersing/skill2");
  m.click("BuyButton");
  EXPECT_EQ(m.shop().sendNum, 13);
  m.click("CloseShop");
  EXPECT_TRUE(m.has("buySkill"));

  // And a hero panel over the skill panel: the shop returns to the hero, never to a skill at price 0.
  m.skills().BuyPanelHiro(4);
  m.w.frame();
  EXPECT_FALSE(m.has("buySkill"));
  ASSERT_TRUE(m.has("buyHiro"));
  EXPECT_EQ(m.text("Cost"), "500");
  EXPECT_EQ(m.sprite("BuyIcon2"), "UI/Icons/icons_Heroes_Ranger");
  m.click("CoinsBac");
  m.click("CloseShop");
  EXPECT_TRUE(m.has("buyHiro"));
  EXPECT_EQ(count(m.events(), "ShowRogue1SkillPanel"), 0);
  EXPECT_EQ(m.text("Cost"), "500");
  m.click("BackButton");
  EXPECT_FALSE(m.has("buyHiro") || m.has("buySkill"));
  EXPECT_TRUE(m.coinPanelHome());
  EXPECT_EQ(m.saved("CoinsSave"), 1000);
}

// Holds the save file's write lock, as another process might: the engine's commit fails.
struct WriteLock {
  sqlite3* db = nullptr;
  explicit WriteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  // What the file holds for key, as committed: -1 when absent.
  int committed(const char* key) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
  }
  ~WriteLock() {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

TEST(HeroesMends, APurchaseIsSavedWholeOrNotAtAll) {
  Menu m({{"StageOpen", 2}, {"CoinsSave", 2000}, {"SniperOn", 1}});
  m.openClass(2);
  struct Purchase {
    const char* opener;  // opens the buy panel whose button then buys
    const char* key;     // saved with the price
    int32_t coinsAfter;
  };
  for (const Purchase& p :
       {Purchase{"Right/Pick", "GrenaderOn", 1500}, Purchase{"Centr/Skill1Icon", "SniperPowerSkillLvl", 1000}}) {
    SCOPED_TRACE(p.key);
    const int32_t coinsBefore = m.saved("CoinsSave");
    m.click(p.opener);
    {
      WriteLock lock(m.save.path());
      const std::size_t errors = m.w.logs(engine::LogLevel::error).size();
      m.click("BuyButton");
      EXPECT_EQ(m.w.logs(engine::LogLevel::error).size(), errors + 1);  // the commit failed
      EXPECT_EQ(lock.committed("CoinsSave"), coinsBefore);
      EXPECT_EQ(lock.committed(p.key), -1);
    }
    m.w.frame();  // the next commit takes both
    EXPECT_EQ(m.save.get("CoinsSave"), p.coinsAfter);
    EXPECT_EQ(m.save.get(p.key), 1);
  }
}

// ---- the layout, tapped ----------------------------------------------------------------------------

TEST(HeroesLayout, EveryControlTakesItsTapAndPanelsTakeTheTapsMeantForWhatLiesBeneath) {
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(width);
    Menu m({{"StageOpen", 2}, {"CoinsSave", 600}, {"SniperOn", 1}}, width, height);
    auto tap = [&](const char* name, double wait = 0.1) {
      EXPECT_TRUE(m.w.tap(name)) << name;
      m.w.runFor(wait);
    };
    tap("SkillsBut", 0.7);
    tap("ArcherPanel", 2.1);  // the screen slides in; the back button's lock runs out
    tap("Left/Pick");
    ASSERT_TRUE(m.has("buyHiro"));
    // Under the hero panel: the back button, another column, a skill icon.
    for (const char* beneath : {"BackBut", "Right/Pick", "Centr/Skill1Icon"}) tap(beneath);
    EXPECT_EQ(m.start().showScreen, 4);
    EXPECT_EQ(count(m.events(), "ShowGrenaderBuyPanel"), 0);
    EXPECT_FALSE(m.has("buySkill"));
    tap("CoinsBac");  // the coin panel sits inside the buy panel, on top
    ASSERT_TRUE(m.has("ShopObj"));
    for (const char* beneath : {"BackBut", "Right/Pick"}) tap(beneath);  // under the shop's shade
    EXPECT_EQ(m.start().showScreen, 4);
    EXPECT_EQ(count(m.events(), "ShowGrenaderBuyPanel"), 0);
    tap("CloseShop");
    EXPECT_FALSE(m.has("ShopObj"));
    tap("BuyButton");
    EXPECT_EQ(m.saved("RangerOn"), 1);
    EXPECT_EQ(m.sprite("Left/Pick"), "Skills/UI/pickedBut");
    tap("Centr/Skill1Icon");
    ASSERT_TRUE(m.has("buySkill"));
    tap("BackButton");
    EXPECT_FALSE(m.has("buySkill"));
    tap("Centr/Pick");
    EXPECT_EQ(m.saved("SniperActive"), 1);
    EXPECT_EQ(m.saved("RangerActive"), 0);
    tap("BackBut", 0.7);
    EXPECT_EQ(m.start().showScreen, 3);
    EXPECT_EQ(m.text("ArcherPanel/TypeText"), "Sniper");  // the overview shows the pick on the way back
    EXPECT_TRUE(m.w.failures().empty()) << m.w.failures().front();
  }
}

// ---- the game binary, headless -----------------------------------------------------------------------

TEST(HeroesRun, TwoThousandCoinsBuyASniperAndItsFirstSkillWatchAnAdvertAndTheBattleSendsTheSniper) {
  SaveFile save({{"CoinsSave", 2000}, {"StageOpen", 4}, {"langIndex", 2}});
  const std::string dir = std::filesystem::path(save.path()).parent_path().string();
  const std::string input = dir + "/taps.txt", trace = dir + "/trace.jsonl";
  {
    std::ofstream(input) << "1.0 tap SkillsBut\n"
                            "2.0 tap ArcherPanel\n"
                            "3.0 tap Centr/Pick\n"
                            "3.5 tap BuyButton\n"
                            "4.0 tap Centr/Skill1Icon\n"
                            "4.5 tap BuyButton\n"
                            "5.0 tap CoinsBac\n"
                            "5.5 tap BuySmall\n"
                            "11.0 tap CloseShop\n"
                            "11.5 tap BackBut\n"
                            "14.0 tap BackBut\n"
                            "15.5 tap NewGameBut\n"
                            "18.0 tap ArcherBut\n";
  }
  const std::string cmd = std::string(FORTYLANES_BIN) + " --headless --run-for 19 --seed 5 --lang en --save " +
                          save.path() + " --input " + input + " --trace " + trace + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(trace);
  std::vector<std::string> scenes, events, heroes;
  bool battle = false;
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    const std::string ev = j["ev"];
    EXPECT_NE(ev, "failure") << line;
    if (ev == "scene") {
      scenes.push_back(j["name"]);
      battle = j["name"] == "BattleScane";
    }
    if (ev == "analytics") events.push_back(j["name"]);
    if (ev == "create" && battle && j["tag"] == "Sniper") heroes.push_back(j["name"]);
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "BattleScane"}));
  for (const char* e : {"ShowSniperBuyPanel", "BuyHeroSniper", "ShowSniper1SkillPanel", "BuySniperSkill1",
                        "ShowShopMenu", "ShowADS", "StartLevel4", "PickArcherSniper"})
    EXPECT_EQ(count(events, e), 1) << e;
  EXPECT_EQ(heroes.size(), 1u);
  EXPECT_EQ(save.get("SniperOn"), 1);
  EXPECT_EQ(save.get("SniperActive"), 1);
  EXPECT_EQ(save.get("SniperPowerSkillLvl"), 1);
  EXPECT_EQ(save.get("CoinsSave"), 1200);  // 2000 - 500 - 500 + the advert's 200
}

}  // namespace
