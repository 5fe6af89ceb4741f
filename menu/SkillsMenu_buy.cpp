// The buy panels' shared frame (made, refilled, closed), the hero buy panel with buying and
// picking sub-types, and the hand-off to the shop.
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

namespace {

StartMenu& startMenu() { return menu::needOf<StartMenu>("MainScript"); }

}  // namespace

// ---- the buy panel ---------------------------------------------------------------------------------

bool SkillsMenu::buyPanelOpen() const { return BuyPanel && !BuyPanel->pendingDestroy(); }

engine::GameObject* SkillsMenu::panelPartIfAny(const std::string& name) const {
  if (!buyPanelOpen()) throw engine::MissingReference("no open buy panel to find \"" + name + "\" in");
  return menu::findIn(*BuyPanel, name);
}

engine::GameObject& SkillsMenu::panelPart(const std::string& name) const {
  engine::GameObject* o = panelPartIfAny(name);
  if (!o)
    throw engine::MissingReference("no active object \"" + name + "\" in the buy panel \"" + BuyPanel->name() + "\"");
  return *o;
}

bool SkillsMenu::buyPanelOf(const char* kind) {
  if (buyPanelOpen() && BuyPanel->name() == kind) {
    // The shop is closing over this panel, which fills itself again.
    if (ShopPanel) engine::destroy(ShopPanel);
    return false;
  }
  if (buyPanelOpen()) {
    // A panel of the other kind is not filled with this one's content: the shop would then return
    // to the wrong panel with the wrong numbers. It goes, and so does a shop open over it.
    if (ShopPanel) engine::destroy(ShopPanel);
    engine::destroy(BuyPanel);
  }
  BuyPanel = engine::create(BuyPanelPref, menu::need("Canvas").ref());
  engine::Transform& t = BuyPanel->transform();
  // Behind the last two children of the canvas: the coin panel and the heroes overview.
  t.setSiblingIndex(t.siblingIndex() - 2);
  BuyPanel->setName(kind);
  auto& text = panelPart("BuyText").require<engine::Text>();
  if (StartMenu::ratio == 1) {
    text.fontSize = 40;
    panelPart("BuyButton").require<engine::Image>().pixelsPerUnitMultiplier = 2;
  } else {
    text.fontSize = 55;
  }
  engine::Ref<SkillsMenu> self = ref<SkillsMenu>();
  panelPart("BackButton").require<engine::Button>().addListener(self, [self] { self->DestrBuyPanel(); });
  return true;
}

void SkillsMenu::DestrBuyPanel() {
  engine::Transform& coins = menu::need("CoinsPanelMain").transform();
  coins.setParent(menu::need("Canvas").ref(), false);
  coins.setSiblingIndex(coins.siblingIndex() - 1);
  shopBut();
  engine::destroy(BuyPanel);
}

void SkillsMenu::oneLevelShown(const char* gone, const char* kept) {
  // Either group may be gone already: an earlier fill of the same panel removed it.
  if (engine::GameObject* o = panelPartIfAny(gone)) engine::destroy(o->ref());
  if (engine::GameObject* o = panelPartIfAny("ArrIcon")) engine::destroy(o->ref());
  if (engine::GameObject* o = panelPartIfAny(kept)) {
    o->transform().setAnchorMin({0.39f, 0.58f});
    o->transform().setAnchorMax({0.61f, 0.85f});
  }
}

void SkillsMenu::Skill1() { oneLevelShown("BuyIcon1Cont", "BuyIcon2Cont"); }

// ---- the hero buy panel ----------------------------------------------------------------------------

void SkillsMenu::BuyPanelHiro(int32_t h) {
  menu::play("oggButtonPush");
  if (buyPanelOf("buyHiro")) {
    Skill1();
    engine::destroy(panelPart("BuyRamka2").ref());
  }
  menu::setText(panelPart("Cost"), engine::toText(HeroCost));
  auto& buy = panelPart("BuyButton").require<engine::Button>();
  auto& caption = panelPart("BuyButtonText").require<engine::Text>();
  buy.removeAllListeners();
  caption.setText(menu::text("buy"));

  engine::Ref<SkillsMenu> self = ref<SkillsMenu>();
  if (h >= 1 && h <= 12) {
    const SubType& st = subTypes()[std::size_t(h - 1)];
    menu::event(std::string("Show") + st.name + "BuyPanel");
    buy.addListener(self, [self, h] { self->buyHero(h); });
    menu::setSprite(panelPart("BuyIcon2"), std::string("UI/Icons/icons_Heroes_") + st.name);
    menu::setText(panelPart("BuyText"), menu::text(typeKey(st.name) + "Disc"));
  }
  if (progress::Coins < HeroCost) {
    buy.removeAllListeners();
    buy.addListener(self, [self, h] { self->Shop(h, 0); });
    caption.setText(menu::text("shop"));
  }
  menu::need("CoinsPanelMain").transform().setParent(BuyPanel, false);
  auto& coins = menu::needOf<engine::Button>("CoinsBac");
  coins.removeAllListeners();
  coins.addListener(self, [self, h] { self->Shop(h, 0); });
}

void SkillsMenu::buyHero(int32_t h) {
  if (h < 1 || h > 12) return;
  const SubType& st = subTypes()[std::size_t(h - 1)];
  menu::event(std::string("BuyHero") + st.name);
  menu::play("oggSaleCoins");
  DestrBuyPanel();
  // The price and the bought flag are written in this one click, so the store's frame commit
  // saves both or, should it fail, neither.
  startMenu().checkCoins(HeroCost);
  progress::save(boughtFlags()[std::size_t(h - 1)], 1);
  pickHero(h);
  auto& pick = menu::needOf<engine::Button>(std::string(columnName(st.column)) + "/Pick");
  pick.removeAllListeners();
  engine::Ref<SkillsMenu> self = ref<SkillsMenu>();
  pick.addListener(self, [self, h] { self->pickHero(h); });
}

void SkillsMenu::pickHero(int32_t h) {
  if (h < 1 || h > 12) return;
  menu::play("oggButtonPush");
  const SubType& st = subTypes()[std::size_t(h - 1)];
  for (const SubType& other : subTypes())
    if (other.classNum == st.classNum) other.picked() = &other == &st ? 1 : 0;
  savePick();
}

void SkillsMenu::savePick() {
  progress::savePicks();
  if (showPanelNum < 1 || showPanelNum > 4) return;
  const SubType* picked = nullptr;
  for (int32_t j = 0; j < 3 && !picked; ++j) {
    const SubType& st = subTypes()[std::size_t(3 * (showPanelNum - 1) + j)];
    if (st.picked() == 1) picked = &st;
  }
  if (!picked) return;
  for (int32_t j = 0; j < 3; ++j) {
    const SubType& st = subTypes()[std::size_t(3 * (showPanelNum - 1) + j)];
    const std::string pick = std::string(columnName(st.column)) + "/Pick";
    if (&st == picked) menu::setSprite(pick, "Skills/UI/pickedBut");
    else if (st.bought() == 1) menu::setSprite(pick, "Skills/UI/pickBut");
  }
}

// ---- the shop --------------------------------------------------------------------------------------

void SkillsMenu::Shop(int32_t num, int32_t cost) {
  menu::event("ShowShopMenu");
  menu::play("oggButtonPush");
  ShopPanel = engine::create(ShopPanelPref, menu::need("Canvas").ref());
  engine::broadcast(ShopPanel, "num", num);
  engine::broadcast(ShopPanel, "cost", cost);
  // While the shop is open the coin display does nothing.
  menu::needOf<engine::Button>("CoinsBac").removeAllListeners();
  menu::need("CoinsPanelMain").transform().setParent(ShopPanel, false);
}

void SkillsMenu::shopBut() {
  auto& coins = menu::needOf<engine::Button>("CoinsBac");
  coins.removeAllListeners();
  engine::Ref<SkillsMenu> self = ref<SkillsMenu>();
  coins.addListener(self, [self] { self->Shop(0, 0); });
}

static engine::AutoRegister reg("menu/SkillsMenu_buy", [](engine::Registry& r) {
  for (const char* key : {"buy", "shop"}) r.needText(key);
  for (const SkillsMenu::SubType& st : SkillsMenu::subTypes()) r.needText(SkillsMenu::typeKey(st.name) + "Disc");
});
