#pragma once
// Rewarded adverts. Game components implement AdvertListener and register with Advert;
// reports are queued and reach listeners in phase 2 of a later frame; a finish with no listener
// waits for the next one to register. A backend shows the
// adverts: the desktop stand-in at run time, a recording fake in tests (advert_fake.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/module.h"

namespace engine {

class Engine;
class Registry;
class Advert;

enum class AdvertResult { failed, skipped, finished };
const char* resultName(AdvertResult r);

// A mix-in for a Component.
class AdvertListener {
 public:
  virtual ~AdvertListener() = default;
  virtual void onReady(const std::string& placement) = 0;
  virtual void onError(const std::string& message) = 0;
  virtual void onStart(const std::string& placement) = 0;
  virtual void onFinish(const std::string& placement, AdvertResult result) = 0;
};

class AdvertBackend {
 public:
  virtual ~AdvertBackend() = default;
  virtual void initialise(const std::string& id, bool testMode) = 0;  // called at most once
  virtual void show(const std::string& placement) = 0;
  virtual void pointerPhase() {}  // each frame after clicks

 protected:
  Advert& advert() const { return *advert_; }

 private:
  friend class Advert;
  Advert* advert_ = nullptr;
};

class Advert : public EngineModule {
 public:
  using BackendFactory = std::function<std::unique_ptr<AdvertBackend>(Engine&)>;

  explicit Advert(Engine& e);
  ~Advert() override;

  void initialise(std::string id, bool testMode);  // a second call does nothing
  void show(std::string placement);                // every show gets exactly one finish
  void addListener(Ref<Component> listener);       // held weakly; registering twice counts once
  void removeListener(Ref<Component> listener);
  bool initialised() const { return initialised_; }
  std::size_t listenerCount() const;  // live ones

  // What backends call; never delivered inside the call.
  void reportReady(std::string placement);
  void reportError(std::string message);
  void reportStart(std::string placement);
  void reportFinish(std::string placement, AdvertResult result);

  AdvertBackend& backend() { return *backend_; }

  // Where a backend's own words come from: the game's text table, so the stand-in speaks the
  // player's language. A key the source has no text for (an empty result), or no source, gives
  // the fallback.
  using TextSource = std::function<std::string(const std::string& key)>;
  void setTextSource(TextSource f) { texts_ = std::move(f); }
  std::string text(const std::string& key, const std::string& fallback) const;

  // Engines built after this call take their backend from f; an empty f means the stand-in.
  // Returns the previous factory.
  static BackendFactory setBackendFactory(BackendFactory f);

  void pointerPhase() override;
  void reportPhase() override;

 private:
  struct Report {
    enum Kind { ready, error, start, finish } kind;
    std::string text;
    AdvertResult result;
    uint64_t frame;  // queued during this frame; delivered in a later one
  };
  void queue(Report::Kind k, std::string text, AdvertResult r = AdvertResult::failed);
  void pruneListeners();

  Engine& engine_;
  std::unique_ptr<AdvertBackend> backend_;
  std::vector<Ref<Component>> listeners_;
  std::vector<Report> queue_;
  bool initialised_ = false;
  TextSource texts_;
};

// The running engine's advert module.
Advert& advert();

void registerAdvert(Registry& r);
void addAdvertModule(Engine& e);

}  // namespace engine
