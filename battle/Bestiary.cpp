/*
 * Turns the bestiary JSON compiled into the program into a fixed table and answers lookups by
 * number, tag and boss level from it. The table is parsed once, on the first lookup, and later
 * queries scan or index that same array. parse checks the row count, the tags and the boss entries
 * before it returns, and the lookups rely on those checks: tags are unique, numbers follow the
 * order of the rows, and there is one boss for each boss level.
 */
#include "battle/Bestiary.h"

#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

// content/bestiary.json as it was at configure time (build/…/BestiaryData.cpp).
extern const char* const kBestiaryJson;

std::array<Bestiary::Kind, Bestiary::kCount> Bestiary::parse(const std::string& text) {
  auto bad = [](const std::string& what) { return std::runtime_error("content/bestiary.json: " + what); };
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw bad(e.what());
  }
  if (!j.is_object() || !j.contains("kinds") || !j["kinds"].is_array()) throw bad("expected {\"kinds\": [...]}");
  const nlohmann::json& rows = j["kinds"];
  if (rows.size() != std::size_t(kCount))
    throw bad("holds " + std::to_string(rows.size()) + " kinds, the bestiary numbers " + std::to_string(kCount));
  std::array<Kind, kCount> out;
  std::set<std::string> seen;
  int32_t bosses = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& r = rows[i];
    const std::string where = "kind " + std::to_string(i + 1);
    if (!r.is_object() || !r.contains("tag") || !r["tag"].is_string() || r["tag"].get<std::string>().empty())
      throw bad(where + ": needs a \"tag\"");
    Kind& k = out[i];
    k.number = int32_t(i + 1);
    k.tag = r["tag"].get<std::string>();
    if (!seen.insert(k.tag).second) throw bad(where + ": \"" + k.tag + "\" is numbered twice");
    k.big = r.value("boss", false);
    // The inequality rejects both slips at once: a boss without a line, and a line on a kind not
    // marked as a boss.
    if (k.big != r.contains("line"))
      throw bad(where + " \"" + k.tag + "\": a boss, and only a boss, has a ground \"line\"");
    if (k.big != r.contains("portrait"))
      throw bad(where + " \"" + k.tag + "\": a boss, and only a boss, has a \"portrait\"");
    if (k.big) {
      if (!r["line"].is_number()) throw bad(where + " \"" + k.tag + "\": \"line\" must be a number");
      k.bigLine = r["line"].get<float>();
      if (!r["portrait"].is_string() || r["portrait"].get<std::string>().empty())
        throw bad(where + " \"" + k.tag + "\": \"portrait\" must be a sprite path");
      k.portrait = r["portrait"].get<std::string>();
      ++bosses;
    }
  }
  if (bosses != kBosses)
    throw bad("marks " + std::to_string(bosses) + " kinds as bosses, one for each of the " + std::to_string(kBosses) +
              " boss levels");
  return out;
}

const std::array<Bestiary::Kind, Bestiary::kCount>& Bestiary::kinds() {
  // A static local is built on the first call only; should parse throw, the table stays unbuilt
  // and the next call tries again.
  static const std::array<Kind, kCount> table = parse(kBestiaryJson);
  return table;
}

int32_t Bestiary::numberOf(const std::string& tag) {
  for (const Kind& k : kinds())
    if (tag == k.tag) return k.number;
  return 0;
}

std::string Bestiary::tagOf(int32_t number) {
  if (number < 1 || number > kCount) return "";
  return kinds()[static_cast<std::size_t>(number - 1)].tag;
}

std::optional<float> Bestiary::bigLine(const std::string& tag) {
  for (const Kind& k : kinds())
    if (k.big && tag == k.tag) return k.bigLine;
  return std::nullopt;
}

const Bestiary::Kind* Bestiary::bossOf(int32_t level) {
  if (level < 5 || level > 5 * kBosses || level % 5 != 0) return nullptr;
  // Counts down over the big kinds: level 15 gives k = 3, so the third big kind in table order
  // brings it to 0 and is returned.
  int32_t k = level / 5;
  for (const Kind& kind : kinds())
    if (kind.big && --k == 0) return &kind;
  return nullptr;
}
