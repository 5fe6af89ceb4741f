#pragma once
// The rewarded advert on the menu's "MainScript": it registers with the advert service at every
// menu start and leaves it when its scene ends, so each advert watched to its end pays its 200
// coins once, through the open shop or, with none, straight into the coin total.
#include <string>

#include "engine/scene/component.h"
#include "engine/services/advert.h"

class RewardedAds : public engine::Component, public engine::AdvertListener {
 public:
  std::string gameId;                           // the game's account at the service: the setting "advert.gameId"
  std::string myPlacementId = "rewardedVideo";  // shown, and the only placement whose ready report is logged
  bool testMode = false;

  RewardedAds();
  void start() override;    // registers, then initialises the service
  void onSweep() override;  // withdraws: a listener of an ended scene must neither pay nor be called

  void showAds();

  void onReady(const std::string& placement) override;
  void onError(const std::string& message) override;
  void onStart(const std::string& placement) override;
  void onFinish(const std::string& placement, engine::AdvertResult result) override;

  // The account id from the settings; empty, with a warning naming the setting, when it is absent
  // or not a text of digits.
  static std::string accountId();
};
