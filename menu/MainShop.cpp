#include "menu/MainShop.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/ui/ui.h"
#include "menu/MenuObjects.h"
#include "menu/RewardedAds.h"
#include "menu/SkillsMenu.h"
#include "menu/StartMenu.h"

void MainShop::start() {
  gameObject().setName("ShopObj");
  engine::Ref<MainShop> self = ref<MainShop>();
  menu::needOf<engine::Button>("BuySmall").addListener(self, [self] { self->showAds(); });
  menu::needOf<engine::Button>("CloseShop").addListener(self, [self] { self->Back(); });
  menu::setText("SmallBag/Cost", menu::text("adsName"));
  menu::setText("BuySmall/Text", menu::text("adsBut"));
  menu::setText("NameShop", menu::text("shop"));
  if (StartMenu::ratio == 1) menu::needOf<engine::Image>("BuySmall").pixelsPerUnitMultiplier = 2;
}

void MainShop::showAds() {
  menu::setText(menu::childOf(gameObject(), "AdsFailText"), "");
  menu::needOf<RewardedAds>("MainScript").showAds();
}

void MainShop::advertFailed() { menu::setText(menu::childOf(gameObject(), "AdsFailText"), menu::text("adsFailed")); }

void MainShop::GiveMoney(int32_t cost) {
  menu::play("oggBuyCoins");
  menu::needOf<StartMenu>("MainScript").checkCoins(cost);
}

void MainShop::Back() {
  menu::play("oggButtonPush");
  engine::Transform& coins = menu::need("CoinsPanelMain").transform();
  // The buy panel that opened the shop fills itself again from the coins now held, and keeps the
  // coin display's button opening the shop for it.
  if (engine::ObjectRef hero = engine::find("buyHiro")) {
    engine::broadcast(menu::need("WarriorClassPanel").ref(), "BuyPanelHiro", sendNum);
    coins.setParent(hero, false);
  } else if (engine::ObjectRef skill = engine::find("buySkill")) {
    engine::broadcast(menu::need("WarriorClassPanel").ref(), "takeArg", engine::ValueList{sendNum, sendCost});
    coins.setParent(skill, false);
  } else {
    // The shop leaves the canvas first: it is removed only at the end of the frame, and counted
    // among the canvas's children it would take the coin panel's place before the last one.
    transform().setParent({}, false);
    coins.setParent(menu::need("Canvas").ref(), false);
    coins.setSiblingIndex(coins.siblingIndex() - 1);
    menu::needOf<SkillsMenu>("WarriorClassPanel").shopBut();
    engine::destroy(object());
  }
}

static engine::AutoRegister reg("menu/MainShop", [](engine::Registry& r) {
  r.component<MainShop>("MainShop")
      .field("sendCost", &MainShop::sendCost)
      .field("sendNum", &MainShop::sendNum)
      .handler("num", &MainShop::num)
      .handler("cost", &MainShop::cost)
      .handler("showAds", &MainShop::showAds)
      .handler("GiveMoney", &MainShop::GiveMoney)
      .handler("Back", &MainShop::Back);
  for (const char* key : {"adsName", "adsBut", "shop", "adsFailed"}) r.needText(key);
});
