// Timed routines: first steps, waits on both clocks, stopping and automatic ends.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/routine/scheduler.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

// Checks how routines run inside a simulated world: a coroutine started on a Runner goes to its
// first wait at once, and later frames resume it until it returns, throws or is stopped. The
// coroutines leave their traces in g_log, g_ticks or doneFrame, and the tests compare these with
// exact orders and frame counts. A test builds its World first, fetches runners from it, starts
// routines and then advances the frames by hand. The globals are shared between tests, so the
// fixture empties the log and the counts before each one.
std::vector<std::string> g_log;
std::map<int, int> g_ticks;  // steps by routine id
// Carries a reference from a case's start function to its act function, since those lambdas
// capture nothing. SetUp leaves it alone; the case that reads it assigns it first.
RoutineRef g_ref;

class Runner : public Component {
 public:
  // Stays 0 until waitOnce or repeat finishes. Routines are resumed in frame 1 or later, so 0 can
  // stand for "not finished".
  uint64_t doneFrame = 0;
  RoutineRef stopInUpdate;  // stopped in this component's next update
  std::function<void(Runner&)> onUpdate;

  void update() override {
    // The exchange empties the member before the stop, so one assignment causes one stop and later
    // updates skip this line.
    if (stopInUpdate) stopRoutine(std::exchange(stopInUpdate, RoutineRef()));
    if (onUpdate) onUpdate(*this);
  }

  Routine waitOnce(WaitKind kind, float s) {
    // Kinds other than scaled and real end up at nextFrame, where s is ignored.
    if (kind == WaitKind::scaled) {
      co_await wait(s);
    } else if (kind == WaitKind::real) {
      co_await waitReal(s);
    } else {
      co_await nextFrame();
    }
    doneFrame = Time::frame();
  }
  Routine repeat(int times, float s) {
    // The next wait is created in the same step that ended the last one, so it counts from the
    // frame of that resume.
    for (int i = 0; i < times; ++i) co_await wait(s);
    doneFrame = Time::frame();
  }
  Routine tick(int id) {
    for (;;) {
      // Counts before it waits, so the start itself gives 1 and n further frames give n + 1.
      ++g_ticks[id];
      co_await nextFrame();
    }
  }
  Routine a() {
    g_log.push_back("A1");
    // b runs up to its own wait inside this call, which puts B1 between A1 and A2. a was started
    // earlier, so a also resumes before b.
    startRoutine(b());
    g_log.push_back("A2");
    co_await nextFrame();
    g_log.push_back("A3");
  }
  Routine b() {
    g_log.push_back("B1");
    co_await nextFrame();
    g_log.push_back("B2");
  }
  Routine throwFirst() {
    g_log.push_back("T1");
    throw IndexOutOfRange("slot 1 is empty");
    // Not reached, but a co_ keyword in the body is what makes this a coroutine. Without it the
    // throw would leave the plain call throwFirst() instead of a routine step.
    co_return;
  }
  Routine throwLater() {
    g_log.push_back("L1");
    co_await nextFrame();
    throw std::runtime_error("late");
  }
  Routine stopsItself() {
    g_log.push_back("S1");
    co_await nextFrame();
    // This also ends the routine that is calling it. The running step still goes on to its next
    // co_await, so S2 is logged and S3 is not.
    stopAllRoutines();
    g_log.push_back("S2 finishes its step");
    co_await nextFrame();
    g_log.push_back("S3 never");
  }
  Routine logs(std::string tag) {
    for (;;) {
      g_log.push_back(tag);
      co_await nextFrame();
    }
  }
  void starter() {
    startRoutine("a");
    g_log.push_back("caller goes on");
    // throwFirst fails within its start call, yet the exception does not reach this method, so the
    // last line is still logged.
    startRoutine("throwFirst");
    g_log.push_back("caller goes on again");
  }
};

void registerAll(Registry& r) {
  // startRoutine and send look methods up by these strings. Methods left out here, such as repeat,
  // can still be started by passing the Routine object.
  r.component<Runner>("Runner")
      .handler("tick", &Runner::tick)
      .handler("a", &Runner::a)
      .handler("throwFirst", &Runner::throwFirst)
      .handler("starter", &Runner::starter);
}

testing::World::Options worldWith(const std::string& roots) { return testing::World::oneScene(roots, registerAll); }

const char* kTwo =
    R"([{"name": "X", "components": [{"type": "Runner"}]}, {"name": "Y", "components": [{"type": "Runner"}]}])";

// find matches active objects, so fetch a runner before its object is deactivated.
Runner& runner(const std::string& name) { return find(name)->require<Runner>(); }

class CoreRoutine : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_ticks.clear();
  }
};

// At 60 fps, counted from the frame the wait began.
TEST_F(CoreRoutine, WaitsOnBothClocks) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Used at x100, where 400 frames cover about 667 scaled seconds and the wait must still not end.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    WaitKind kind;
    float seconds, scale;
    int frames;  // 0: never (within 400 frames)
  } cases[] = {
      {"wait(0.5) at x1", WaitKind::scaled, 0.5f, 1, 30},
      {"wait(0.5) at x2", WaitKind::scaled, 0.5f, 2, 15},
      {"wait(0.5) at x0.5", WaitKind::scaled, 0.5f, 0.5f, 60},
      {"wait(0.5) at x0", WaitKind::scaled, 0.5f, 0, 0},
      {"waitReal(0.5) at x0", WaitKind::real, 0.5f, 0, 30},
      {"waitReal(0.5) at x3", WaitKind::real, 0.5f, 3, 30},
      {"wait(0.05)", WaitKind::scaled, 0.05f, 1, 3},
      {"wait(0.05) at x2", WaitKind::scaled, 0.05f, 2, 2},
      {"wait(0.05) at x3", WaitKind::scaled, 0.05f, 3, 1},
      {"wait(0)", WaitKind::scaled, 0, 1, 1},
      {"wait(-1)", WaitKind::scaled, -1, 1, 1},
      {"wait(NaN)", WaitKind::scaled, kNaN, 1, 1},
      {"wait(0) at x0", WaitKind::scaled, 0, 0, 1},
      {"wait(0.01), shorter than a frame", WaitKind::scaled, 0.01f, 1, 1},
      {"nextFrame", WaitKind::nextFrame, 0, 1, 1},
      {"wait(infinity)", WaitKind::scaled, kInf, 100, 0},
      {"waitReal(1e30)", WaitKind::real, 1e30f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::World w(worldWith(kTwo));
    w.frame();
    Time::setScale(c.scale);
    Runner& x = runner("X");
    // One frame has already run, so began is 1. wait(0.5) at x1 resumes in frame 31, and 31 - 1
    // gives the 30 in the table.
    uint64_t began = Time::frame();
    x.startRoutine(x.waitOnce(c.kind, c.seconds));
    w.frames(400);
    EXPECT_EQ(x.doneFrame ? int(x.doneFrame - began) : 0, c.frames);
    // Negative and NaN lengths are slips in data: they warn; 0 is the plain "next frame".
    std::vector<std::string> waitWarnings;
    for (auto& l : w.logs(LogLevel::warning))
      if (l.rfind("wait", 0) == 0) waitWarnings.push_back(l);
    // Written as !(>= 0) so that NaN, which fails that comparison, counts with the negatives. A
    // test for seconds < 0 would miss it.
    EXPECT_EQ(waitWarnings.size(), !(c.seconds >= 0) ? 1u : 0u);
  }
}

// Overshoot never carries over: each wait counts from the frame in which it began.
TEST_F(CoreRoutine, RepeatedWaitsAreExact) {
  struct Case {
    int times;
    float seconds, scale;
    int frames;
  } cases[] = {
      {1000, 0.05f, 1, 3000},                      // 3 frames each, exactly
      {1000, 0.05f, 3, 1000},                      // a frame at x3 is a whole 0.05 s, never a few ticks short
      {1000, 0.05f, 2, 2000}, {10, 0.02f, 1, 20},  // 2 frames each, never 12 in total
      {5, 0.0f, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.times) + " x wait(" + std::to_string(c.seconds) + ") at x" + std::to_string(c.scale));
    testing::World w(worldWith(kTwo));
    Time::setScale(c.scale);
    Runner& x = runner("X");
    // Started at frame 0, so the number of the finishing frame is also the count of frames used.
    x.startRoutine(x.repeat(c.times, c.seconds));
    // Stopping one frame short catches an early end, and the next frame catches a late one. A
    // frame at x1 is about 0.0167 s, so a wait of 0.02 s takes 2 and ten take 20; with overshoot
    // carried over, 0.2 s would be 12.
    w.frames(c.frames - 1);
    EXPECT_EQ(x.doneFrame, 0u);
    w.frame();
    EXPECT_EQ(x.doneFrame, uint64_t(c.frames));
  }
}

// The first step runs inside the start call; a routine started there reaches its first wait first.
TEST_F(CoreRoutine, FirstStepsAndFailures) {
  testing::World w(worldWith(kTwo));
  send(find("X"), "starter");
  EXPECT_EQ(g_log, (std::vector<std::string>{"A1", "B1", "A2", "caller goes on", "T1", "caller goes on again"}));
  ASSERT_EQ(w.failures().size(), 1u);
  EXPECT_EQ(w.failures()[0], "failure in routine step Runner.throwFirst on \"X\": IndexOutOfRange: slot 1 is empty");
  w.frame();
  EXPECT_EQ(g_log.back(), "B2");  // resumed in start order: A, then B
  EXPECT_EQ(g_log[g_log.size() - 2], "A3");

  // A later failure ends that routine only.
  Runner& y = runner("Y");
  y.startRoutine(y.throwLater());
  y.startRoutine(y.tick(1));
  w.frames(3);
  EXPECT_EQ(w.failures().size(), 2u);
  EXPECT_EQ(g_ticks[1], 4);
  // a, b and both throwing routines have ended by now, which leaves tick alone.
  EXPECT_EQ(w.engine().routines().liveCount(), 1u);
}

// Resume order is the start serial, not the hierarchy; routines started in phase 6 wait a frame.
TEST_F(CoreRoutine, ResumeOrder) {
  testing::World w(worldWith(kTwo));
  Runner &x = runner("X"), &y = runner("Y");
  y.startRoutine(y.logs("y"));
  x.startRoutine(x.logs("x"));
  // Both first steps were logged in their start calls; clearing drops them so that the list holds
  // resumes alone.
  g_log.clear();
  w.frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"y", "x"}));
  g_log.clear();
  x.startRoutine(x.stopsItself());
  w.frames(3);
  // S1 comes from the start call. In the first frame stopsItself resumes last, so x is already
  // logged when it stops everything hosted on X. Y's routine has another host and logs in the two
  // remaining frames.
  EXPECT_EQ(g_log, (std::vector<std::string>{"S1", "y", "x", "S2 finishes its step", "y", "y"}));
}

TEST_F(CoreRoutine, StoppingAndAutomaticEnds) {
  struct Case {
    const char* what;
    // start runs before the first frame and act after it. x.tick(1) ties the coroutine to X, while
    // the component whose startRoutine is called becomes its host, so the two can differ.
    std::function<void(Runner&x, Runner&y)> start, act;
    std::map<int, bool> runs;  // by routine id, after the act
  } cases[] = {
      {"stopRoutine by name beside an object of the same method",
       [](Runner& x, Runner&) {
         x.startRoutine("tick", 1);
         // Same method, but started from an object, so stopping by the name "tick" leaves it
         // running.
         x.startRoutine(x.tick(2));
       },
       [](Runner& x, Runner&) { x.stopRoutine("tick"); },
       {{1, false}, {2, true}}},
      {"stopping a name that is not running",
       [](Runner& x, Runner&) { x.startRoutine("tick", 1); },
       [](Runner& x, Runner&) { x.stopRoutine("nope"); },
       {{1, true}}},
      {"stopRoutine only on its host",
       [](Runner& x, Runner& y) {
         x.startRoutine("tick", 1);
         y.startRoutine("tick", 2);
       },
       [](Runner& x, Runner&) { x.stopRoutine("tick"); },
       {{1, false}, {2, true}}},
      {"X-defined on Y, stopAllRoutines on X",
       [](Runner& x, Runner& y) { y.startRoutine(x.tick(1)); },
       [](Runner& x, Runner&) { x.stopAllRoutines(); },
       {{1, true}}},
      {"X-defined on Y, stopAllRoutines on Y",
       [](Runner& x, Runner& y) {
         y.startRoutine(x.tick(1));
         y.startRoutine("tick", 2);
       },
       [](Runner&, Runner& y) { y.stopAllRoutines(); },
       {{1, false}, {2, false}}},
      {"by reference",
       [](Runner& x, Runner&) {
         g_ref = x.startRoutine("tick", 1);
         x.startRoutine("tick", 2);
       },
       [](Runner& x, Runner&) { x.stopRoutine(g_ref); },
       {{1, false}, {2, true}}},
      {"host deactivated, then reactivated",
       [](Runner& x, Runner&) { x.startRoutine("tick", 1); },
       [](Runner& x, Runner&) {
         // Deactivation ends the routine for good; making the object active again does not bring
         // it back.
         x.gameObject().setActive(false);
         x.gameObject().setActive(true);
       },
       {{1, false}}},
      {"host disabled",
       [](Runner& x, Runner&) { x.startRoutine("tick", 1); },
       [](Runner& x, Runner&) { x.setEnabled(false); },
       {{1, true}}},
      {"defining component destroyed",
       [](Runner& x, Runner& y) {
         // The coroutine's this is X, so destroying X ends it even though its host Y lives on.
         y.startRoutine(x.tick(1));
         y.startRoutine(y.tick(2));
       },
       [](Runner& x, Runner&) { destroy(x.object()); },
       {{1, false}, {2, true}}},
      {"host destroyed",
       [](Runner& x, Runner& y) {
         x.startRoutine(y.tick(1));
         y.startRoutine(y.tick(2));
       },
       [](Runner& x, Runner&) { destroy(x.object()); },
       {{1, false}, {2, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before start, because tick counts inside the start call and the cases reuse the
    // same ids.
    g_ticks.clear();
    testing::World w(worldWith(kTwo));
    Runner &x = runner("X"), &y = runner("Y");
    c.start(x, y);
    w.frame();
    c.act(x, y);
    w.frame();  // a destroy takes effect at this frame's sweep
    // Earlier steps are left out by this copy. Over the next 5 frames a live routine must add
    // exactly 5 and an ended one 0.
    std::map<int, int> before = g_ticks;
    w.frames(5);
    for (auto& [id, runs] : c.runs) EXPECT_EQ(g_ticks[id] - before[id], runs ? 5 : 0) << "routine " << id;
  }
}

// A stop in the frame the wait ends wins over the resume; refused starts log and start nothing.
TEST_F(CoreRoutine, StopInTheFrameTheWaitEndsAndRefusedStarts) {
  testing::World w(worldWith(kTwo));
  Runner& x = runner("X");
  // 0.05 s is three frames, so a wait begun at frame 0 is due in frame 3.
  RoutineRef r = x.startRoutine(x.waitOnce(WaitKind::scaled, 0.05f));
  w.frames(2);
  x.stopInUpdate = r;  // frame 3: phase 5 stops it before phase 6 would resume it
  w.frames(5);
  EXPECT_EQ(x.doneFrame, 0u);
  EXPECT_FALSE(r.running());

  EXPECT_FALSE(x.startRoutine("noSuchRoutine"));
  x.gameObject().setActive(false);
  EXPECT_FALSE(x.startRoutine("tick", 1));
  EXPECT_FALSE(x.startRoutine(x.tick(2)));
  auto errors = w.logs(LogLevel::error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "no routine \"noSuchRoutine\" on Runner (context: \"X\")");
  EXPECT_EQ(errors[1], "cannot start routine \"tick\": object \"X\" is inactive");
  // Neither refused tick ran its first step. Creating x.tick(2) did not run it either: the body
  // waits for startRoutine to accept it.
  EXPECT_TRUE(g_ticks.empty());
  EXPECT_EQ(w.engine().routines().liveCount(), 0u);
}

}  // namespace
}  // namespace engine
