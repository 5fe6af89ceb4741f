#include "engine/store/store.h"

#include <chrono>

#include "engine/scene/engine.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Store;

namespace {

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Compares file contents without dumping kilobytes of bytes on failure.
::testing::AssertionResult hasBytes(const std::string& path, const std::string& expected) {
  const std::string actual = readBytes(path);
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " holds " << actual.size() << " bytes, not the expected "
                                       << expected.size();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

std::string randomBytes(size_t n) {
  std::mt19937 rng(1234);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// A second connection, as another process (or a tool) would have.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  ~RawDb() { sqlite3_close(db_); }
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(sql + ": " + msg);
    }
  }
  std::map<std::string, int64_t> rows() {
    std::map<std::string, int64_t> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    while (sqlite3_step(s) == SQLITE_ROW) {
      out[std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 0)))] = sqlite3_column_int64(s, 1);
    }
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::string utcStamp(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
  return buf;
}

// A good save, as the game leaves it, with one header byte changed.
std::function<void(const std::string&)> pokedSave(size_t at, char byte) {
  return [at, byte](const std::string& p) {
    {
      RawDb raw(p);
      raw.exec(
          "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
          "INSERT INTO kv VALUES('key1', 5)");
    }
    std::string bytes = readBytes(p);
    ASSERT_GT(bytes.size(), at);
    bytes[at] = byte;
    writeBytes(p, bytes);
  };
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "store_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/save.db";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opens a file that must be healthy: nothing may be moved aside.
  std::unique_ptr<Store> openClean(const std::string& path) {
    std::string moved;
    auto store = Store::open(path, &moved);
    EXPECT_EQ(moved, "") << path;
    return store;
  }

  // Moved-aside copies of `path`, without their -wal/-shm siblings.
  std::vector<std::string> brokenCopies(const std::string& path) {
    const std::regex pattern(R"(\.broken-\d{8}T\d{6}(-\d+)?$)");
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
      const std::string p = entry.path().string();
      if (p.rfind(path + ".broken-", 0) == 0 && std::regex_search(p, pattern)) out.push_back(p);
    }
    return out;
  }

  std::string dir_;
  std::string file_;
};

// ---- reading and writing ----

TEST_F(StoreTest, AbsentKeyReadsZeroAndIsAbsent) {
  auto store = openClean(file_);
  EXPECT_EQ(store->get("never-set"), 0);
  EXPECT_FALSE(store->has("never-set"));
  EXPECT_FALSE(store->hasPending());
}

TEST_F(StoreTest, ZeroIsAValueNotAnAbsence) {
  {
    auto store = openClean(file_);
    store->set("zero", 0);
    EXPECT_TRUE(store->has("zero"));
    ASSERT_TRUE(store->commit());
  }
  auto store = openClean(file_);
  EXPECT_TRUE(store->has("zero"));
  EXPECT_FALSE(store->has("other"));
}

TEST_F(StoreTest, PendingWritesAreVisibleButNotOnDiskUntilCommit) {
  auto store = openClean(file_);
  std::vector<std::pair<std::string, int32_t>> traced;
  store->onSet = [&](const std::string& k, int32_t v) { traced.emplace_back(k, v); };

  store->set("gold", 5);
  store->set("gold", 6);
  EXPECT_EQ(store->get("gold"), 6);
  EXPECT_TRUE(store->hasPending());
  EXPECT_EQ(RawDb(file_).rows().count("gold"), 0u);

  std::string error;
  ASSERT_TRUE(store->commit(&error)) << error;
  EXPECT_FALSE(store->hasPending());
  EXPECT_EQ(store->get("gold"), 6);
  EXPECT_EQ(RawDb(file_).rows().at("gold"), 6);
  const std::vector<std::pair<std::string, int32_t>> expected{{"gold", 5}, {"gold", 6}};
  EXPECT_EQ(traced, expected);
}

TEST_F(StoreTest, ValuesSurviveReopen) {
  const std::map<std::string, int32_t> values{{"min", std::numeric_limits<int32_t>::min()},
                                              {"max", std::numeric_limits<int32_t>::max()},
                                              {"neg", -1},
                                              {"overwritten", 2}};
  {
    auto store = openClean(file_);
    store->set("overwritten", 1);
    ASSERT_TRUE(store->commit());
    for (const auto& [k, v] : values) store->set(k, v);
    ASSERT_TRUE(store->commit());
  }
  auto store = openClean(file_);
  for (const auto& [k, v] : values) EXPECT_EQ(store->get(k), v) << k;
}

TEST_F(StoreTest, KeysAreExactBytes) {
  // Each key must come back as its own entry: no case folding, trimming,
  // truncation at NUL, or SQL splicing.
  const std::vector<std::string> keys{"gold",
                                      "Gold",
                                      "GOLD",
                                      "gold ",
                                      " gold",
                                      "",
                                      "a b",
                                      "level.3/best",
                                      "ключ",
                                      "\xff\xfe\x01",
                                      std::string("a\0b", 3),
                                      std::string("a\0c", 3),
                                      "'); DROP TABLE kv; --",
                                      "%s%n?1"};
  {
    auto store = openClean(file_);
    for (size_t i = 0; i < keys.size(); ++i) store->set(keys[i], static_cast<int32_t>(i + 1));
    std::string error;
    ASSERT_TRUE(store->commit(&error)) << error;
  }
  auto store = openClean(file_);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->get(keys[i]), static_cast<int32_t>(i + 1)) << i;
  EXPECT_EQ(RawDb(file_).rows().size(), keys.size());
}

TEST_F(StoreTest, DiscardedFrameLeavesCommittedStateWhole) {
  {
    auto store = openClean(file_);
    store->set("a", 1);
    store->set("b", 2);
    ASSERT_TRUE(store->commit());

    store->set("a", 10);  // overwrite
    store->set("c", 3);   // new key
    store->discardPending();
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(store->get("a"), 1);
    EXPECT_FALSE(store->has("c"));

    store->deleteAll();
    store->discardPending();
    EXPECT_EQ(store->get("b"), 2);
  }
  const std::map<std::string, int64_t> expected{{"a", 1}, {"b", 2}};
  EXPECT_EQ(RawDb(file_).rows(), expected);
  auto store = openClean(file_);
  EXPECT_EQ(store->get("a"), 1);
  EXPECT_FALSE(store->has("c"));
}

TEST_F(StoreTest, DeleteAllKeepsLaterSetsOfTheSameFrame) {
  auto store = openClean(file_);
  store->set("a", 1);
  store->set("b", 2);
  ASSERT_TRUE(store->commit());

  store->set("c", 9);  // before deleteAll: goes with it
  store->deleteAll();
  EXPECT_TRUE(store->hasPending());
  EXPECT_FALSE(store->has("a"));
  EXPECT_EQ(store->get("c"), 0);
  store->set("b", 5);
  EXPECT_EQ(store->get("b"), 5);
  ASSERT_TRUE(store->commit());

  const std::map<std::string, int64_t> expected{{"b", 5}};
  EXPECT_EQ(RawDb(file_).rows(), expected);
  EXPECT_FALSE(store->has("a"));

  store->deleteAll();
  ASSERT_TRUE(store->commit());
  EXPECT_TRUE(RawDb(file_).rows().empty());
}

TEST_F(StoreTest, ClosingWritesWhatIsPending) {
  {
    auto store = openClean(file_);
    store->set("late", 4);
  }
  EXPECT_EQ(openClean(file_)->get("late"), 4);
}

TEST_F(StoreTest, MemoryStoreWorks) {
  auto store = openClean(":memory:");
  EXPECT_EQ(store->path(), ":memory:");
  store->set("k", 3);
  ASSERT_TRUE(store->commit());
  EXPECT_EQ(store->get("k"), 3);
}

// ---- failed commits ----

// A fault that makes commits fail until heal() is called.
struct Fault {
  std::function<void()> heal;
};

// A failed commit writes nothing and keeps the frame. Another program's lock passes, so the next
// frame tries again; any other failure reopens the save first, at most once a second.
TEST_F(StoreTest, FailedCommitWritesNothingAndKeepsTheFrame) {
  const auto trigger = [](const std::string& path, const std::string& sql) {
    RawDb(path).exec(sql);
    return Fault{[path] { RawDb(path).exec("DROP TRIGGER fault"); }};
  };
  const struct {
    const char* name;
    std::function<Fault(const std::string&)> inject;
    bool lock;
  } cases[] = {
      // Fails on "b", after "a" and the delete went through: all must roll back.
      {"write of the second key fails",
       [&](const std::string& p) {
         return trigger(p,
                        "CREATE TRIGGER fault BEFORE INSERT ON kv WHEN NEW.key = 'b' "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
       },
       false},
      {"delete fails",
       [&](const std::string& p) {
         return trigger(p, "CREATE TRIGGER fault BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END");
       },
       false},
      // Another process holds the write lock past our busy timeout.
      {"file is locked",
       [](const std::string& p) {
         auto other = std::make_shared<RawDb>(p);
         other->exec("BEGIN IMMEDIATE");
         return Fault{[other] { other->exec("ROLLBACK"); }};
       },
       true},
  };
  const std::map<std::string, int64_t> before{{"a", 1}, {"c", 3}};
  const std::map<std::string, int64_t> after{{"a", 7}, {"b", 8}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/" + c.name + ".db";
    auto store = openClean(path);
    int64_t now = 0;
    store->clock = [&] { return now; };
    store->set("a", 1);
    store->set("c", 3);
    ASSERT_TRUE(store->commit());

    store->deleteAll();
    store->set("a", 7);
    store->set("b", 8);
    Fault fault = c.inject(path);
    std::string error;
    EXPECT_FALSE(store->commit(&error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(store->hasPending());
    EXPECT_EQ(store->get("a"), 7);
    EXPECT_FALSE(store->has("c"));
    EXPECT_EQ(RawDb(path).rows(), before);

    fault.heal();
    if (!c.lock) {
      now += 990'000;
      std::string again;
      EXPECT_FALSE(store->commit(&again));  // not yet a second
      EXPECT_EQ(again, error);
      EXPECT_EQ(RawDb(path).rows(), before);
      now += 10'000;
    }
    ASSERT_TRUE(store->commit(&error)) << error;
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(RawDb(path).rows(), after);
  }
}

// ---- what is read at open ----

TEST_F(StoreTest, StoredValuesOutsideInt32AreClampedWithAWarning) {
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const struct {
    const char* key;
    const char* sqlValue;
    bool present;
    int32_t expected;
    bool warns;
  } cases[] = {
      {"above", "3000000000", true, kMax, true},
      {"below", "-3000000000", true, kMin, true},
      {"int64max", "9223372036854775807", true, kMax, true},
      {"edge", "2147483647", true, kMax, false},
      {"edgeLow", "-2147483648", true, kMin, false},
      {"real", "2.75", true, 2, true},
      {"hugeReal", "1e300", true, kMax, true},
      {"text", "'abc'", false, 0, true},
  };
  {
    RawDb raw(file_);
    raw.exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID");
    for (const auto& c : cases) raw.exec(std::string("INSERT INTO kv VALUES('") + c.key + "', " + c.sqlValue + ")");
  }
  std::vector<std::string> warnings;
  std::string moved;
  auto store = Store::open(file_, &moved, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(moved, "");

  size_t warned = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->has(c.key), c.present);
    EXPECT_EQ(store->get(c.key), c.expected);
    const std::string quoted = std::string("'") + c.key + "'";
    size_t mentions = 0;
    for (const auto& w : warnings) mentions += w.find(quoted) != std::string::npos;
    EXPECT_EQ(mentions, c.warns ? 1u : 0u);
    warned += c.warns;
  }
  EXPECT_EQ(warnings.size(), warned);
}

// Any table kv of text keys and integer values is a save, however it was declared.
TEST_F(StoreTest, ExistingFilesOfTheRightShapeAreKept) {
  const struct {
    const char* name;
    const char* sql;  // nullptr: an empty file
    bool hasRow;
  } cases[] = {
      {"empty file", nullptr, false},
      {"other tables only", "CREATE TABLE other(x)", false},
      {"rowid table, lower-case types",
       "CREATE TABLE kv(key text primary key, value integer not null); INSERT INTO kv VALUES('a', 5)", true},
      {"as created here",
       "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID; INSERT INTO kv VALUES('a', 5)",
       true},
      {"value may be null",
       "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER); INSERT INTO kv VALUES('a', 5), ('gone', NULL)", true},
      {"no primary key", "CREATE TABLE kv(key TEXT, value INTEGER NOT NULL); INSERT INTO kv VALUES('a', 5)", true},
      {"other type names, other order, a unique key",
       "CREATE TABLE KV(Value BIGINT, Key VARCHAR(40) UNIQUE); INSERT INTO kv(key, value) VALUES('a', 5)", true},
      {"columns of its own beside them",
       "CREATE TABLE kv(id INTEGER, key TEXT PRIMARY KEY, value INT, note TEXT NOT NULL DEFAULT '');"
       "INSERT INTO kv(key, value) VALUES('a', 5)",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/" + c.name + ".db";
    if (c.sql) RawDb(path).exec(c.sql);
    else writeBytes(path, "");
    {
      auto store = openClean(path);
      EXPECT_EQ(store->get("a"), c.hasRow ? 5 : 0);
      EXPECT_FALSE(store->has("gone"));
      store->set("a", 9);
      store->set("b", 6);
      std::string error;
      ASSERT_TRUE(store->commit(&error)) << error;
    }
    EXPECT_EQ(openClean(path)->get("b"), 6);
    const auto rows = RawDb(path).rows();
    EXPECT_EQ(rows.at("a"), 9);
    EXPECT_EQ(rows.size(), std::string(c.name) == "value may be null" ? 3u : 2u);
    EXPECT_TRUE(brokenCopies(path).empty());
  }
}

// ---- bad files ----

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndAFreshStoreOpened) {
  const auto sqlite = [](const std::string& sql) { return [sql](const std::string& p) { RawDb(p).exec(sql); }; };
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"random bytes", [](const std::string& p) { writeBytes(p, randomBytes(4096)); }},
      {"text", [](const std::string& p) { writeBytes(p, "hello"); }},
      {"value column is text", sqlite("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")},
      {"value column is real", sqlite("CREATE TABLE kv(key TEXT PRIMARY KEY, value REAL)")},
      {"key column is an integer", sqlite("CREATE TABLE kv(key INTEGER PRIMARY KEY, value INTEGER)")},
      {"no value column", sqlite("CREATE TABLE kv(key TEXT PRIMARY KEY, amount INTEGER)")},
      {"a column a new key cannot fill",
       sqlite("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL, owner TEXT NOT NULL)")},
      {"kv is a view", sqlite("CREATE TABLE t(x); CREATE VIEW kv AS SELECT x AS key, x AS value FROM t")},
      // SQLite opens such a file read-only, or not at all, as if its place were at fault.
      {"header: a later write version", pokedSave(18, 3)},
      {"header: an unknown schema format", pokedSave(47, 5)},
      {"damaged table page",
       [](const std::string& p) {
         {
           RawDb raw(p);
           raw.exec(
               "PRAGMA page_size=4096; CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) "
               "WITHOUT ROWID; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
               "INSERT INTO kv SELECT 'key' || i, i FROM n");
         }
         // Page 2 is the table's root; page 1 (the schema) stays intact.
         std::string bytes = readBytes(p);
         ASSERT_GT(bytes.size(), 3u * 4096);
         for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         writeBytes(p, bytes);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/" + c.name + ".db";
    c.make(path);
    const std::string original = readBytes(path);

    std::string moved;
    {
      auto store = Store::open(path, &moved);
      EXPECT_FALSE(store->has("key1"));
      store->set("fresh", 1);
      ASSERT_TRUE(store->commit());
    }
    const auto copies = brokenCopies(path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(hasBytes(copies[0], original));
    EXPECT_NE(moved.find(path + " "), std::string::npos) << moved;
    EXPECT_NE(moved.find(copies[0]), std::string::npos) << moved;
    EXPECT_EQ(moved.find('\n'), std::string::npos) << moved;

    auto again = openClean(path);
    EXPECT_EQ(again->get("fresh"), 1);
  }
}

TEST_F(StoreTest, SiblingFilesMoveWithTheBadFile) {
  const std::string wal = randomBytes(1000);
  const std::string shm = "shm bytes";
  writeBytes(file_, "hello");
  writeBytes(file_ + "-wal", wal);
  writeBytes(file_ + "-shm", shm);

  std::string moved;
  auto store = Store::open(file_, &moved);
  const auto copies = brokenCopies(file_);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(hasBytes(copies[0], "hello"));
  EXPECT_TRUE(hasBytes(copies[0] + "-wal", wal));
  EXPECT_TRUE(hasBytes(copies[0] + "-shm", shm));
  // The fresh store must not have picked up the old log.
  EXPECT_FALSE(readBytes(file_ + "-wal") == wal);
  store->set("k", 1);
  EXPECT_TRUE(store->commit());
}

TEST_F(StoreTest, TakenBrokenNameGetsANumber) {
  // A copy already there (main file or a sibling) must never be overwritten.
  for (const std::string suffix : {"", "-wal"}) {
    SCOPED_TRACE("taken: broken name" + suffix);
    const std::string path = dir_ + "/taken" + suffix + ".db";
    writeBytes(path, "hello");
    // Cover the next few seconds so a clock tick during the test cannot dodge the clash.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> stamps;
    for (int i = 0; i < 5; ++i) {
      stamps.push_back(utcStamp(now + i));
      writeBytes(path + ".broken-" + stamps.back() + suffix, "earlier copy");
    }
    std::string moved;
    Store::open(path, &moved);

    bool found = false;
    for (const auto& stamp : stamps) {
      EXPECT_TRUE(hasBytes(path + ".broken-" + stamp + suffix, "earlier copy"));
      const std::string numbered = path + ".broken-" + stamp + "-2";
      if (fs::exists(numbered)) {
        found = true;
        EXPECT_TRUE(hasBytes(numbered, "hello"));
        EXPECT_NE(moved.find(numbered), std::string::npos) << moved;
      }
    }
    EXPECT_TRUE(found) << moved;
  }
}

TEST_F(StoreTest, BadFileThatCannotBeMovedThrows) {
  // Running as root, permissions will not stop a rename; a name too long to
  // take the ".broken-..." suffix will.
  const struct {
    const char* name;
    std::string path;
    bool withWal;
    const char* reason;
  } cases[] = {
      {"file name too long for the suffix", dir_ + "/" + std::string(240, 's'), false, "file is not a database"},
      // The file itself moves but its -wal cannot: the move must be undone.
      {"sibling cannot follow", dir_ + "/" + std::string(230, 'w'), true, "file is not a database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool fileExists = fs::exists(fs::path(c.path).parent_path());
    if (fileExists) writeBytes(c.path, "hello");
    if (c.withWal) writeBytes(c.path + "-wal", "wal bytes");

    try {
      Store::open(c.path);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("cannot open save file " + c.path + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(std::string(c.reason) + "; could not move it aside"), std::string::npos) << what;
    }
    if (fileExists) {
      EXPECT_TRUE(hasBytes(c.path, "hello"));
      EXPECT_TRUE(brokenCopies(c.path).empty());
    }
    if (c.withWal) {
      EXPECT_TRUE(hasBytes(c.path + "-wal", "wal bytes"));
    }
  }
}

TEST_F(StoreTest, SaveInUseByAnotherProcessIsNotMovedAside) {
  // A second copy of the game must not take the first one's save for a broken file.
  RawDb other(file_);
  other.exec(
      "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
      "BEGIN EXCLUSIVE; INSERT INTO kv VALUES('a', 1)");
  std::string moved;
  try {
    Store::open(file_, &moved);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cannot open save file " + file_ + ": ", 0), 0u) << e.what();
  }
  EXPECT_EQ(moved, "");
  EXPECT_TRUE(brokenCopies(file_).empty());
  other.exec("COMMIT");
  EXPECT_EQ(openClean(file_)->get("a"), 1);
}

}  // namespace

// ---- the surroundings of the file ----

namespace {

// Faults of the place a save lives in, injected under SQLite: a full disk, a file or a folder
// that refuses writes, a disk that fails reads.
// unlockFailsOnce: the first release of a read lock of the shared memory fails and leaves the lock
// held, as a failing fcntl does (SQLite's own bookkeeping then believes it forever).
// shmFull: the shared-memory file cannot grow, which SQLite calls a disk I/O error.
enum class DiskFault { none, diskFull, readOnlyFile, readOnlyFolder, readError, shmFull, unlockFailsOnce };

class FaultyDisk {
 public:
  explicit FaultyDisk(DiskFault f) {
    fault_ = f;
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "faulty";
    vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultyDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    fault_ = DiskFault::none;
  }
  // Files opened while it is registered take faults set later too.
  static void set(DiskFault f) { fault_ = f; }
  static DiskFault fault() { return fault_; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }
  static bool endsWith(const char* name, const char* tail) {
    const std::string n = name ? name : "", t = tail;
    return n.size() >= t.size() && n.compare(n.size() - t.size(), t.size(), t) == 0;
  }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    f->pMethods = nullptr;
    if (fault_ == DiskFault::readOnlyFolder && (endsWith(name, "-journal") || endsWith(name, "-wal")) &&
        !fs::exists(name))
      return SQLITE_CANTOPEN;
    if (fault_ == DiskFault::readOnlyFile && (flags & SQLITE_OPEN_MAIN_DB))
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = real_->xOpen(real_, name, real(f), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    static sqlite3_io_methods methods = [] {
      sqlite3_io_methods m{};
      m.iVersion = 3;
      m.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
      m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        if (fault_ == DiskFault::readError) return SQLITE_IOERR_READ;
        return real(f)->pMethods->xRead(real(f), p, n, at);
      };
      m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (fault_ == DiskFault::diskFull) return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), p, n, at);
      };
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
      m.xSync = [](sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); };
      m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
      m.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* o) { return real(f)->pMethods->xCheckReservedLock(real(f), o); };
      m.xFileControl = [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); };
      m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
      m.xShmMap = [](sqlite3_file* f, int i, int sz, int w, void volatile** p) {
        if (fault_ == DiskFault::shmFull) {
          errno = ENOSPC;
          return SQLITE_IOERR_SHMSIZE;
        }
        return real(f)->pMethods->xShmMap(real(f), i, sz, w, p);
      };
      m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        // Slots 3 and up are the read marks.
        if (fault_ == DiskFault::unlockFailsOnce && fl == (SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE) && o >= 3) {
          fault_ = DiskFault::none;
          return SQLITE_BUSY;
        }
        return real(f)->pMethods->xShmLock(real(f), o, n, fl);
      };
      m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
        // No memory-mapped reads: every read goes through xRead, where the faults are.
        *p = nullptr;
        (void)f, (void)at, (void)n;
        return SQLITE_OK;
      };
      m.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
      return m;
    }();
    f->pMethods = &methods;
    return SQLITE_OK;
  }

  static inline DiskFault fault_ = DiskFault::none;
  static inline sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
};

// A healthy save as an older build or another tool leaves it: rollback journal, one row.
void writeGoodSave(const std::string& path) {
  RawDb(path).exec(
      "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID; INSERT INTO kv VALUES('a', 5)");
}

// The same as the game leaves it: in WAL mode, so reading it needs the shared memory.
void writeWalSave(const std::string& path) {
  RawDb(path).exec(
      "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
      "INSERT INTO kv VALUES('a', 5)");
}

}  // namespace

// Only a file whose content is bad is moved aside; what the file's place does wrong is refused
// with one line naming the file and the cause, and the file is left exactly as it was.
TEST_F(StoreTest, OpenMovesAsideOnlyBadContentAndRefusesTheRest) {
  enum Outcome { used, movedAside, refused };
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;  // makes what sits at the path
    DiskFault fault;
    Outcome outcome;
    const char* reason;  // part of the error line, or of the moved-aside note
    bool lockedByOther = false;
    bool inMissingFolder = false;
  } cases[] = {
      {"garbage", [](const std::string& p) { writeBytes(p, randomBytes(3000)); }, DiskFault::none, movedAside,
       "file is not a database"},
      {"0 bytes", [](const std::string& p) { writeBytes(p, ""); }, DiskFault::none, used, ""},
      {"a good save", writeGoodSave, DiskFault::none, used, ""},
      {"a view named like the table",
       [](const std::string& p) {
         RawDb(p).exec("CREATE TABLE t(x); CREATE VIEW kv AS SELECT x AS key, x AS value FROM t");
       },
       DiskFault::none, movedAside, "kv is a view"},
      {"a folder",
       [](const std::string& p) {
         fs::create_directory(p);
         writeBytes(p + "/keep", "mine");
       },
       DiskFault::none, refused, "it is a folder, not a regular file"},
      {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, DiskFault::none, refused,
       "it is a pipe, not a regular file"},
      {"a device node",
       [](const std::string& p) {
         // The null device's numbers; where nodes cannot be made, the real one stands in.
         if (mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) fs::create_symlink("/dev/null", p);
       },
       DiskFault::none, refused, "it is a device, not a regular file"},
      {"disk full", writeGoodSave, DiskFault::diskFull, refused, "the disk is full"},
      {"disk full, the shared memory cannot grow", writeWalSave, DiskFault::shmFull, refused, "the disk is full"},
      {"read-only file", writeGoodSave, DiskFault::readOnlyFile, refused, "read-only"},
      {"read-only folder", writeGoodSave, DiskFault::readOnlyFolder, refused, "unable to open"},
      {"read errors", writeGoodSave, DiskFault::readError, refused, "disk I/O error"},
      {"locked by another program", writeGoodSave, DiskFault::none, refused, "in use by another process", true},
      {"a folder that does not exist", [](const std::string&) {}, DiskFault::none, refused, "No such file or directory",
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir_ + "/" + c.name;
    fs::create_directory(folder);
    const std::string path = folder + (c.inMissingFolder ? "/missing/save.db" : "/save.db");
    c.make(path);
    const fs::file_status before = fs::symlink_status(path);
    const std::string original = fs::is_regular_file(before) ? readBytes(path) : "";
    std::unique_ptr<RawDb> holder;
    if (c.lockedByOther) {
      holder = std::make_unique<RawDb>(path);
      holder->exec("BEGIN EXCLUSIVE; INSERT INTO kv VALUES('b', 6)");
    }

    std::string moved, error;
    // The store goes before the disk it was opened on; the fault only lasts for the opening.
    FaultyDisk disk(c.fault);
    std::unique_ptr<Store> store;
    try {
      store = Store::open(path, &moved);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    FaultyDisk::set(DiskFault::none);
    holder.reset();
    if (c.outcome == refused) {
      EXPECT_EQ(store, nullptr);
      EXPECT_EQ(error.rfind("cannot open save file " + path + ": ", 0), 0u) << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    } else {
      ASSERT_NE(store, nullptr) << error;
    }
    if (c.outcome == movedAside) {
      const auto copies = brokenCopies(path);
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_TRUE(hasBytes(copies[0], original));
      EXPECT_NE(moved.find(c.reason), std::string::npos) << moved;
      EXPECT_FALSE(store->has("a"));
    } else {
      EXPECT_EQ(moved, "");
      EXPECT_EQ(fs::symlink_status(path).type(), before.type());
      if (c.outcome == refused && fs::is_regular_file(before)) {
        EXPECT_TRUE(hasBytes(path, original));
      }
      if (fs::exists(fs::path(path).parent_path())) {
        EXPECT_TRUE(brokenCopies(path).empty());
      }
    }
    if (c.outcome == used) {
      EXPECT_EQ(store->get("a"), std::string(c.name) == "a good save" ? 5 : 0);
      store->set("k", 1);
      EXPECT_TRUE(store->commit());
    }
  }
  EXPECT_TRUE(hasBytes(dir_ + "/a folder/save.db/keep", "mine"));
}

// Faults that come while the game runs. One failed unlock of the shared memory once made every
// later commit spin about 10 s inside SQLite and fail ("locking protocol"): the game froze for
// 10 s a frame for good. No commit may take more than a moment, and about a second after a
// failure that is not another program's lock the save is opened again and written.
TEST_F(StoreTest, AFaultWhileRunningCostsNoFrameItsTimeAndTheSaveIsReopened) {
  const struct {
    const char* name;
    DiskFault fault;
    const char* error;
  } cases[] = {
      {"an unlock fails once", DiskFault::unlockFailsOnce, "locking protocol"},
      {"the disk is full for a while", DiskFault::diskFull, "the disk is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/" + c.name + ".db";
    writeWalSave(path);
    FaultyDisk disk(DiskFault::none);
    auto store = openClean(path);
    int64_t now = 0;
    store->clock = [&] { return now; };
    for (int i = 0; i < 3; ++i) {
      store->set("coins", i);
      ASSERT_TRUE(store->commit());
    }

    FaultyDisk::set(c.fault);
    double slowest = 0;
    std::vector<int> failedFrames;
    std::string firstError;
    for (int frame = 0; frame < 150; ++frame) {           // two and a half seconds
      if (frame == 30) FaultyDisk::set(DiskFault::none);  // a full disk clears up after half a second
      store->set("coins", 100 + frame);
      std::string error;
      const auto started = std::chrono::steady_clock::now();
      const bool ok = store->commit(&error);
      slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      if (!ok) {
        failedFrames.push_back(frame);
        if (firstError.empty()) firstError = error;
      }
      now += 16'667;
    }
    EXPECT_LT(slowest, 0.1);  // it took 10 s
    ASSERT_FALSE(failedFrames.empty()) << "the fault was never met";
    EXPECT_EQ(failedFrames.front(), 0);
    EXPECT_NE(firstError.find("cannot write save file " + path), std::string::npos) << firstError;
    EXPECT_NE(firstError.find(c.error), std::string::npos) << firstError;
    // Failing at once until a second has passed, then written through a new connection.
    EXPECT_EQ(failedFrames.size(), 60u) << ::testing::PrintToString(failedFrames);
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(RawDb(path).rows().at("coins"), 249);
  }
}

// ---- the store in the running engine ----

namespace {

std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& part) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) out.push_back(l);
  return out;
}

}  // namespace

// Another program holding the write lock must cost a frame nothing: the changes wait, one line
// says why, and they land in the first frame after the lock goes.
TEST_F(StoreTest, FrameCommitAgainstAHeldLockDoesNotWait) {
  writeGoodSave(file_);
  engine::testing::World::Options o;
  o.storePath = file_;
  engine::testing::World w(o);
  RawDb other(file_);
  other.exec("BEGIN IMMEDIATE");

  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 120; ++i) {  // two seconds of game, a change in every frame
    w.engine().store().set("coins", i);
    w.frame();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, 1.0);  // it waited 2 s in each frame
  const auto errors = w.logs(engine::LogLevel::error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("save failed: cannot write save file " + file_), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
  EXPECT_EQ(RawDb(file_).rows().count("coins"), 0u);

  // While it lasts, a reminder every few seconds, not every frame.
  w.runFor(6);
  w.engine().store().set("coins", 500);
  w.frame();
  EXPECT_EQ(w.logs(engine::LogLevel::error).size(), 2u);

  other.exec("ROLLBACK");
  w.engine().store().set("gems", 2);
  w.frame();
  EXPECT_EQ(RawDb(file_).rows().at("coins"), 500);
  EXPECT_EQ(RawDb(file_).rows().at("gems"), 2);
  EXPECT_EQ(linesWith(w.logs(engine::LogLevel::info), "saving works again").size(), 1u);
}

// The last commit failing at shutdown reports while the log is still there (a use after free
// under the sanitizers once) and leaves nothing to retry later.
TEST_F(StoreTest, EngineTornDownWithAFailingLastWrite) {
  writeGoodSave(file_);
  RawDb other(file_);
  engine::Trace trace;
  {
    engine::Registry registry;
    engine::EngineConfig cfg;
    cfg.storePath = file_;
    cfg.logToStderr = false;
    cfg.trace = &trace;
    engine::Engine e(registry, cfg);
    e.store().set("won", 1);
    other.exec("BEGIN IMMEDIATE");
  }
  other.exec("ROLLBACK");
  EXPECT_EQ(linesWith(trace.lines(), "final save failed: cannot write save file " + file_).size(), 1u);
  EXPECT_EQ(RawDb(file_).rows().count("won"), 0u);
}

// Odd values in the save are worth a warning each, naming the key.
TEST_F(StoreTest, EngineWarnsOfOddSavedValues) {
  RawDb(file_).exec(
      "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
      "INSERT INTO kv VALUES('real', 3.7), ('text', 'abc'), ('huge', 99999999999), ('fine', 4)");
  engine::testing::World::Options o;
  o.storePath = file_;
  engine::testing::World w(o);
  const auto warnings = w.logs(engine::LogLevel::warning);
  EXPECT_EQ(warnings.size(), 3u);
  for (const char* key : {"'real'", "'text'", "'huge'"}) EXPECT_EQ(linesWith(warnings, key).size(), 1u) << key;
  EXPECT_EQ(w.engine().store().get("real"), 3);
  EXPECT_EQ(w.engine().store().get("huge"), std::numeric_limits<int32_t>::max());
}
