#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/services/files.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// SQLite keeps a database's state in these files next to it; a database moved
// without them loses its last writes, and a fresh one next to stale ones may
// pick them up.
const char* const kSiblings[] = {"-wal", "-shm", "-journal"};

struct OpenFailure {
  std::string reason;
  // Only a file whose content is bad (not a database, corrupt, the wrong schema) is moved aside;
  // a full disk, a read-only place, an I/O error or another program's lock says nothing about
  // the save, which stays where it is.
  bool badContent = false;
  bool locked = false;  // someone else holds the file
};

std::string oneLine(std::string s) {
  for (char& c : s) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

bool isLockCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isContentCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

OpenFailure failureOf(sqlite3* db, int rc, const std::string& step) {
  std::string reason = step + ": " + oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  // SQLite's own words ("unable to open database file") do not say why; the system's do.
  if (const int sys = db ? sqlite3_system_errno(db) : 0; sys != 0 && !isContentCode(rc))
    reason += " (" + std::string(std::strerror(sys)) + ")";
  return {reason, isContentCode(rc), isLockCode(rc)};
}

OpenFailure badContent(const std::string& reason) { return {reason, true, false}; }

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt() = default;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(s); }
};

int prepare(sqlite3* db, const char* sql, Stmt& out) {
  return sqlite3_prepare_v2(db, sql, -1, &out.s, nullptr);
}

std::string columnText(sqlite3_stmt* s, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, col)));
}

bool iequals(const std::string& a, const char* b) {
  const std::string bs(b);
  if (a.size() != bs.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bs[i])))
      return false;
  }
  return true;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
  return buf;
}

bool exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Moves the file and its siblings to a free FILE.broken-STAMP name and returns
// that name. On failure puts back what was already moved and returns nullopt.
std::optional<std::string> moveAside(const std::string& path, std::string& reason) {
  const std::string stem = path + ".broken-" + utcStamp();
  auto taken = [](const std::string& base) {
    if (exists(base)) return true;
    for (const char* s : kSiblings) {
      if (exists(base + s)) return true;
    }
    return false;
  };
  std::string target = stem;
  for (int n = 2; taken(target); ++n) target = stem + "-" + std::to_string(n);

  std::vector<std::pair<std::string, std::string>> moved;
  auto move = [&](const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
      reason = ec.message();
      for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        std::error_code ignored;
        fs::rename(it->second, it->first, ignored);
      }
      return false;
    }
    moved.emplace_back(from, to);
    return true;
  };
  if (!move(path, target)) return std::nullopt;
  for (const char* s : kSiblings) {
    if (exists(path + s) && !move(path + s, target + s)) return std::nullopt;
  }
  return target;
}

int32_t clampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t clampToInt32(double v) {
  if (!(v == v)) return 0;  // NaN
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

struct Store::Impl {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* clear = nullptr;
  std::map<std::string, int32_t> committed;
  std::map<std::string, int32_t> pending;
  bool pendingClear = false;

  ~Impl() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(clear);
    sqlite3_close_v2(db);
  }

  std::optional<OpenFailure> load(std::vector<std::string>& warnings);
  bool write(std::string& error);
};

namespace {

// SQLite takes a short or headerless file next to a -wal for an empty database
// and writes over it, so look at the header before handing the file over.
std::optional<OpenFailure> checkHeader(const std::string& path) {
  if (path == ":memory:") return std::nullopt;
  // Non-blocking, so a pipe that took the file's place since the check cannot hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;  // missing: SQLite creates it, or says why not
  char header[100];
  size_t got = 0;
  int readError = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readError = errno;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  // A file that cannot be read is no proof of a bad one.
  if (readError) return OpenFailure{std::string("header: ") + std::strerror(readError)};
  if (got == 0) return std::nullopt;  // empty: a new database
  static const char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  if (got < sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return badContent("header: file is not a database");
  return std::nullopt;
}

}  // namespace

// Checks and reads come before anything that writes (journal mode, table), so a
// file that is rejected is moved aside as it was found.
std::optional<OpenFailure> Store::Impl::load(std::vector<std::string>& warnings) {
  if (auto bad = checkHeader(path)) return bad;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return failureOf(db, rc, "open");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };

  {
    Stmt check;
    if ((rc = prepare(db, "PRAGMA quick_check", check)) != SQLITE_OK) return failureOf(db, rc, "quick_check");
    std::string result;
    while ((rc = sqlite3_step(check.s)) == SQLITE_ROW) {
      if (!result.empty()) result += "; ";
      result += columnText(check.s, 0);
    }
    if (rc != SQLITE_DONE) return failureOf(db, rc, "quick_check");
    if (result != "ok") return badContent("quick_check: " + oneLine(result));
  }

  bool haveTable = false;
  {
    // Identifiers are case-insensitive in SQLite, so "KV" would clash too.
    Stmt kind;
    if ((rc = prepare(db, "SELECT type FROM sqlite_master WHERE name = 'kv' COLLATE NOCASE", kind)) != SQLITE_OK)
      return failureOf(db, rc, "schema");
    while ((rc = sqlite3_step(kind.s)) == SQLITE_ROW) {
      const std::string type = columnText(kind.s, 0);
      if (type != "table") return badContent("schema: kv is a " + type + ", not a table");
      haveTable = true;
    }
    if (rc != SQLITE_DONE) return failureOf(db, rc, "schema");
  }

  if (haveTable) {
    // Only the columns matter: an older save made as a rowid table reads the same.
    Stmt info;
    if ((rc = prepare(db, "PRAGMA table_info(kv)", info)) != SQLITE_OK) return failureOf(db, rc, "schema");
    struct Column {
      std::string name, type;
      bool notNull;
      int pk;
    };
    std::vector<Column> cols;
    while ((rc = sqlite3_step(info.s)) == SQLITE_ROW) {
      cols.push_back({columnText(info.s, 1), columnText(info.s, 2), sqlite3_column_int(info.s, 3) != 0,
                      sqlite3_column_int(info.s, 5)});
    }
    if (rc != SQLITE_DONE) return failureOf(db, rc, "schema");
    const bool shapeOk = cols.size() == 2 && cols[0].name == "key" && iequals(cols[0].type, "TEXT") &&
                         cols[0].pk == 1 && cols[1].name == "value" && iequals(cols[1].type, "INTEGER") &&
                         cols[1].notNull && cols[1].pk == 0;
    if (!shapeOk)
      return badContent("schema: table kv does not have columns (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");

    Stmt rows;
    if ((rc = prepare(db, "SELECT key, value FROM kv", rows)) != SQLITE_OK) return failureOf(db, rc, "read");
    while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
      std::string key = columnText(rows.s, 0);
      int32_t value = 0;
      switch (sqlite3_column_type(rows.s, 1)) {
        case SQLITE_INTEGER: {
          const int64_t raw = sqlite3_column_int64(rows.s, 1);
          value = clampToInt32(raw);
          if (value != raw) {
            warnings.push_back("save value for key '" + key + "' is " + std::to_string(raw) +
                               ", outside int32; clamped to " + std::to_string(value));
          }
          break;
        }
        case SQLITE_FLOAT: {
          const double raw = sqlite3_column_double(rows.s, 1);
          value = clampToInt32(raw);
          char text[32];
          std::snprintf(text, sizeof text, "%.17g", raw);
          warnings.push_back("save value for key '" + key + "' is the real " + text + ", not an integer; read as " +
                             std::to_string(value));
          break;
        }
        default:
          // Text or blob: nothing sensible to read; the key stays absent.
          warnings.push_back("save value for key '" + key + "' is not a number; ignored");
          continue;
      }
      committed[std::move(key)] = value;
    }
    if (rc != SQLITE_DONE) return failureOf(db, rc, "read");
  }

  if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return failureOf(db, rc, "journal_mode");
  if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return failureOf(db, rc, "synchronous");
  if (!haveTable &&
      (rc = exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID")) != SQLITE_OK)
    return failureOf(db, rc, "create table");

  if ((rc = sqlite3_prepare_v2(db,
                               "INSERT INTO kv(key,value) VALUES(?,?) "
                               "ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                               -1, &upsert, nullptr)) != SQLITE_OK)
    return failureOf(db, rc, "prepare");
  if ((rc = sqlite3_prepare_v2(db, "DELETE FROM kv", -1, &clear, nullptr)) != SQLITE_OK)
    return failureOf(db, rc, "prepare");
  return std::nullopt;
}

bool Store::Impl::write(std::string& error) {
  // Take the message before reset, and reset before the rollback, so the
  // statements are idle when the transaction goes.
  auto fail = [&](const char* step, sqlite3_stmt* stmt) {
    error = std::string("cannot write save file ") + path + ": " + step + ": " + oneLine(sqlite3_errmsg(db));
    if (stmt) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin", nullptr);
  if (pendingClear) {
    if (sqlite3_step(clear) != SQLITE_DONE) return fail("delete", clear);
    sqlite3_reset(clear);
  }
  for (const auto& [key, value] : pending) {
    // Bound as text with its length: any bytes, never part of the SQL.
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    if (sqlite3_step(upsert) != SQLITE_DONE) return fail("write", upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
  }
  // COMMIT can fail (busy) and leave the transaction open; fail() rolls it back.
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit", nullptr);

  if (pendingClear) committed.clear();
  for (auto& [key, value] : pending) committed[key] = value;
  pending.clear();
  pendingClear = false;
  return true;
}

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Store> Store::open(const std::string& path, std::string* movedAsideMessage, WarningFn onWarning) {
  if (movedAsideMessage) movedAsideMessage->clear();
  if (path.empty()) throw std::runtime_error("cannot open save file: the path is empty");
  // SQLite would read a folder as an empty database and a device as whatever it gives, and
  // moving either aside renames what is not ours.
  if (const std::string what = specialFileKind(path); !what.empty())
    throw std::runtime_error("cannot open save file " + path + ": it is " + what + ", not a regular file");
  std::vector<std::string> warnings;
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  if (auto failure = impl->load(warnings)) {
    impl.reset();  // close before moving the files
    if (failure->locked) {
      throw std::runtime_error("cannot open save file " + path + ": " + failure->reason +
                               "; it is in use by another process");
    }
    if (!failure->badContent) {
      throw std::runtime_error("cannot open save file " + path + ": " + failure->reason + "; the file is left as it is");
    }
    std::string moveError;
    const auto aside = moveAside(path, moveError);
    if (!aside) {
      throw std::runtime_error("cannot open save file " + path + ": " + failure->reason +
                               "; could not move it aside: " + moveError);
    }
    if (movedAsideMessage) {
      *movedAsideMessage = "save file " + path + " could not be read (" + failure->reason + "); moved it to " +
                           *aside + " and started a fresh one";
    }
    warnings.clear();
    impl = std::make_unique<Impl>();
    impl->path = path;
    if (auto again = impl->load(warnings)) {
      throw std::runtime_error("cannot open save file " + path + ": " + again->reason + " (after moving the old one to " +
                               *aside + ")");
    }
  }
  std::unique_ptr<Store> store(new Store(std::move(impl)));
  store->onWarning = std::move(onWarning);
  if (store->onWarning) {
    for (const auto& w : warnings) store->onWarning(w);
  }
  return store;
}

Store::~Store() {
  if (!hasPending()) return;
  std::string error;
  sqlite3_busy_timeout(impl_->db, 0);
  if (!impl_->write(error) && onWarning) {
    try {
      onWarning(error);
    } catch (...) {
      // Never throw out of a destructor.
    }
  }
}

int32_t Store::get(const std::string& key) const {
  if (auto it = impl_->pending.find(key); it != impl_->pending.end()) return it->second;
  if (impl_->pendingClear) return 0;
  auto it = impl_->committed.find(key);
  return it == impl_->committed.end() ? 0 : it->second;
}

bool Store::has(const std::string& key) const {
  if (impl_->pending.count(key)) return true;
  return !impl_->pendingClear && impl_->committed.count(key);
}

void Store::set(const std::string& key, int32_t value) {
  impl_->pending[key] = value;
  if (onSet) onSet(key, value);
}

void Store::deleteAll() {
  impl_->pending.clear();
  impl_->pendingClear = true;
}

bool Store::commit(std::string* error, int waitMs) {
  if (!hasPending()) return true;
  std::string message;
  sqlite3_busy_timeout(impl_->db, waitMs);
  if (impl_->write(message)) return true;
  if (error) *error = message;
  return false;
}

bool Store::hasPending() const { return impl_->pendingClear || !impl_->pending.empty(); }

void Store::discardPending() {
  impl_->pending.clear();
  impl_->pendingClear = false;
}

const std::string& Store::path() const { return impl_->path; }

}  // namespace engine
