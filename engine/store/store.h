#pragma once
// The save file: integer values by string key, kept in memory and written to
// SQLite once per frame, so a crash mid-frame never leaves half a frame on disk.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Store {
 public:
  using WarningFn = std::function<void(const std::string&)>;

  // Opens (or creates) the store file; ":memory:" works. A file whose content is bad (not a
  // database, a damaged header, corrupt, a failed integrity check, no table kv of text keys and
  // integer values) is moved aside to
  // FILE.broken-YYYYMMDDTHHMMSS (UTC, "-2", "-3"... if taken) together with its -wal, -shm and
  // -journal siblings, a one-line note goes to *movedAsideMessage, and a fresh store is opened
  // at FILE. Throws std::runtime_error, naming the file and the cause and touching nothing, for
  // an empty path, a path that is not a regular file (a folder, a device, a pipe), a file in use
  // by another process, every failure of its surroundings (a full disk, a read-only file or
  // folder, an I/O error), and a bad file that cannot be moved.
  // onWarning also receives the warnings raised while opening (clamped values),
  // which a handler assigned after open() would miss.
  static std::unique_ptr<Store> open(const std::string& path, std::string* movedAsideMessage = nullptr,
                                     WarningFn onWarning = {});
  // Writes what is still pending, without waiting for another program's lock; a failure goes
  // to onWarning.
  ~Store();

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  int32_t get(const std::string& key) const;        // 0 when absent; reads see pending writes
  bool has(const std::string& key) const;           // true after set(k, 0)
  void set(const std::string& key, int32_t value);  // pending until commit()
  void deleteAll();                                 // pending until commit(); later sets in the same frame stay

  // Writes all pending changes (a pending deleteAll first) in one transaction. On
  // failure returns false, sets *error and keeps the changes for the next commit.
  // Another program's write lock fails it at once, so a frame never waits; waitMs lets a
  // last commit wait that long for the lock. SQLite never sleeps longer than waitMs in it.
  // After any other failure the connection is closed and opened again before the next try,
  // and until a second has passed on `clock` commits fail at once with the same error; a
  // commit given a wait tries at once.
  bool commit(std::string* error = nullptr, int waitMs = 0);
  bool hasPending() const;
  // Drops uncommitted changes, as a crash before the end of the frame would.
  void discardPending();
  const std::string& path() const;

  // Called at each set() with key and value.
  std::function<void(const std::string&, int32_t)> onSet;
  // Called with a warning line, e.g. a stored value outside int32 clamped at open.
  WarningFn onWarning;
  // Microseconds, for pacing the reconnections; the steady clock when unset.
  std::function<int64_t()> clock;

 private:
  struct Impl;
  explicit Store(std::unique_ptr<Impl> impl);
  bool attempt(std::string* error, int waitMs, bool keepPace);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
