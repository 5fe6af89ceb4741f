#pragma once
// The developer test arena "TestScane": units of any hero type and of most enemy kinds are added
// one at a time by their buttons, free and without cooldown, on any act's field with its music.
// The health and base power of the last hero and of the last enemy (or silent unit) added are
// read out every frame. Entry x is ±5.5 here, and stays so until a battle sets its own.
#include <array>
#include <cstdint>
#include <span>

#include "engine/content/refs.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class badTest : public engine::Component {
 public:
  static constexpr float kEnemyEntry = 5.5f;
  static constexpr float kHeroEntry = -5.5f;

  int32_t num = 0;          // units added since the arena was loaded; the last is "obj<num>"
  engine::ObjectRef level;  // the background now shown
  engine::TemplateRef ForestPref, CastlePref, DForestPref, SwampPref, WestlandPref, CemetryPref, TownPref, DCastlePref;
  engine::ObjectRef Enemy;  // shown on the right: the last enemy or silent unit added
  engine::ObjectRef Hero;   // shown on the left: the last hero added
  engine::TemplateRef SilentEnemyPref, SilentHeroPref;
  engine::TemplateRef WarPref, RogPref, MonkPref, KnighrPref, ArchPref, RangPref, SnipPref, GrenPref, ThugPref,
      BersPref, PalPref, GoonPref, CastPref, PriesPref, WarlPref, ShamPref;
  engine::TemplateRef FSkelPref, SSkelPref, CSkelPref, WSkelPref, KSkelPref, DogPref, DragonflyPref, DragonflyredPref,
      ManflyPref, LizardPref, GargulePref, DGoblinPref, SGoblinPref, JesterPref, DarkKnightPref, PigmyPref, PugePref,
      RockgolemPref, SlenderPref, SlimePref, BalistaPref, CentaurPref, SpiderPref, SprigganPref, TrollPref, WargPref,
      WerewolfPref, EntPref, GhostPref, GhostSmallPref, WitchPref, LeshiyPref, ManticorePref, LichPref, WahaknightPref,
      NecromantPref;

  // Sets the entry positions, then binds the 64 buttons in table order. A missing button ends the
  // binding there: it and every later one stay without a handler.
  void start() override;
  // The read-outs "leftStat" (Hero) and "rightStat" (Enemy): "HP: <health>\nDM: <base power>".
  void update() override;

  void ClearLevel();  // destroys "obj0" .. "obj<num>"; num goes on from where it was
  void ExitLevel();   // loads a fresh arena

  // One row of each button table, in binding order.
  struct LevelButton {
    const char* button;   // "lev1But"
    const char* handler;  // "Create1Level"
    const char* field;    // "ForestPref"
    engine::TemplateRef badTest::*pref;
    const char* music;  // "Sounds/levels/Forest"
  };
  struct UnitButton {
    const char* button;   // "WarriorBut"
    const char* handler;  // "CreateWarrior"
    engine::TemplateRef badTest::*pref;
    engine::ObjectRef badTest::*keptIn;  // &badTest::Hero or &badTest::Enemy
  };
  static std::span<const LevelButton> levelButtons();
  static std::span<const UnitButton> unitButtons();

  // The handlers behind the tables.
  void createLevel(const LevelButton& b);
  void createUnit(const UnitButton& b);
};
