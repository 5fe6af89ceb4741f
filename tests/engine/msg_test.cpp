// Messages by method name: send, broadcast, argument conversion, handler tables, Value text.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/routine/scheduler.h"
#include "engine/services/numbers.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

std::vector<std::string> g_got;  // "<Class> <object> <method> <argument text>"

template <class Self>
void got(Self& self, const char* cls, const std::string& method, const std::string& arg = "") {
  g_got.push_back(std::string(cls) + " " + self.name() + " " + method + (arg.empty() ? "" : " " + arg));
}

class Recv : public Component {
 public:
  void m(const Value& v) { got(*this, "Recv", "m", toText(v)); }
  void f(float v) { got(*this, "Recv", "f", toText(v)); }
  void i(int v) { got(*this, "Recv", "i", toText(v)); }
  void s(std::string v) { got(*this, "Recv", "s", v); }
  void l(const std::vector<Value>& v) { got(*this, "Recv", "l", std::to_string(v.size()) + " " + toText(at(v, 2))); }
  void o(ObjectRef v) { got(*this, "Recv", "o", toText(Value(v))); }
  void none() { got(*this, "Recv", "none"); }
  Routine r(int n) {
    got(*this, "Recv", "r", "first " + std::to_string(n));
    co_await nextFrame();
    got(*this, "Recv", "r", "second");
  }
};

// A second class with some of the same names: each class has its own table.
class Recv2 : public Component {
 public:
  void m(const Value& v) { got(*this, "Recv2", "m", toText(v)); }
  void f(float v) { got(*this, "Recv2", "f", toText(v)); }
};

// Takes "f" as an int, so a float argument fails here only.
class Strict : public Component {
 public:
  void f(int v) { got(*this, "Strict", "f", toText(v)); }
};

// On "m", switches O11 off and adds a child that the running broadcast must not visit.
class Deact : public Component {
 public:
  void m() {
    got(*this, "Deact", "m");
    if (ObjectRef o = find("O11")) o->setActive(false);
    ObjectRef n = createObject("New", object());
    n->addComponent<Recv>();
  }
};

void registerAll(Registry& r) {
  r.component<Recv>("Recv")
      .handler("m", &Recv::m)
      .handler("f", &Recv::f)
      .handler("i", &Recv::i)
      .handler("s", &Recv::s)
      .handler("l", &Recv::l)
      .handler("o", &Recv::o)
      .handler("none", &Recv::none)
      .handler("r", &Recv::r);
  r.component<Recv2>("Recv2").handler("m", &Recv2::m).handler("f", &Recv2::f);
  r.component<Strict>("Strict").handler("f", &Strict::f);
  r.component<Deact>("Deact").handler("m", &Deact::m);
}

testing::World::Options worldWith(const std::string& roots) { return testing::World::oneScene(roots, registerAll); }

class CoreMessage : public ::testing::Test {
 protected:
  void SetUp() override { g_got.clear(); }
};

// O ⊃ {O1 ⊃ O11, O2 (inactive)}; O1's first receiver is disabled and its Deact switches O11 off.
TEST_F(CoreMessage, BroadcastOrderSnapshotAndSkips) {
  testing::World w(worldWith(R"([{"name": "O", "components": [{"type": "Recv"}], "children": [
      {"name": "O1", "components": [{"type": "Recv", "enabled": false}, {"type": "Deact"}, {"type": "Recv2"}],
       "children": [{"name": "O11", "components": [{"type": "Recv"}]}]},
      {"name": "O2", "active": false, "components": [{"type": "Recv"}]}]}])"));
  broadcast(find("O"), "m", 5);
  EXPECT_EQ(g_got, (std::vector<std::string>{"Recv O m 5", "Recv O1 m 5", "Deact O1 m", "Recv2 O1 m 5"}));
  g_got.clear();
  broadcast(find("O"), "m", 0.5f);  // now the added child is visited, O11 is not
  EXPECT_EQ(g_got, (std::vector<std::string>{"Recv O m 0.5", "Recv O1 m 0.5", "Deact O1 m", "Recv2 O1 m 0.5",
                                             "Recv New m 0.5"}));
  EXPECT_TRUE(w.failures().empty());
}

// What each parameter type accepts; any other pairing fails at that receiver only.
TEST_F(CoreMessage, ArgumentConversion) {
  testing::World w(worldWith(R"([{"name": "T", "components": [{"type": "Recv"}]}])"));
  ObjectRef t = find("T");
  struct Case {
    const char* method;
    Value arg;
    const char* received;  // the argument text seen, or nullptr when the receiver fails
    const char* failure = "";
  } cases[] = {
      {"f", 3, "3"},
      {"f", 2.5f, "2.5"},
      {"f", "x", nullptr, "Failure: argument: expected float, got string"},
      {"i", 7, "7"},
      {"i", 2.5f, nullptr, "failure in message Recv.i on \"T\": Failure: argument: expected int, got float"},
      {"s", "hi", "hi"},
      {"s", 3, nullptr, "Failure: argument: expected string, got int"},
      {"l", ValueList{1, 2.5f, "third"}, "3 third"},
      {"l", ValueList{1}, nullptr, "IndexOutOfRange: list index 2 out of range (size 1)"},
      {"l", 1, nullptr, "expected list, got int"},
      {"o", t, "T"},
      {"o", Value(), ""},
      {"o", 1, nullptr, "expected object, got int"},
      {"none", 42, ""},
      {"m", Value(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " with " + typeName(c.arg));
    g_got.clear();
    w.engine().clearLog();
    send(t, c.method, c.arg);
    if (c.received) {
      ASSERT_EQ(g_got.size(), 1u);
      EXPECT_EQ(g_got[0], std::string("Recv T ") + c.method + (*c.received ? std::string(" ") + c.received : ""));
      EXPECT_TRUE(w.failures().empty());
    } else {
      EXPECT_TRUE(g_got.empty());
      ASSERT_EQ(w.failures().size(), 1u);
      EXPECT_NE(w.failures()[0].find(c.failure), std::string::npos) << w.failures()[0];
    }
  }
}

TEST_F(CoreMessage, ReceiversNoneAndFailuresAtOne) {
  testing::World w(worldWith(R"([{"name": "A", "components": [{"type": "Recv"}, {"type": "Strict"}, {"type": "Recv2"}]},
                                 {"name": "Off", "active": false, "components": [{"type": "Recv"}]}])"));
  send(find("A"), "f", 2.5f);  // two receivers run, the one between them fails
  EXPECT_EQ(g_got, (std::vector<std::string>{"Recv A f 2.5", "Recv2 A f 2.5"}));
  ASSERT_EQ(w.failures().size(), 1u);
  EXPECT_EQ(w.failures()[0], "failure in message Strict.f on \"A\": Failure: argument: expected int, got float");
  g_got.clear();
  send(find("A"), "f", 2);  // int converts for float parameters and fits Strict
  EXPECT_EQ(g_got, (std::vector<std::string>{"Recv A f 2", "Strict A f 2", "Recv2 A f 2"}));

  w.engine().clearLog();
  g_got.clear();
  send(find("A"), "nobodyHasThis");
  broadcast(find("A"), "nobodyHasThis", 1);
  ObjectRef off = w.engine().sceneRoots()[1]->ref();
  send(off, "m");  // inactive objects receive nothing
  broadcast(off, "m");
  EXPECT_TRUE(g_got.empty());
  EXPECT_TRUE(w.engine().logLines().empty());  // no receiver is no error and no log
  EXPECT_THROW(send(ObjectRef(), "m"), MissingReference);
  EXPECT_THROW(broadcast(ObjectRef(), "m"), MissingReference);
}

// A handler returning a routine starts it on the receiver; send returns after its first step.
TEST_F(CoreMessage, RoutineHandlers) {
  testing::World w(worldWith(R"([{"name": "A", "components": [{"type": "Recv"}, {"type": "Recv2"}]}])"));
  send(find("A"), "r", 2);
  EXPECT_EQ(g_got, (std::vector<std::string>{"Recv A r first 2"}));
  w.frame();
  EXPECT_EQ(g_got.back(), "Recv A r second");
  send(find("A"), "r", 3);
  find("A")->require<Recv>().stopRoutine("r");  // started by its handler's name
  w.frames(2);
  EXPECT_EQ(g_got.back(), "Recv A r first 3");
  EXPECT_EQ(w.engine().routines().liveCount(), 0u);
}

// Animation events and data-bound clicks call one component's table directly.
TEST_F(CoreMessage, CallHandlerOnOneComponent) {
  testing::World w(worldWith(R"([{"name": "A", "components": [{"type": "Recv"}, {"type": "Strict"}]}])"));
  Engine& e = w.engine();
  GameObject& a = *find("A");
  EXPECT_TRUE(e.callHandler(*a.components()[0], "m", "ev", "animation event"));
  EXPECT_FALSE(e.callHandler(*a.components()[1], "m", "ev", "animation event"));  // Strict has no "m"
  EXPECT_TRUE(e.callHandler(*a.components()[1], "f", 1.5f, "animation event"));
  EXPECT_EQ(g_got, (std::vector<std::string>{"Recv A m ev"}));
  ASSERT_EQ(w.failures().size(), 1u);
  EXPECT_EQ(w.failures()[0].rfind("failure in animation event Strict.f on \"A\": ", 0), 0u) << w.failures()[0];
}

// ------------------------------------------------------------------------------------ Value

TEST(CoreValue, TextOfEachKind) {
  testing::World w(worldWith(R"([{"name": "Named"}])"));
  ObjectRef named = find("Named");
  ObjectRef gone = createObject("Gone");
  destroy(gone);
  w.frame();
  struct Case {
    Value v;
    const char* text;
    const char* type;
  } cases[] = {
      {150, "150", "int"},        {-5, "-5", "int"},          {150.f, "150", "float"},
      {12.5f, "12.5", "float"},   {1e6f, "1000000", "float"}, {"takeArg", "takeArg", "string"},
      {named, "Named", "object"}, {gone, "", "object"},       {Value(), "", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toText(c.v), c.text);
    EXPECT_STREQ(typeName(c.v), c.type);
  }
  ValueList list{1, 2};
  EXPECT_EQ(toText(at(list, 1)), "2");
  EXPECT_THROW(at(list, 2), IndexOutOfRange);
}

}  // namespace
}  // namespace engine
