#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// What went wrong, in words a player can act on. SQLite says "disk I/O error" for a full disk
// when the shared-memory file cannot grow, and its own words ("unable to open database file")
// do not say why: the system's do. The system's error is only fresh after an I/O error or a
// failed open.
std::string reasonOf(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  const int sys = db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) ? sqlite3_system_errno(db) : 0;
  if (primary == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT) return "the disk is full";
  std::string reason = oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  if (sys != 0) reason += " (" + std::string(std::strerror(sys)) + ")";
  return reason;
}

OpenFailure failureOf(sqlite3* db, int rc, const std::string& step) {
  return {step + ": " + reasonOf(db, rc), isContentCode(rc), isLockCode(rc)};
}

OpenFailure badContent(const std::string& reason) { return {reason, true, false}; }

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt() = default;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(s); }
};

int prepare(sqlite3* db, const char* sql, Stmt& out) { return sqlite3_prepare_v2(db, sql, -1, &out.s, nullptr); }

std::string columnText(sqlite3_stmt* s, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, col)));
}

bool iequals(const std::string& a, const char* b) {
  const std::string bs(b);
  if (a.size() != bs.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bs[i]))) return false;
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

namespace {

// SQLite's WAL code retries a read lock up to 100 times, sleeping longer each time (about 10 s
// in all), when the shared-memory locks look taken; one failed unlock leaves its bookkeeping
// like that for good, and every commit then sleeps its 10 s. So the store opens its files
// through a VFS that hands everything to the default one but sleeps only as long as the
// current call may wait: a frame's commit not at all, the last commit at quit its wait.
class SleepBudget {
 public:
  explicit SleepBudget(int64_t us) : saved_(left_) { left_ = us; }
  ~SleepBudget() { left_ = saved_; }
  SleepBudget(const SleepBudget&) = delete;
  SleepBudget& operator=(const SleepBudget&) = delete;
  // Takes up to `us` from the budget and returns what may be slept; outside any budget, all.
  static int64_t take(int64_t us) {
    if (left_ < 0) return us;
    const int64_t granted = std::min(us, left_);
    left_ -= granted;
    return granted;
  }

 private:
  static inline thread_local int64_t left_ = -1;  // < 0: no budget, sleep as asked
  int64_t saved_;
};

// One wrapper per VFS that was the default when a store opened (tests put their own in front).
struct BudgetedVfs {
  sqlite3_vfs vfs{};
  std::string name;
  static sqlite3_vfs* real(sqlite3_vfs* v) { return static_cast<sqlite3_vfs*>(v->pAppData); }
};

const char* budgetedVfsFor(sqlite3_vfs* real) {
  static std::map<sqlite3_vfs*, std::unique_ptr<BudgetedVfs>> wrappers;
  std::unique_ptr<BudgetedVfs>& w = wrappers[real];
  if (!w) {
    w = std::make_unique<BudgetedVfs>();
    w->name = std::string("fortylanes-") + (real->zName ? real->zName : "default");
    sqlite3_vfs& v = w->vfs;
    v.zName = w->name.c_str();
    v.pAppData = real;
    v.xOpen = [](sqlite3_vfs* self, const char* name, sqlite3_file* f, int flags, int* out) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xOpen(r, name, f, flags, out);
    };
    v.xDelete = [](sqlite3_vfs* self, const char* name, int sync) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xDelete(r, name, sync);
    };
    v.xAccess = [](sqlite3_vfs* self, const char* name, int flags, int* out) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xAccess(r, name, flags, out);
    };
    v.xFullPathname = [](sqlite3_vfs* self, const char* name, int n, char* out) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xFullPathname(r, name, n, out);
    };
    v.xDlOpen = [](sqlite3_vfs* self, const char* name) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xDlOpen(r, name);
    };
    v.xDlError = [](sqlite3_vfs* self, int n, char* out) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      r->xDlError(r, n, out);
    };
    v.xDlSym = [](sqlite3_vfs* self, void* lib, const char* sym) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xDlSym(r, lib, sym);
    };
    v.xDlClose = [](sqlite3_vfs* self, void* lib) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      r->xDlClose(r, lib);
    };
    v.xRandomness = [](sqlite3_vfs* self, int n, char* out) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xRandomness(r, n, out);
    };
    v.xSleep = [](sqlite3_vfs* self, int us) {
      const int64_t granted = SleepBudget::take(us);
      if (granted <= 0) return 0;
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xSleep(r, static_cast<int>(granted));
    };
    v.xCurrentTime = [](sqlite3_vfs* self, double* out) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xCurrentTime(r, out);
    };
    v.xGetLastError = [](sqlite3_vfs* self, int n, char* out) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xGetLastError ? r->xGetLastError(r, n, out) : 0;
    };
    v.xCurrentTimeInt64 = [](sqlite3_vfs* self, sqlite3_int64* out) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xCurrentTimeInt64(r, out);
    };
    v.xSetSystemCall = [](sqlite3_vfs* self, const char* name, sqlite3_syscall_ptr fn) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xSetSystemCall(r, name, fn);
    };
    v.xGetSystemCall = [](sqlite3_vfs* self, const char* name) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xGetSystemCall(r, name);
    };
    v.xNextSystemCall = [](sqlite3_vfs* self, const char* name) {
      sqlite3_vfs* r = BudgetedVfs::real(self);
      return r->xNextSystemCall(r, name);
    };
    sqlite3_vfs_register(&v, 0);
  }
  // Taken again at each open: a test's VFS may have come and gone at the same address.
  sqlite3_vfs& v = w->vfs;
  v.iVersion = std::min(real->iVersion, 3);
  v.szOsFile = real->szOsFile;
  v.mxPathname = real->mxPathname;
  if (v.iVersion < 2) v.xCurrentTimeInt64 = nullptr;
  if (v.iVersion < 3) v.xSetSystemCall = nullptr, v.xGetSystemCall = nullptr, v.xNextSystemCall = nullptr;
  return v.zName;
}

constexpr int64_t kReconnectEveryUs = 1'000'000;

int64_t steadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct Store::Impl {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* clear = nullptr;
  std::map<std::string, int32_t> committed;
  std::map<std::string, int32_t> pending;
  bool pendingClear = false;
  // After a failure other than another program's lock the connection is not trusted: it is
  // closed and opened again before the next try, which waits until reconnectAtUs.
  bool reconnect = false;
  int64_t reconnectAtUs = 0;
  std::string lastError;

  ~Impl() { close(); }

  void close() {
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    sqlite3_finalize(clear);
    sqlite3_close_v2(db);
    update = insert = clear = nullptr;
    db = nullptr;
  }

  std::optional<OpenFailure> load(std::vector<std::string>& warnings);
  std::optional<OpenFailure> connect(int flags);
  std::optional<OpenFailure> prepareWrites();
  // One attempt at writing the pending changes; *code gets SQLite's result on failure.
  bool write(std::string& error, int* code);
};

namespace {

// SQLite takes a short or headerless file next to a -wal for an empty database
// and writes over it, so look at the header before handing the file over.
std::optional<OpenFailure> checkHeader(const std::string& path) {
  if (path == ":memory:") return std::nullopt;
  // Non-blocking, so a pipe that took the file's place since the check cannot hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;  // missing: SQLite creates it, or says why not
  unsigned char header[100];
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
  if (got == 0) return std::nullopt;               // empty: a new database
  static const char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  if (got < sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return badContent("header: file is not a database");
  // SQLite opens a file of a later write version read-only, and refuses a schema format past 4,
  // as if the place were at fault: a damaged header is bad content all the same.
  if (header[18] > 2)
    return badContent("header: file format write version " + std::to_string(header[18]) + " (byte 18) is past 2");
  if (header[47] > 4) return badContent("header: schema format " + std::to_string(header[47]) + " (byte 47) is past 4");
  return std::nullopt;
}

// SQLite's type affinity of a declared column type.
enum class Affinity { integer, text, blob, real, numeric };

Affinity affinityOf(std::string type) {
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto has = [&](const char* part) { return type.find(part) != std::string::npos; };
  if (has("INT")) return Affinity::integer;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::text;
  if (has("BLOB") || type.empty()) return Affinity::blob;
  if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::real;
  return Affinity::numeric;
}

struct Column {
  std::string name, type;
  bool notNull;
  bool hasDefault;
  int pk;
};

// Any table kv that holds text keys and integer values will do, however it was declared: a
// rowid table, a key that is only UNIQUE or not even that, a value that may be NULL, columns of
// our own beside them. A key column of another affinity would turn "12" into 12, and a value
// column of text or real affinity would not keep integers; a further column that a new key
// cannot leave out would refuse every new key.
std::optional<std::string> unusableShape(const std::vector<Column>& cols) {
  const Column* key = nullptr;
  const Column* value = nullptr;
  for (const Column& c : cols) {
    if (iequals(c.name, "key")) key = &c;
    else if (iequals(c.name, "value")) value = &c;
  }
  if (!key || !value) return std::string("table kv has no column \"") + (key ? "value" : "key") + "\"";
  const Affinity k = affinityOf(key->type), v = affinityOf(value->type);
  if (k != Affinity::text && k != Affinity::blob)
    return "column kv.key is declared " + key->type + ", which does not keep text keys";
  if (v != Affinity::integer && v != Affinity::numeric && v != Affinity::blob)
    return "column kv.value is declared " + value->type + ", which does not keep integers";
  for (const Column& c : cols) {
    if (&c == key || &c == value) continue;
    if (c.pk > 0 || (c.notNull && !c.hasDefault))
      return "column kv." + c.name + " must be filled, and the game writes only key and value";
  }
  return std::nullopt;
}

}  // namespace

// Checks and reads come before anything that writes (journal mode, table), so a
// file that is rejected is moved aside as it was found.
std::optional<OpenFailure> Store::Impl::load(std::vector<std::string>& warnings) {
  if (auto bad = checkHeader(path)) return bad;
  if (auto failed = connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return failed;
  sqlite3_busy_timeout(db, 2000);
  int rc = SQLITE_OK;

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
    Stmt info;
    if ((rc = prepare(db, "PRAGMA table_info(kv)", info)) != SQLITE_OK) return failureOf(db, rc, "schema");
    std::vector<Column> cols;
    while ((rc = sqlite3_step(info.s)) == SQLITE_ROW) {
      cols.push_back({columnText(info.s, 1), columnText(info.s, 2), sqlite3_column_int(info.s, 3) != 0,
                      sqlite3_column_type(info.s, 4) != SQLITE_NULL, sqlite3_column_int(info.s, 5)});
    }
    if (rc != SQLITE_DONE) return failureOf(db, rc, "schema");
    if (auto why = unusableShape(cols)) return badContent("schema: " + *why);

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

  auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return failureOf(db, rc, "journal_mode");
  if (!haveTable &&
      (rc = exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID")) != SQLITE_OK)
    return failureOf(db, rc, "create table");
  return prepareWrites();
}

std::optional<OpenFailure> Store::Impl::connect(int flags) {
  // Through the budgeted wrapper of whatever VFS is the default now.
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, budgetedVfsFor(sqlite3_vfs_find(nullptr)));
  if (rc != SQLITE_OK) return failureOf(db, rc, "open");
  sqlite3_extended_result_codes(db, 1);
  return std::nullopt;
}

// A connection's own settings and statements; the table is there by now.
std::optional<OpenFailure> Store::Impl::prepareWrites() {
  int rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failureOf(db, rc, "synchronous");
  // An update and, for a key not there yet, an insert: unlike an upsert this needs no unique
  // key, so a table declared without one is written all the same.
  const struct {
    const char* sql;
    sqlite3_stmt** out;
  } statements[] = {{"UPDATE kv SET value = ?2 WHERE key = ?1", &update},
                    {"INSERT INTO kv(key, value) VALUES(?1, ?2)", &insert},
                    {"DELETE FROM kv", &clear}};
  for (const auto& st : statements)
    if ((rc = sqlite3_prepare_v2(db, st.sql, -1, st.out, nullptr)) != SQLITE_OK) return failureOf(db, rc, "prepare");
  return std::nullopt;
}

bool Store::Impl::write(std::string& error, int* code) {
  // Take the message before reset, and reset before the rollback, so the
  // statements are idle when the transaction goes.
  auto fail = [&](const char* step, int rc, sqlite3_stmt* stmt) {
    *code = rc;
    error = std::string("cannot write save file ") + path + ": " + step + ": " + reasonOf(db, rc);
    if (stmt) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail("begin", rc, nullptr);
  if (pendingClear) {
    if ((rc = sqlite3_step(clear)) != SQLITE_DONE) return fail("delete", rc, clear);
    sqlite3_reset(clear);
  }
  auto run = [&](sqlite3_stmt* st, const std::string& key, int32_t value) {
    // Bound as text with its length: any bytes, never part of the SQL.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, value);
    const int stepped = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return stepped;
  };
  for (const auto& [key, value] : pending) {
    if ((rc = run(update, key, value)) != SQLITE_DONE) return fail("write", rc, nullptr);
    if (sqlite3_changes(db) == 0 && (rc = run(insert, key, value)) != SQLITE_DONE) return fail("write", rc, nullptr);
  }
  // COMMIT can fail (busy) and leave the transaction open; fail() rolls it back.
  if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail("commit", rc, nullptr);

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
      throw std::runtime_error("cannot open save file " + path + ": " + failure->reason +
                               "; the file is left as it is");
    }
    std::string moveError;
    const auto aside = moveAside(path, moveError);
    if (!aside) {
      throw std::runtime_error("cannot open save file " + path + ": " + failure->reason +
                               "; could not move it aside: " + moveError);
    }
    if (movedAsideMessage) {
      *movedAsideMessage = "save file " + path + " could not be read (" + failure->reason + "); moved it to " + *aside +
                           " and started a fresh one";
    }
    warnings.clear();
    impl = std::make_unique<Impl>();
    impl->path = path;
    if (auto again = impl->load(warnings)) {
      throw std::runtime_error("cannot open save file " + path + ": " + again->reason +
                               " (after moving the old one to " + *aside + ")");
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
  if (!attempt(&error, 0, false) && onWarning) {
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
  // A commit that may wait (the last one, at quit) does not wait for the next reconnection.
  return attempt(error, waitMs, waitMs == 0);
}

bool Store::attempt(std::string* error, int waitMs, bool keepPace) {
  Impl& d = *impl_;
  // Neither SQLite's busy handler nor its own retries sleep past what the caller may wait.
  SleepBudget budget(int64_t{waitMs} * 1000);
  const int64_t now = clock ? clock() : steadyMicros();
  auto failed = [&](std::string message) {
    d.lastError = std::move(message);
    if (error) *error = d.lastError;
    return false;
  };
  if (d.reconnect) {
    if (keepPace && now < d.reconnectAtUs) return failed(d.lastError);
    d.close();
    // Never CREATE here: a fresh file in place of a vanished one would hold only this frame's keys.
    std::optional<OpenFailure> why = d.connect(SQLITE_OPEN_READWRITE);
    if (!why) why = d.prepareWrites();
    if (why) {
      d.close();
      d.reconnectAtUs = now + kReconnectEveryUs;
      return failed("cannot write save file " + d.path + ": reopening it: " + why->reason);
    }
    d.reconnect = false;
  }
  sqlite3_busy_timeout(d.db, waitMs);
  std::string message;
  int code = SQLITE_OK;
  if (d.write(message, &code)) return true;
  // Another program's lock passes; anything else may have left this connection's locks or
  // files in a state it never leaves, so the next try starts from a new one.
  if (!isLockCode(code)) {
    d.reconnect = true;
    d.reconnectAtUs = now + kReconnectEveryUs;
  }
  return failed(message);
}

bool Store::hasPending() const { return impl_->pendingClear || !impl_->pending.empty(); }

void Store::discardPending() {
  impl_->pending.clear();
  impl_->pendingClear = false;
}

const std::string& Store::path() const { return impl_->path; }

}  // namespace engine
