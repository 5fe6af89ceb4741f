/*
 * Connects the menu to the advert service and turns a finished advert into coins. The account id
 * is read from the settings at construction, the creation step registers the listener and
 * initialises the service, and a request made later is answered through the listener calls. Only
 * the finished result pays, by one of three routes depending on which menu objects exist at that
 * moment.
 */
#include "menu/RewardedAds.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/engine.h"
#include "menu/MainShop.h"
#include "menu/MenuObjects.h"
#include "menu/StartMenu.h"
#include "progress/Progress.h"
#include "text/LocalizationManager.h"

RewardedAds::RewardedAds() : gameId(accountId()) {}

// Without a running engine the id is empty and no warning is logged, since there are no settings
// to blame.
std::string RewardedAds::accountId() {
  engine::Engine* e = engine::Engine::currentOrNull();
  if (!e) return {};
  const nlohmann::json& s = e->settings();
  const auto advert = s.find("advert");
  if (advert != s.end() && advert->is_object()) {
    const auto id = advert->find("gameId");
    if (id != advert->end() && id->is_string()) {
      const std::string text = id->get<std::string>();
      // The empty text is tested apart because all_of holds for an empty range; "12a4" fails at
      // the letter. The unsigned char parameter keeps isdigit defined for bytes above 127.
      if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return text;
    }
  }
  engine::log::warning(
      "settings \"advert\": \"gameId\" must be the account id in digits; the advert service gets none");
  return {};
}

void RewardedAds::start() {
  engine::Advert& service = engine::advert();
  // Registered before initialise, so reports made from then on find this listener.
  service.addListener(ref<RewardedAds>());
  // The stand-in's panel speaks the player's language.
  service.setTextSource([](const std::string& key) {
    // Reads the table directly: the usual lookup throws without an instance and gives the fallback
    // text for an unknown key, while here both cases give an empty string.
    const LocalizationManager* texts = LocalizationManager::instance.tryGet();
    if (!texts) return std::string();
    auto it = texts->localizedText.find(key);
    return it == texts->localizedText.end() ? std::string() : it->second;
  });
  service.initialise(gameId, testMode);
}

void RewardedAds::onSweep() {
  if (engine::Engine::currentOrNull())
    if (engine::Advert* service = engine::Engine::current().module<engine::Advert>())
      service->removeListener(ref<RewardedAds>());
}

void RewardedAds::showAds() {
  menu::event("ShowADS");
  engine::advert().show(myPlacementId);
}

void RewardedAds::onReady(const std::string& placement) {
  if (placement == myPlacementId) engine::log::info("ads ready");
}

void RewardedAds::onError(const std::string& message) { engine::log::warning("error: " + message); }

void RewardedAds::onStart(const std::string&) {}

void RewardedAds::onFinish(const std::string&, engine::AdvertResult result) {
  switch (result) {
    case engine::AdvertResult::failed:
      engine::log::warning("The ad did not finish due to an error.");
      // Offline, or nothing to show: the player hears of it where they asked.
      if (engine::ObjectRef shop = engine::find("ShopObj")) shop->require<MainShop>().advertFailed();
      break;
    case engine::AdvertResult::skipped: break;
    case engine::AdvertResult::finished:
      if (engine::ObjectRef shop = engine::find("ShopObj")) {
        // The amount is a cost, so -200 adds 200 coins; the shop passes it on to the same
        // checkCoins call as the next branch.
        shop->require<MainShop>().GiveMoney(-MainShop::kAdvertReward);
      } else if (engine::ObjectRef menuScript = engine::find("MainScript");
                 menuScript && menuScript->getComponent<StartMenu>()) {
        // The shop was closed while the advert ran: the reward is still the player's.
        if (engine::find("oggBuyCoins")) menu::play("oggBuyCoins");
        menuScript->require<StartMenu>().checkCoins(-MainShop::kAdvertReward);
      } else {
        // With neither shop nor start menu in the scene, the coins go straight into the progress,
        // here with a positive sign.
        progress::addCoins(MainShop::kAdvertReward);
      }
      break;
  }
}

static engine::AutoRegister reg("menu/RewardedAds", [](engine::Registry& r) {
  r.component<RewardedAds>("RewardedAds").handler("showAds", &RewardedAds::showAds);
  r.needText("advertClose").needText("advertTitle");
});
