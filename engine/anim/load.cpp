// Reading "clip" and "animator" resources. Everything is checked here, once, so playback
// never meets a malformed key, an event outside its clip or an undeclared parameter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/anim.h"
#include "engine/anim/load.h"
#include "engine/content/resources.h"
#include "engine/scene/failure.h"

namespace engine::anim {

namespace {

using json = nlohmann::json;

// Carries the resource's file name, so every error raised through it says which file is wrong. The
// helpers either hand back a usable value or throw, which is why the loaders below use results
// without testing them.
struct Reader {
  std::string source;  // "Resources/<path>.json"

  // Throws in every case. The noreturn mark lets callers go straight on after a check, knowing
  // that the code below it only runs on valid data.
  [[noreturn]] void fail(const std::string& what) const {
    throw ContentError("content error: " + source + ": " + what);
  }

  // Called before an object's fields are looked up, so the later contains calls run on a real
  // object. Refusing unknown keys matters because most fields are optional: a misspelt "lop" would
  // otherwise count as absent and silently leave loop at false.
  void keys(const json& j, std::initializer_list<const char*> allowed, const std::string& where) const {
    if (!j.is_object()) fail(where + ": expected a JSON object");
    for (auto& [k, v] : j.items())
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
        fail(where + ": unknown key \"" + k + "\"");
  }

  float number(const json& j, const std::string& where) const {
    if (!j.is_number()) fail(where + ": expected a number, got " + j.dump());
    // Checked in double first: narrowing an out-of-range double to float is undefined.
    double d = j.get<double>();
    // The limit is float's own: 1e39 is a fine double but is refused here. Very small values pass
    // and round to 0, so a caller that needs a positive number must test the float it gets back.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
      fail(where + ": " + j.dump() + " is out of range");
    return float(d);
  }

  std::string text(const json& j, const std::string& where, bool allowEmpty = false) const {
    if (!j.is_string()) fail(where + ": expected a string, got " + j.dump());
    std::string s = j.get<std::string>();
    // Only a track's "object" passes allowEmpty, since an empty path there means the animated
    // object itself.
    if (s.empty() && !allowEmpty) fail(where + ": must not be empty");
    return s;
  }

  // Returns a reference into j, or to one shared empty array when the key is absent, so callers
  // can loop without a presence test. The array is static because a reference to a local one would
  // dangle. An explicit null counts as present and fails the list check.
  const json& list(const json& j, const char* key, const std::string& where) const {
    static const json empty = json::array();
    if (!j.contains(key)) return empty;
    if (!j[key].is_array()) fail(where + "\"" + key + "\" must be a list");
    return j[key];
  }
};

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Maps a property name to its enumerator and colour channel. "alpha" and "color.a" give the same
// result, channel 3. On an unknown name it returns false and leaves t untouched, so that the
// caller can report the error with its own context.
bool parseProperty(const std::string& s, AnimTrack& t) {
  static const struct {
    const char* name;
    AnimProperty property;
    int channel;
  } names[] = {{"position", AnimProperty::position, 0}, {"scale", AnimProperty::scale, 0},
               {"color", AnimProperty::color, 0},       {"alpha", AnimProperty::channel, 3},
               {"color.r", AnimProperty::channel, 0},   {"color.g", AnimProperty::channel, 1},
               {"color.b", AnimProperty::channel, 2},   {"color.a", AnimProperty::channel, 3},
               {"active", AnimProperty::active, 0},     {"fill", AnimProperty::fill, 0}};
  for (auto& n : names)
    if (s == n.name) {
      t.property = n.property;
      t.channel = n.channel;
      return true;
    }
  return false;
}

// One key value; returns how many numbers it holds.
int readKeyValue(const Reader& r, AnimProperty p, const json& v, float out[4], const std::string& where) {
  switch (p) {
    case AnimProperty::position:
    case AnimProperty::scale:
    case AnimProperty::color: {
      // The accepted sizes are 3 to 4 numbers for a colour and 2 to 3 for position and scale. The
      // actual size is returned and becomes the track's dims, which records whether alpha or z was
      // given.
      std::size_t lo = p == AnimProperty::color ? 3 : 2, hi = p == AnimProperty::color ? 4 : 3;
      if (!v.is_array() || v.size() < lo || v.size() > hi)
        r.fail(where + ": expected " +
               (p == AnimProperty::color ? "[r, g, b] or [r, g, b, a]" : "[x, y] or [x, y, z]") + ", got " + v.dump());
      // Components that are not given keep the 0 that AnimKey starts with. For [1, 2] the key
      // holds 1, 2, 0, 0 and the return value is 2.
      for (std::size_t i = 0; i < v.size(); ++i) out[i] = r.number(v[i], where);
      return int(v.size());
    }
    case AnimProperty::active:
      if (v.is_boolean()) {
        out[0] = v.get<bool>() ? 1.0f : 0.0f;
        return 1;
      }
      // A number works as a flag too: 0 is off and anything else, such as 0.5 or -1, is on. What
      // is stored is exactly 0 or 1.
      out[0] = r.number(v, where) != 0 ? 1.0f : 0.0f;
      return 1;
    case AnimProperty::channel:
    case AnimProperty::fill: out[0] = r.number(v, where); return 1;
  }
  return 1;
}

// Builds one track. The where text grows as more is known, from the index to the object and
// property, so later errors point at the track by content.
AnimTrack readTrack(const Reader& r, const json& tj, std::size_t index) {
  std::string where = "track " + std::to_string(index);
  r.keys(tj, {"object", "property", "keys"}, where);
  AnimTrack t;
  if (tj.contains("object")) t.object = r.text(tj["object"], where + " object", true);
  if (!tj.contains("property")) r.fail(where + ": missing \"property\"");
  std::string prop = r.text(tj["property"], where + " property");
  if (!parseProperty(prop, t))
    r.fail(where + ": unknown property " + inQuotes(prop) +
           " (position, scale, color, alpha, color.r, color.g, color.b, color.a, active or fill)");
  where += " (" + inQuotes(t.object) + " " + prop + ")";
  // At least one key is required, which also guarantees that dims ends up as 1 or more.
  if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
    r.fail(where + ": \"keys\" must be a non-empty list");
  int dims = 0;
  for (std::size_t i = 0; i < tj["keys"].size(); ++i) {
    const json& kj = tj["keys"][i];
    std::string kw = where + " key " + std::to_string(i);
    if (!kj.is_array() || kj.size() != 2) r.fail(kw + ": expected [time, value], got " + kj.dump());
    AnimKey k;
    k.t = r.number(kj[0], kw + " time");
    int n = readKeyValue(r, t.property, kj[1], k.v, kw);
    // A dims of 0 means no key has been read yet, as readKeyValue never returns 0. All keys of a
    // track must agree: after [0, [1, 2]] sets 2, a key [1, [1, 2, 3]] is refused.
    if (dims != 0 && n != dims)
      r.fail(kw + ": has " + std::to_string(n) + " numbers where the first key has " + std::to_string(dims));
    dims = n;
    // Equal times are allowed: 0, 0.5, 0.5, 1 passes, while 0.4 after 0.5 fails. Keys are never
    // sorted here, so this check is what keeps the ascending order AnimTrack promises.
    if (!t.keys.empty() && k.t < t.keys.back().t) r.fail(kw + ": times must not decrease");
    t.keys.push_back(k);
  }
  t.dims = dims;
  return t;
}

}  // namespace

// Reads length before the events, because each event time is checked against it. Any failure
// throws, so a partly filled clip never reaches the caller.
std::shared_ptr<AnimationClip> loadClip(const std::string& path, const nlohmann::json& j) {
  Reader r{"Resources/" + path + ".json"};
  r.keys(j, {"kind", "length", "loop", "tracks", "events"}, "clip");
  auto clip = std::make_shared<AnimationClip>();
  clip->path = path;
  if (!j.contains("length")) r.fail("clip: missing \"length\"");
  clip->length = r.number(j["length"], "length");
  // Tests the value after narrowing, so a length like 1e-50, which becomes 0 as a float, is
  // refused as well.
  if (!(clip->length > 0)) r.fail("length must be > 0, got " + j["length"].dump());
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) r.fail("loop: expected a bool, got " + j["loop"].dump());
    clip->loop = j["loop"].get<bool>();
  }
  const json& tracks = r.list(j, "tracks", "");
  for (std::size_t i = 0; i < tracks.size(); ++i) clip->tracks.push_back(readTrack(r, tracks[i], i));
  const json& events = r.list(j, "events", "");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const json& ej = events[i];
    std::string where = "event " + std::to_string(i);
    r.keys(ej, {"time", "function", "arg"}, where);
    AnimEvent ev;
    if (!ej.contains("function")) r.fail(where + ": missing \"function\"");
    ev.function = r.text(ej["function"], where + " function");
    where += " (" + inQuotes(ev.function) + ")";
    if (!ej.contains("time")) r.fail(where + ": missing \"time\"");
    ev.time = r.number(ej["time"], where + " time");
    // Both ends are included, so events at 0 and at exactly the clip's length are valid. Both
    // sides were narrowed to float the same way, so an event written with the same number as the
    // length passes.
    if (ev.time < 0 || ev.time > clip->length)
      r.fail(where + ": time " + ej["time"].dump() + " is outside the clip [0, " + j["length"].dump() + "]");
    // An absent or null arg leaves the event's default Value. Booleans, lists and objects are
    // refused.
    if (ej.contains("arg")) {
      const json& a = ej["arg"];
      // The spelling in the JSON picks the type: 3 becomes an int32, 3.0 a float.
      if (a.is_number_integer()) {
        // An unsigned value above the int64 range would wrap when read as signed:
        // 18446744073709551615 would come out as -1 and pass the check below. Pinning it to the
        // int64 maximum makes that check refuse it.
        int64_t i = a.is_number_unsigned() && a.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                        ? std::numeric_limits<int64_t>::max()
                        : a.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
          r.fail(where + " arg: " + a.dump() + " is not an int32");
        ev.arg = int32_t(i);
      } else if (a.is_number()) {
        ev.arg = r.number(a, where + " arg");
      } else if (a.is_string()) {
        ev.arg = a.get<std::string>();
      } else if (!a.is_null()) {
        r.fail(where + " arg: expected an int, a float or a string, got " + a.dump());
      }
    }
    clip->events.push_back(std::move(ev));
  }
  // Crossing walks events in time order; equal times keep their data order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  return clip;
}

// The sections are read in dependency order: parameters, states, entry, then transitions, as each
// turns names into indexes of lists already filled. Those indexes are plain positions, so
// parameters and states must not be reordered afterwards.
std::shared_ptr<AnimatorController> loadController(const std::string& path, const nlohmann::json& j, Resources& res) {
  Reader r{"Resources/" + path + ".json"};
  r.keys(j, {"kind", "parameters", "entry", "states", "transitions"}, "animator");
  auto c = std::make_shared<AnimatorController>();
  c->path = path;

  const json& params = r.list(j, "parameters", "");
  for (std::size_t i = 0; i < params.size(); ++i) {
    const json& pj = params[i];
    std::string where = "parameter " + std::to_string(i);
    r.keys(pj, {"name", "type", "default"}, where);
    AnimatorParameter p;
    if (!pj.contains("name")) r.fail(where + ": missing \"name\"");
    p.name = r.text(pj["name"], where + " name");
    where = "parameter " + inQuotes(p.name);
    // Looks only at the parameters added so far, so the second of two equal names is the one
    // reported.
    if (c->findParameter(p.name) >= 0) r.fail(where + " is declared twice");
    // A missing type becomes an empty string, which matches neither "bool" nor "float", so the
    // type is in effect required.
    std::string type = pj.contains("type") ? r.text(pj["type"], where + " type") : "";
    if (type == "float") p.isFloat = true;
    else if (type != "bool")
      r.fail(where + ": type must be \"bool\" or \"float\", got " +
             (pj.contains("type") ? pj["type"].dump() : "nothing"));
    // Without a default the parameter starts at 0, or false. A bool parameter takes only true or
    // false here, not 0 or 1.
    if (pj.contains("default")) {
      const json& d = pj["default"];
      if (p.isFloat) p.defaultValue = r.number(d, where + " default");
      else if (d.is_boolean()) p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
      else r.fail(where + " default: expected a bool, got " + d.dump());
    }
    // Has to come before the push below, which moves p and its name away.
    p.key = Name(p.name);
    c->parameters.push_back(std::move(p));
  }

  const json& states = r.list(j, "states", "");
  for (std::size_t i = 0; i < states.size(); ++i) {
    const json& sj = states[i];
    std::string where = "state " + std::to_string(i);
    r.keys(sj, {"name", "clip", "speedParam"}, where);
    AnimatorState s;
    if (!sj.contains("name")) r.fail(where + ": missing \"name\"");
    s.name = r.text(sj["name"], where + " name");
    where = "state " + inQuotes(s.name);
    if (c->findState(s.name) >= 0) r.fail(where + " is declared twice");
    // A null clip is treated like an absent one and gives a state that animates nothing.
    if (sj.contains("clip") && !sj["clip"].is_null()) {
      std::string clipPath = r.text(sj["clip"], where + " clip");
      s.clip = res.load<AnimationClip>(clipPath);
      if (!s.clip) {
        // The reason is asked for only once loading has failed, and is added to the message when
        // there is one.
        const std::string why = res.misfit(clipPath, ResourceKind::clip);
        r.fail(where + ": no clip at " + inQuotes(clipPath) + (why.empty() ? "" : ": " + why));
      }
    }
    if (sj.contains("speedParam") && !sj["speedParam"].is_null()) {
      std::string sp = r.text(sj["speedParam"], where + " speedParam");
      // Stored as an index: with parameters "run" (bool) and "rate" (float), "rate" gives 1, while
      // "run" is found but refused for its type.
      s.speedParam = c->findParameter(sp);
      if (s.speedParam < 0) r.fail(where + ": speedParam " + inQuotes(sp) + " is not a declared parameter");
      if (!c->parameters[std::size_t(s.speedParam)].isFloat)
        r.fail(where + ": speedParam " + inQuotes(sp) + " is not a float parameter");
    }
    c->states.push_back(std::move(s));
  }

  // An entry is required only if there are states. With none, it may be left out and stays -1.
  if (j.contains("entry") && !j["entry"].is_null()) {
    std::string entry = r.text(j["entry"], "entry");
    c->entry = c->findState(entry);
    if (c->entry < 0) r.fail("entry " + inQuotes(entry) + " is not a declared state");
  } else if (!c->states.empty()) {
    r.fail("missing \"entry\"");
  }

  const json& transitions = r.list(j, "transitions", "");
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const json& tj = transitions[i];
    std::string where = "transition " + std::to_string(i);
    r.keys(tj, {"from", "to", "when"}, where);
    if (!tj.contains("from") || !tj.contains("to")) r.fail(where + ": needs \"from\" and \"to\"");
    std::string from = r.text(tj["from"], where + " from");
    std::string to = r.text(tj["to"], where + " to");
    where += " (" + inQuotes(from) + " -> " + inQuotes(to) + ")";
    AnimatorTransition t;
    // "*" keeps from at -1, meaning any state. There is no such wildcard for "to", which is always
    // looked up as a state name.
    if (from != "*") {
      t.from = c->findState(from);
      if (t.from < 0) r.fail(where + ": from " + inQuotes(from) + " is not a declared state");
    }
    t.to = c->findState(to);
    if (t.to < 0) r.fail(where + ": to " + inQuotes(to) + " is not a declared state");
    // Leaving out "when", or giving {}, produces an empty condition list. A null is refused.
    if (tj.contains("when")) {
      const json& w = tj["when"];
      if (!w.is_object()) r.fail(where + ": \"when\" must be an object {boolParameter: value}");
      for (auto& [name, v] : w.items()) {
        int p = c->findParameter(name);
        if (p < 0) r.fail(where + ": parameter " + inQuotes(name) + " is not declared");
        if (c->parameters[std::size_t(p)].isFloat)
          r.fail(where + ": parameter " + inQuotes(name) + " is a float; conditions take bools");
        if (!v.is_boolean())
          r.fail(where + ": condition " + inQuotes(name) + " must be true or false, got " + v.dump());
        // For example {"run": false}, with "run" as the first parameter, is stored as {0, false}.
        t.when.push_back({p, v.get<bool>()});
      }
    }
    // Kept in the order of the data, without sorting, as AnimatorController states for this list.
    c->transitions.push_back(std::move(t));
  }
  return c;
}

}  // namespace engine::anim
