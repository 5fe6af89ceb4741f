/*
 * Passes advert requests to a replaceable backend and brings its reports back to listening
 * components. Reports are not delivered when they arrive: they are queued with the frame number
 * and handed out in the report phase of a later frame, so listeners run at a fixed point of the
 * frame. Listeners are held as weak references, so destroyed ones simply drop out.
 */
#include "engine/services/advert.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "engine/services/advert_standin.h"

namespace engine {

const char* resultName(AdvertResult r) {
  switch (r) {
    case AdvertResult::failed: return "failed";
    case AdvertResult::skipped: return "skipped";
    case AdvertResult::finished: return "finished";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

namespace {
Advert::BackendFactory& factory() {
  static Advert::BackendFactory f;
  return f;
}
}  // namespace

// Affects only Adverts constructed afterwards. The old factory is returned so that the caller can
// put it back.
Advert::BackendFactory Advert::setBackendFactory(BackendFactory f) {
  BackendFactory old = std::move(factory());
  factory() = std::move(f);
  return old;
}

Advert::Advert(Engine& e) : engine_(e) {
  if (factory()) backend_ = factory()(e);
  // Covers both no factory and a factory that returned null, so backend_ is set from here on.
  if (!backend_) backend_ = std::make_unique<DesktopAdvert>(e);
  // Set after construction, so the backend's constructor cannot report through it yet.
  backend_->advert_ = this;
}

Advert::~Advert() = default;

void Advert::initialise(std::string id, bool testMode) {
  if (initialised_) return;
  // Set before the call, so a nested initialise does nothing; later ids are ignored.
  initialised_ = true;
  backend_->initialise(id, testMode);
}

void Advert::show(std::string placement) { backend_->show(placement); }

std::string Advert::text(const std::string& key, const std::string& fallback) const {
  std::string t = texts_ ? texts_(key) : std::string();
  return t.empty() ? fallback : t;
}

void Advert::pruneListeners() {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Ref<Component>& r) { return !r; }),
                   listeners_.end());
}

void Advert::addListener(Ref<Component> listener) {
  Component* c = listener.tryGet();
  if (!c) {
    engine_.log(LogLevel::warning, "advert: addListener with no component");
    return;
  }
  if (!dynamic_cast<AdvertListener*>(c)) {
    engine_.log(LogLevel::warning, "advert: " + c->className() + " is not an advert listener", listener.object());
    return;
  }
  pruneListeners();
  // Adding a listener twice keeps one entry, so it hears each report once.
  for (const Ref<Component>& r : listeners_)
    if (r == listener) return;
  listeners_.push_back(listener);
}

// References compare by what they resolve to, so a dead one equals none.
void Advert::removeListener(Ref<Component> listener) {
  pruneListeners();
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [&](const Ref<Component>& r) { return r == listener; }),
      listeners_.end());
}

std::size_t Advert::listenerCount() const {
  return std::size_t(
      std::count_if(listeners_.begin(), listeners_.end(), [](const Ref<Component>& r) { return bool(r); }));
}

void Advert::queue(Report::Kind k, std::string text, AdvertResult r) {
  queue_.push_back({k, std::move(text), r, engine_.frameNumber()});
}

void Advert::reportReady(std::string p) { queue(Report::ready, std::move(p)); }
void Advert::reportError(std::string m) { queue(Report::error, std::move(m)); }
void Advert::reportStart(std::string p) { queue(Report::start, std::move(p)); }
void Advert::reportFinish(std::string p, AdvertResult r) { queue(Report::finish, std::move(p), r); }

void Advert::pointerPhase() { backend_->pointerPhase(); }

// A report queued in frame 10 is due from frame 11 on; one from the current frame stays queued.
void Advert::reportPhase() {
  const uint64_t now = engine_.frameNumber();
  std::vector<Report> due, later;
  for (Report& r : queue_) (r.frame < now ? due : later).push_back(std::move(r));
  // From here on, reports raised by callbacks go to queue_, not into the list being walked.
  queue_.swap(later);
  if (due.empty()) return;
  pruneListeners();
  // Held finishes keep their old frame number, so they are due again at the next report phase.
  if (listeners_.empty()) {
    // A finish nobody hears (say, during a scene change) waits for the next listener: a reward
    // watched to its end is never lost. The other reports only matter to whoever listens now.
    for (Report& r : due)
      if (r.kind == Report::finish) queue_.push_back(std::move(r));
    return;
  }
  // Listeners may register, show or initialise from inside a report: that lands in the next round.
  const std::vector<Ref<Component>> snapshot = listeners_;
  for (const Report& rep : due)
    for (const Ref<Component>& ref : snapshot) {
      // Resolved again for each report, because an earlier callback may have destroyed the
      // component; a null passes through the cast and is skipped.
      Component* c = ref.tryGet();
      auto* l = dynamic_cast<AdvertListener*>(c);
      if (!l) continue;
      switch (rep.kind) {
        case Report::ready: engine_.guarded("advert report", c, "onReady", [&] { l->onReady(rep.text); }); break;
        case Report::error: engine_.guarded("advert report", c, "onError", [&] { l->onError(rep.text); }); break;
        case Report::start: engine_.guarded("advert report", c, "onStart", [&] { l->onStart(rep.text); }); break;
        case Report::finish:
          engine_.guarded("advert report", c, "onFinish", [&] { l->onFinish(rep.text, rep.result); });
          break;
      }
    }
}

Advert& advert() {
  Advert* a = Engine::current().module<Advert>();
  if (!a) throw MissingReference("no advert module");
  return *a;
}

void registerAdvert(Registry&) {}

void addAdvertModule(Engine& e) { e.addModule(std::make_unique<Advert>(e)); }

}  // namespace engine
