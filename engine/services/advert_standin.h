#pragma once
// The desktop stand-in for a rewarded-advert network. Settings "advert":
// {"standIn": "online" | "offline", "seconds": 5, "placements": ["rewardedVideo"]}.
// An advert is a modal panel on the engine's own top canvas that finishes after `seconds`
// of real time, or is skipped when its close button is tapped first.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/services/advert.h"

namespace engine {

class Text;

class DesktopAdvert : public AdvertBackend {
 public:
  static constexpr int kCanvasOrder = 1000000;  // above any game canvas

  explicit DesktopAdvert(Engine& e) : engine_(e) {}
  void initialise(const std::string& id, bool testMode) override;
  void show(const std::string& placement) override;
  void pointerPhase() override;
  bool showing() const { return up_; }

  struct Settings {
    bool online = true;
    int64_t micros = 5000000;
    std::vector<std::string> placements{"rewardedVideo"};
  };
  const Settings& settings();

 private:
  void readSettings();
  void openPanel();
  void close(AdvertResult r);
  void updateCountdown();

  Engine& engine_;
  Settings settings_;
  bool haveSettings_ = false;
  bool initialised_ = false;
  bool up_ = false;
  std::string placement_;
  int64_t deadline_ = 0;
  ObjectRef root_;
  Ref<Text> text_;
  Ref<Text> closeLabel_;
  std::string title_;  // the countdown's word, in the player's language
};

}  // namespace engine
