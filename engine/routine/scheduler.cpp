/*
 * Keeps started routines in states_ and drives them through step(), the one place that resumes a
 * coroutine. start() runs the first step at once; resumeDue() then walks the list on each call and
 * steps those whose wait is over. The stop and end methods just set a flag, so a routine may stop
 * itself or its neighbours in the middle of a step, and collect() later frees the flagged and
 * finished ones. Appending with growing serials keeps states_ sorted, which the lookup by serial
 * relies on.
 */
#include "engine/routine/scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/engine.h"
#include "engine/services/numbers.h"

namespace engine {

namespace {
WaitAwaiter makeWait(WaitKind k, float s) {
  if (!(s > 0)) {
    // 0 is the usual "next frame"; a negative or NaN length is a data slip worth a warning.
    if (!(s == 0))
      if (Engine* e = Engine::currentOrNull())
        e->log(LogLevel::warning,
               std::string(k == WaitKind::real ? "waitReal(" : "wait(") + toText(s) + ") acts as the next frame");
    return WaitAwaiter{{WaitKind::nextFrame, 0}};
  }
  // An endless (or absurdly long) wait never ends, instead of overflowing the conversion.
  const double us = double(s) * 1e6;
  constexpr int64_t kNever = std::numeric_limits<int64_t>::max() / 4;
  // wait(0.5f) becomes 500000 microseconds; an infinite length passes the test above and is capped
  // at kNever.
  return WaitAwaiter{{k, us >= double(kNever) ? kNever : std::llround(us)}};
}
}  // namespace

WaitAwaiter wait(float seconds) { return makeWait(WaitKind::scaled, seconds); }
WaitAwaiter waitReal(float seconds) { return makeWait(WaitKind::real, seconds); }
WaitAwaiter nextFrame() { return WaitAwaiter{{WaitKind::nextFrame, 0}}; }

bool RoutineRef::running() const {
  Engine* e = Engine::currentOrNull();
  return e && serial_ && e->routines().running(serial_);
}

namespace detail {
Ref<Component> definerOf(const Component& c) { return c.ref<Component>(); }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  // Frames are destroyed with their Routine owners.
  states_.clear();
}

RoutineScheduler::State* RoutineScheduler::findState(uint64_t serial) const {
  auto it = std::lower_bound(states_.begin(), states_.end(), serial,
                             [](const std::unique_ptr<State>& s, uint64_t v) { return s->serial < v; });
  return it != states_.end() && (*it)->serial == serial ? it->get() : nullptr;
}

bool RoutineScheduler::running(uint64_t serial) const {
  State* s = findState(serial);
  return s && !s->stopped && !s->done;
}

RoutineRef RoutineScheduler::start(Component& host, Routine r, const std::string& name) {
  if (!r) return {};
  if (!host.gameObject().activeInHierarchy()) {
    engine_.log(LogLevel::error,
                "cannot start routine \"" + name + "\": object \"" + host.gameObject().name() + "\" is inactive");
    return {};
  }
  auto st = std::make_unique<State>();
  st->serial = nextSerial_++;
  st->routine = std::move(r);
  st->host = host.ref<Component>();
  st->definer = st->routine.handle().promise().definer;
  // Tells a routine that had no definer from one whose definer is gone, since tryGet() alone would
  // not separate the two.
  st->hasDefiner = st->definer.serial() != 0;
  st->name = name;
  st->byName = !name.empty();
  State& s = *st;
  // Stored before the first step so that code in that step can already find the routine by serial
  // or name. The State sits on the heap, so s stays valid when a nested start() makes states_
  // reallocate.
  states_.push_back(std::move(st));
  step(s);
  return RoutineRef(s.serial);
}

void RoutineScheduler::step(State& s) {
  auto h = s.routine.handle();
  s.runningNow = true;
  ++depth_;
  h.promise().error = nullptr;
  h.resume();
  --depth_;
  s.runningNow = false;
  // The next wait counts from this suspension, not from when the last one fell due. With a frame
  // every 0.2 s, wait(0.5f) begun at 0 resumes at 0.6, and a second one at 1.2 rather than 1.0.
  s.suspendFrame = engine_.frameNumber();
  s.startS = engine_.scaledTicks();
  s.startR = engine_.realTicks();
  s.wait = h.promise().wait;
  // final_suspend keeps the frame alive, so the promise can still be read after the routine has
  // ended. The host may have gone during the step, hence the "?" names.
  if (auto err = h.promise().error) {
    s.done = true;
    Component* hc = s.host.tryGet();
    std::string what, kind = "exception";
    try {
      std::rethrow_exception(err);
    } catch (const Failure& f) {
      kind = f.kind();
      what = f.what();
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "unknown exception";
    }
    std::string cls = hc ? hc->className() : std::string("?");
    std::string obj = hc ? hc->gameObject().name() : std::string("?");
    engine_.failure("failure in routine step " + cls + "." + (s.name.empty() ? std::string("<routine>") : s.name) +
                    " on \"" + obj + "\": " + kind + ": " + what);
  } else if (h.done()) {
    s.done = true;
  }
}

bool RoutineScheduler::hostAlive(const State& s) const {
  Component* h = s.host.tryGet();
  if (!h || h->gameObject().sweeping() || !h->gameObject().activeInHierarchy()) return false;
  if (s.hasDefiner && !s.definer.tryGet()) return false;
  return true;
}

void RoutineScheduler::resumeDue() {
  // Routines started during this phase wait for the next frame.
  const std::size_t n = states_.size();
  const uint64_t frame = engine_.frameNumber();
  for (std::size_t i = 0; i < n && i < states_.size(); ++i) {
    State& s = *states_[i];
    // A routine that took a step in frame 10 is skipped for the rest of frame 10 and can run again
    // from 11. Resuming a coroutine that is already running is undefined behaviour, which
    // runningNow prevents.
    if (s.stopped || s.done || s.runningNow || s.suspendFrame >= frame) continue;
    bool due = false;
    switch (s.wait.kind) {
      case WaitKind::nextFrame: due = true; break;
      case WaitKind::scaled: due = engine_.scaledTicks() - s.startS >= s.wait.micros * Engine::kTicksPerMicro; break;
      case WaitKind::real: due = engine_.realTicks() - s.startR >= s.wait.micros * Engine::kTicksPerMicro; break;
    }
    if (!due) continue;  // waiting costs a compare; the sweep, deactivation and unloads end routines themselves
    if (!hostAlive(s)) {
      s.stopped = true;
      continue;
    }
    step(s);
  }
}

void RoutineScheduler::stopByName(const Component& host, const std::string& name) {
  // Routines started with an empty name have byName false, so an empty name stops nothing. Several
  // routines of the same name on this host end together.
  for (auto& s : states_)
    if (s->byName && s->name == name && s->host.serial() == host.serial() && s->host.tryGet() == &host)
      s->stopped = true;
}

void RoutineScheduler::stop(RoutineRef r) {
  if (State* s = findState(r.serial())) s->stopped = true;
}

void RoutineScheduler::stopAllOn(const Component& host) {
  for (auto& s : states_)
    if (s->host.serial() == host.serial() && s->host.tryGet() == &host) s->stopped = true;
}

void RoutineScheduler::endSweeping() {
  for (auto& s : states_) {
    if (s->stopped || s->done) continue;
    // A Ref that is already null does not count here; hostAlive() stops such a routine when its
    // wait is over.
    Component* h = s->host.tryGet();
    Component* d = s->hasDefiner ? s->definer.tryGet() : nullptr;
    if ((h && h->gameObject().sweeping()) || (d && d->gameObject().sweeping())) s->stopped = true;
  }
}

void RoutineScheduler::endHostedOn(const GameObject& o) {
  for (auto& s : states_) {
    Component* h = s->host.tryGet();
    if (h && &h->gameObject() == &o) s->stopped = true;
  }
}

void RoutineScheduler::endAll(bool keepKept) {
  for (auto& s : states_) {
    Component* h = s->host.tryGet();
    if (keepKept && h && h->gameObject().kept()) {
      // A kept host is not enough: a routine runs on its definer's `this`, so it also ends when
      // the definer is gone or not kept.
      Component* d = s->hasDefiner ? s->definer.tryGet() : nullptr;
      if (!s->hasDefiner || (d && d->gameObject().kept())) continue;
    }
    s->stopped = true;
  }
}

void RoutineScheduler::collect() {
  // A positive depth means a step is still in progress further up the call stack. Erasing now
  // could destroy a State its caller still uses, such as the one start() reads after step().
  if (depth_ > 0) return;
  states_.erase(
      std::remove_if(states_.begin(), states_.end(),
                     [](const std::unique_ptr<State>& s) { return (s->stopped || s->done) && !s->runningNow; }),
      states_.end());
}

std::size_t RoutineScheduler::liveCount() const {
  return std::count_if(states_.begin(), states_.end(), [](auto& s) { return !s->stopped && !s->done; });
}

}  // namespace engine
