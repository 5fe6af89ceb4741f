// First-entry removals from a unit's object lists (foes, healers, the side registries), and the
// tallied list that a unit's healer lists are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/scene/handle.h"

class unitAttack;

namespace unitList {

inline void removeFirst(std::vector<engine::ObjectRef>& list, engine::ObjectRef obj) {
  if (auto it = std::find(list.begin(), list.end(), obj); it != list.end()) list.erase(it);
}

inline bool sameHandle(engine::ObjectRef a, engine::ObjectRef b) {
  return a.slot() == b.slot() && a.generation() == b.generation();
}

// The same for an object known to be alive: only its own handle names it, so the handles are
// compared as they are rather than each looked up (long lists in crowds and death frames).
inline void removeFirstLive(std::vector<engine::ObjectRef>& list, engine::ObjectRef live) {
  const auto same = [live](const engine::ObjectRef& r) { return sameHandle(r, live); };
  if (auto it = std::find_if(list.begin(), list.end(), same); it != list.end()) list.erase(it);
}

// A list of handles in order, repeats kept, that also counts each distinct handle. In a crowd of
// healers every unit stands in every heal range and is asked about at each hit and heal; the
// tally answers "is this live unit listed, and how often" by a binary search instead of a walk,
// and lets the healers be visited once each. Only this class changes the list, so the two agree.
class Tallied {
 public:
  struct Tally {
    engine::ObjectRef ref;
    uint32_t count = 0;
    // The object's unitAttack, found at the first visit. Read only after `ref` resolves: a live
    // object keeps its components, and a gone one's handle never resolves again.
    unitAttack* unit = nullptr;
  };
  using value_type = engine::ObjectRef;
  using const_iterator = std::vector<engine::ObjectRef>::const_iterator;
  using iterator = const_iterator;

  // Told of every entry that comes (+1) and goes (-1), so the objects named can count them.
  using Hook = void (*)(engine::ObjectRef, int);

  Tallied() = default;
  explicit Tallied(Hook hook) : hook_(hook) {}
  Tallied(std::initializer_list<engine::ObjectRef> refs) { assign(refs.begin(), refs.end()); }
  // A copy is a plain list: only the list its owner keeps reports.
  Tallied(const Tallied& other) : items_(other.items_), tallies_(other.tallies_) {}
  Tallied& operator=(const Tallied& other) {
    if (this != &other) assign(other.items_.begin(), other.items_.end());
    return *this;
  }
  Tallied& operator=(std::initializer_list<engine::ObjectRef> refs) {
    assign(refs.begin(), refs.end());
    return *this;
  }

  const std::vector<engine::ObjectRef>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  const engine::ObjectRef& front() const { return items_.front(); }
  const engine::ObjectRef& back() const { return items_.back(); }
  const engine::ObjectRef& operator[](std::size_t i) const { return items_[i]; }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  void push_back(engine::ObjectRef r) {
    if (hook_) hook_(r, +1);
    items_.push_back(r);
    auto it = lowerBound(r);
    if (it == tallies_.end() || !sameHandle(it->ref, r)) it = tallies_.insert(it, Tally{r});
    ++it->count;
  }
  void clear() {
    if (hook_)
      for (engine::ObjectRef r : items_) hook_(r, -1);
    items_.clear();
    tallies_.clear();
  }

  // Entries with exactly this handle.
  uint32_t count(engine::ObjectRef r) const {
    auto it = lowerBound(r);
    return it != tallies_.end() && sameHandle(it->ref, r) ? it->count : 0;
  }
  // Whether an entry equals `r` as handles compare: for a live object, its own handle; for a
  // gone or none one, any entry that no longer resolves.
  bool holds(engine::ObjectRef r) const {
    if (r.tryGet()) return count(r) > 0;
    return std::find(items_.begin(), items_.end(), r) != items_.end();
  }
  // The first entry that equals `r` as handles compare.
  bool removeFirst(engine::ObjectRef r) {
    auto it = std::find(items_.begin(), items_.end(), r);
    if (it == items_.end()) return false;
    eraseAt(it);
    return true;
  }
  // The first entry with exactly this handle, for an object known to be alive.
  bool removeFirstLive(engine::ObjectRef live) {
    auto t = lowerBound(live);
    if (t == tallies_.end() || !sameHandle(t->ref, live)) return false;
    eraseAt(std::find_if(items_.begin(), items_.end(), [live](engine::ObjectRef r) { return sameHandle(r, live); }), t);
    return true;
  }

  // The distinct handles, by slot and generation.
  std::vector<Tally>& tallies() { return tallies_; }
  const std::vector<Tally>& tallies() const { return tallies_; }

  friend bool operator==(const Tallied& a, const std::vector<engine::ObjectRef>& b) { return a.items_ == b; }

 private:
  static bool before(const Tally& t, engine::ObjectRef r) {
    return t.ref.slot() != r.slot() ? t.ref.slot() < r.slot() : t.ref.generation() < r.generation();
  }
  std::vector<Tally>::iterator lowerBound(engine::ObjectRef r) {
    return std::lower_bound(tallies_.begin(), tallies_.end(), r, before);
  }
  std::vector<Tally>::const_iterator lowerBound(engine::ObjectRef r) const {
    return std::lower_bound(tallies_.begin(), tallies_.end(), r, before);
  }
  template <class It>
  void assign(It first, It last) {
    const std::vector<engine::ObjectRef> refs(first, last);  // `first` may point into this list
    clear();
    for (engine::ObjectRef r : refs) push_back(r);
  }
  void eraseAt(const_iterator at) { eraseAt(at, lowerBound(*at)); }
  void eraseAt(const_iterator at, std::vector<Tally>::iterator tally) {
    if (hook_) hook_(*at, -1);
    if (--tally->count == 0) tallies_.erase(tally);
    items_.erase(at);
  }

  std::vector<engine::ObjectRef> items_;
  std::vector<Tally> tallies_;  // one per distinct handle in items_, sorted
  Hook hook_ = nullptr;
};

}  // namespace unitList
