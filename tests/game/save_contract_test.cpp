// The save file as players' saved games hold it (save_contract.h): each key is read into the value
// it names and no other, and what a won battle and the menu's purchases write is what a later run's
// menu start reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/StartBattle.h"
#include "battle/register.h"
#include "engine/content/registry.h"
#include "engine/scene/engine.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu_world.h"
#include "progress/Progress.h"
#include "save_contract.h"

namespace {

using engine::testing::World;
using namespace menu_test;

std::vector<int32_t> everySavedValue() {
  std::vector<int32_t> out;
  for (const save_contract::Key& k : save_contract::keys()) out.push_back(*k.value);
  for (int32_t level = 1; level <= 80; ++level) out.push_back(LevelCreate::recordList.at(std::size_t(level - 1)));
  return out;
}

TEST(SaveContract, EachKeyIsReadIntoTheValueItNamesAndNoOther) {
  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  World w(o);
  engine::Store& store = w.engine().store();
  progress::readSavedProgress(store);
  const std::vector<int32_t> newGame = everySavedValue();
  EXPECT_EQ(LevelCreate::StageOpen, 1);

  std::vector<std::string> keys;
  std::vector<int32_t> values;
  for (const save_contract::Key& k : save_contract::keys()) {
    keys.push_back(k.key);
    // The far end of the range, so that a value read through another key's range shows too.
    values.push_back(k.hi);
  }
  for (const std::string& k : save_contract::recordKeys()) {
    keys.push_back(k);
    values.push_back(1000 + int32_t(keys.size()));
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    store.set(keys[i], values[i]);
    LevelCreate::EnemyOpen = 0;  // raised by the read, never lowered
    progress::readSavedProgress(store);
    std::vector<int32_t> expected = newGame;
    expected[i] = values[i];
    EXPECT_EQ(everySavedValue(), expected) << keys[i];
    store.set(keys[i], 0);
  }
  EXPECT_TRUE(w.logs(engine::LogLevel::warning).empty());
}

// A battle won, then the menu's purchases, each in a run of its own; a third run's menu start
// finds all of it.
TEST(SaveContract, WhatAWinAndThePurchasesWriteALaterMenuStartReadsBack) {
  SaveFile save({{"langIndex", 2}, {"StageOpen", 12}, {"CoinsSave", 2000}});
  {
    World::Options o = shipped(save, "BattleScane");
    o.level = 12;
    World w(o);
    w.frames(2);
    StartBattle::GetCoinsLevel = 40;
    engine::broadcast(w.engine().find("MainScript"), "showResult", std::string("bad"));
    w.runFor(4.0);
    ASSERT_TRUE(w.engine().find("resultText"));
    ASSERT_GT(LevelCreate::EnemyOpen, 0);  // the level's first enemy was met
  }
  int32_t enemyOpen = save.get("EnemyOpen");
  ASSERT_GT(enemyOpen, 0);
  {
    World w(shipped(save));
    w.frame();
    StartMenu& menu = w.engine().find("MainScript")->require<StartMenu>();
    EXPECT_EQ(bool(menu.skillHelp), true);  // 2040 coins: the hint shows once
    menu.Back();                            // the main screen's sound switch: off
    menu.Skills();
    menu.UnitPanel(2);
    w.frame();
    for (const char* button : {"Right/Pick", "BuyButton", "Right/Skill1Icon", "BuyButton"}) {
      ASSERT_TRUE(w.engine().find(button)) << button;
      w.engine().find(button)->require<engine::Button>().click();
      w.frame();
    }
  }
  World w(shipped(save));
  w.frame();
  EXPECT_EQ(LevelCreate::StageOpen, 13);
  EXPECT_EQ(LevelCreate::recordList.at(11), 40);
  EXPECT_EQ(LevelCreate::EnemyOpen, enemyOpen);
  EXPECT_EQ(PlayerStats::Coins, 2000 + 40 - 500 - 500);
  EXPECT_EQ(SkillsMenu::GrenaderOn, 1);
  EXPECT_EQ(SkillsMenu::GrenaderActive, 1);
  EXPECT_EQ(SkillsMenu::GrenaderPowerSkillLvl, 1);
  EXPECT_EQ(StartMenu::soundOff, 1);
  EXPECT_EQ(StartMenu::showSkillHelp, 1);
  EXPECT_EQ(StartMenu::showRate, 0);
  EXPECT_FALSE(w.engine().find("MainScript")->require<StartMenu>().skillHelp);
  EXPECT_EQ(textOf(w, "CoinsText"), "1040");
  EXPECT_EQ(textOf(w, "NewGameText"), "Continue");
}

}  // namespace
