/*
 * Turns the text of an input script into a list of actions in file order, whose times never
 * decrease. Each line is trimmed, split into time, verb and rest, and checked by the rules of its
 * verb. The first bad line throws, so a caller gets either the whole script or nothing.
 */
#include "engine/platform/input_script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/scene/failure.h"

namespace engine {

namespace {
// The whole word must be a finite number: stod alone would take "1.5s" as 1.5 and accept "nan" or
// "inf". On false, out may already be overwritten.
bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  std::size_t used = 0;
  try {
    out = std::stod(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size() && std::isfinite(out);
}
// Dropping "\r" lets files with CRLF line ends parse the same.
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
}  // namespace

std::vector<ScriptAction> parseInputScript(const std::string& text, const std::string& file) {
  std::vector<ScriptAction> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  double last = 0;
  std::string lastText = "0";
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Always throws; the code after each call relies on not being reached with bad values.
    auto fail = [&](const std::string& why) -> void {
      throw BadArguments("input " + file + " line " + std::to_string(lineNo) + ": " + why);
    };
    std::istringstream ls(line);
    std::string ts, verb;
    ls >> ts >> verb;
    ScriptAction a;
    a.line = lineNo;
    if (!parseNumber(ts, a.t) || a.t < 0) fail("expected a time >= 0, got \"" + ts + "\"");
    // Equal times pass, so two actions may share one moment.
    if (a.t < last) fail("time goes back from " + lastText + " to " + ts);
    last = a.t;
    lastText = ts;
    std::string rest;
    std::getline(ls, rest);
    rest = trim(rest);
    std::vector<std::string> words;
    {
      std::istringstream ws(rest);
      std::string w;
      while (ws >> w) words.push_back(w);
    }
    if (verb == "tap") {
      double x, y;
      // Exactly two numbers make a point: "tap 10 20" is a position, while "tap Level 2" looks for
      // the name "Level 2".
      if (words.size() == 2 && parseNumber(words[0], x) && parseNumber(words[1], y)) {
        a.kind = ScriptAction::tapPoint;
        a.a = {float(x), float(y)};
      } else {
        if (rest.empty()) fail("tap needs an object name or a point");
        a.kind = ScriptAction::tapName;
        // Taken from rest, not words, to keep the name's inner spaces as written.
        a.name = rest;
      }
    } else if (verb == "drag") {
      double v[5];
      if (words.size() != 5) fail("drag needs x1 y1 x2 y2 duration");
      for (int i = 0; i < 5; ++i)
        if (!parseNumber(words[i], v[i])) fail("drag: \"" + words[i] + "\" is not a number");
      if (v[4] < 0) fail("drag: the duration must be >= 0");
      a.kind = ScriptAction::drag;
      a.a = {float(v[0]), float(v[1])};
      a.b = {float(v[2]), float(v[3])};
      a.duration = v[4];
    } else {
      fail("unknown action \"" + verb + "\"");
    }
    out.push_back(a);
  }
  return out;
}

}  // namespace engine
