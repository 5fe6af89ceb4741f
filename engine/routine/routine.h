#pragma once
// Timed routines: C++20 coroutines written as member functions of components.
//   engine::Routine MyComp::blink() { for (;;) { flip(); co_await engine::wait(0.5f); } }
// They start lazily; the engine runs the first step inside the start call.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/scene/handle.h"

namespace engine {

enum class WaitKind { nextFrame, scaled, real };

struct WaitSpec {
  WaitKind kind = WaitKind::nextFrame;
  int64_t micros = 0;
};

namespace detail {
Ref<Component> definerOf(const Component& c);
}

class Routine {
 public:
  struct promise_type {
    Ref<Component> definer;
    WaitSpec wait;
    std::exception_ptr error;

    promise_type() = default;
    // Member-function coroutines: remember the defining component, so a routine
    // never outlives the object whose `this` it uses.
    template <class Self, class... Args>
    requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
    explicit promise_type(Self& self, Args&&...) : definer(detail::definerOf(self)) {}

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  explicit operator bool() const { return bool(h_); }
  Handle handle() const { return h_; }
  Handle release() { return std::exchange(h_, {}); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct WaitAwaiter {
  WaitSpec spec;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = spec; }
  void await_resume() const noexcept {}
};

// Scaled seconds (frozen at time scale 0). d <= 0 or NaN acts as nextFrame().
WaitAwaiter wait(float seconds);
// Real seconds: runs while paused.
WaitAwaiter waitReal(float seconds);
WaitAwaiter nextFrame();

// A weak handle to a running routine.
class RoutineRef {
 public:
  RoutineRef() = default;
  explicit RoutineRef(uint64_t serial) : serial_(serial) {}
  uint64_t serial() const { return serial_; }
  explicit operator bool() const { return serial_ != 0; }
  bool running() const;

 private:
  uint64_t serial_ = 0;
};

}  // namespace engine
