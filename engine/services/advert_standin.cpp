/*
 * Plays a pretend advert as a timed panel and turns its course into queued reports on the Advert
 * module. A show is either refused at once or sets a real-time deadline and opens the panel;
 * pointerPhase then refreshes the countdown each frame until the deadline passes, the close button
 * is tapped or the panel is gone. Those endings all go through close, and up_ marks the time
 * between an accepted show and its end.
 */
#include "engine/services/advert_standin.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/ui.h"

namespace engine {

void DesktopAdvert::readSettings() {
  // Set before anything can return early, so missing or malformed settings are read, and warned
  // about, only once; the defaults then stay in force.
  haveSettings_ = true;
  const nlohmann::json& all = engine_.settings();
  if (!all.is_object() || !all.contains("advert")) return;
  const nlohmann::json& s = all["advert"];
  auto warn = [&](const std::string& what) { engine_.log(LogLevel::warning, "settings \"advert\": " + what); };
  if (!s.is_object()) {
    warn("expected an object; using the defaults");
    return;
  }
  if (s.contains("standIn")) {
    const nlohmann::json& v = s["standIn"];
    if (v == "online") settings_.online = true;
    else if (v == "offline") settings_.online = false;
    else warn("\"standIn\" must be \"online\" or \"offline\"; staying online");
  }
  if (s.contains("seconds")) {
    const nlohmann::json& v = s["seconds"];
    // The cap of one day keeps the product well inside int64: 2.5 gives 2500000 microseconds, and
    // 1e300 gives 86400000000. Zero is accepted and ends the advert at the next pointerPhase.
    if (v.is_number() && v.get<double>() >= 0)
      settings_.micros = std::llround(std::min(v.get<double>(), 86400.0) * 1e6);
    else warn("\"seconds\" must be a number >= 0; using 5");
  }
  if (s.contains("placements")) {
    const nlohmann::json& v = s["placements"];
    // All or nothing: one entry that is not a string keeps the default list. An empty list passes,
    // and then no placement is reported ready.
    if (v.is_array() && std::all_of(v.begin(), v.end(), [](const nlohmann::json& p) { return p.is_string(); })) {
      settings_.placements.clear();
      for (auto& p : v) settings_.placements.push_back(p.get<std::string>());
    } else {
      warn("\"placements\" must be a list of names; using [\"rewardedVideo\"]");
    }
  }
}

const DesktopAdvert::Settings& DesktopAdvert::settings() {
  if (!haveSettings_) readSettings();
  return settings_;
}

void DesktopAdvert::initialise(const std::string&, bool) {
  initialised_ = true;
  if (!settings().online) {
    advert().reportError("offline");
    return;
  }
  for (const std::string& p : settings().placements) advert().reportReady(p);
}

void DesktopAdvert::show(const std::string& placement) {
  // The first reason that applies wins, so a show before initialise says "not initialised" even
  // when the settings say offline. A refused show still reports a finish, which keeps the rule of
  // one finish per show.
  const char* refusal = !initialised_ ? "not initialised" : !settings().online ? "offline" : up_ ? "busy" : nullptr;
  if (refusal) {
    advert().reportError(refusal);
    advert().reportFinish(placement, AdvertResult::failed);
    return;
  }
  const auto& ps = settings().placements;
  if (std::find(ps.begin(), ps.end(), placement) == ps.end())
    engine_.log(LogLevel::warning, "advert: placement \"" + placement + "\" is not in the settings; showing it anyway");
  up_ = true;
  placement_ = placement;
  // Must be set before openPanel, which draws the first countdown from it.
  deadline_ = engine_.realMicros() + settings().micros;
  advert().reportStart(placement);
  openPanel();
}

namespace {
GameObject& rectChild(Engine& e, const std::string& name, ObjectRef parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 pos, Vec2 size) {
  GameObject& o = e.createObject(name, parent).get();
  o.transform().makeRect();
  RectData& r = o.transform().rect();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.pivot = pivot;
  o.transform().setSizeDelta(size);
  o.transform().setAnchoredPosition(pos);
  return o;
}
}  // namespace

void DesktopAdvert::openPanel() {
  if (!root_) {
    // Built once and kept: scene loads never take the panel away mid-advert.
    root_ = engine_.createObject("__advert");
    engine_.keepAcrossLoads(root_);
    root_->addComponent<Canvas>().sortOrder = kCanvasOrder;

    GameObject& panel = rectChild(engine_, "__advertPanel", root_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& shade = panel.addComponent<Image>();
    shade.color = {0.05f, 0.05f, 0.08f, 0.92f};  // a raycast target without a button: swallows taps

    GameObject& text = rectChild(engine_, "__advertText", root_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& t = text.addComponent<Text>();
    t.fontSize = 40;
    t.color = {1, 1, 1, 1};
    text_ = t.ref<Text>();

    GameObject& close = rectChild(engine_, "__advertClose", root_, {1, 1}, {1, 1}, {1, 1}, {-16, -16}, {160, 64});
    close.addComponent<Image>().color = {0.9f, 0.9f, 0.9f, 1};
    close.addComponent<Button>().addListener([this] { this->close(AdvertResult::skipped); });
    GameObject& label =
        rectChild(engine_, "__advertCloseLabel", close.ref(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& lt = label.addComponent<Text>();
    lt.fontSize = 28;
    closeLabel_ = lt.ref<Text>();
  }
  // Looked up at every show: the player may have changed language since the last one.
  if (Text* lt = closeLabel_.tryGet()) lt->setText(advert().text("advertClose", "Close"));
  title_ = advert().text("advertTitle", "Advert");
  root_->setActive(true);
  updateCountdown();
}

void DesktopAdvert::updateCountdown() {
  Text* t = text_.tryGet();
  if (!t) return;
  const int64_t left = std::max<int64_t>(0, deadline_ - engine_.realMicros());
  // Rounds up to whole seconds, so 4200000 microseconds left shows 5, and 0 appears only once the
  // deadline is reached.
  t->setText(title_ + " " + std::to_string((left + 999999) / 1000000));
}

void DesktopAdvert::close(AdvertResult r) {
  // The button and pointerPhase can both get here for the same advert; clearing up_ on the first
  // call makes a later one return without a second finish.
  if (!up_) return;
  up_ = false;
  if (GameObject* g = root_.tryGet()) g->setActive(false);
  advert().reportFinish(placement_, r);
}

void DesktopAdvert::pointerPhase() {
  if (!up_) return;
  // Tested before the deadline, so a panel removed in the same frame the time runs out counts as
  // skipped, not finished.
  if (!root_ || root_->pendingDestroy()) {
    // Someone removed the panel: the advert ends as if closed.
    close(AdvertResult::skipped);
    return;
  }
  if (engine_.realMicros() >= deadline_) close(AdvertResult::finished);
  else updateCountdown();
}

}  // namespace engine
