#include "engine/store/pref_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/store_mirror.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 1000;

// Files SQLite keeps beside a database. A -wal or -journal left next to a fresh file
// would be replayed into it, so these move with the main file or nothing moves.
constexpr const char* kCompanions[] = {"-wal", "-journal", "-shm"};

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  std::string s = p.string();
  s.append(suffix);
  return fs::path(s);
}

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// rename() that refuses to replace an existing target.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // The filesystem lacks RENAME_NOREPLACE: checking first is the best it offers.
  if (present(to)) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Codes that mean the file itself is bad, as opposed to the place it lives in.
bool isBadFileCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string sqliteWhy(sqlite3* db, int rc) {
  std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  why += " (code " + std::to_string(rc) + ")";
  return why;
}

// Resets and unbinds a statement when a read or write is done with it.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Replaces `file` with `bytes`.
Status writeWhole(const fs::path& file, const std::string& bytes) {
  FILE* f = std::fopen(file.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok)
    return Status::Fail("cannot restore its kept copy: " + std::string(std::strerror(errno)));
  return Status::Ok();
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::openInMemory() {
  auto store = std::make_unique<PrefStore>(Key{});
  if (const Status attached = store->attachMemory(); !attached) {
    // Only an out-of-memory SQLite gets here; the store then answers every read with
    // its fallback and refuses every write, which is still safe.
    Log::error("preferences: cannot create an in-memory store: " + attached.error());
  }
  return store;
}

std::unique_ptr<PrefStore> PrefStore::open(const fs::path& file) {
  auto inMemory = [&](const std::string& why, std::optional<fs::path> aside) {
    Log::error("preferences: cannot use " + quoted(file) + ": " + why +
               "; keeping preferences in memory for this session (nothing will be saved)");
    auto store = openInMemory();
    store->movedAside_ = std::move(aside);
    return store;
  };

  // SQLite would take an empty name as a private temporary file: durable-looking, but
  // gone at exit.
  if (file.empty()) return inMemory("no file name given", std::nullopt);
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) return inMemory("cannot create its directory: " + ec.message(), std::nullopt);
  }

  // Where the file itself does not last (the browser), its last committed copy comes
  // back from the mirror first; the checks below then read it as they read any file.
  if (store_mirror::active()) {
    if (!store_mirror::vfs())
      return inMemory("the store's mirror could not be set up", std::nullopt);
    // Named as SQLite names the file to the mirror's VFS: the absolute path.
    const Result<std::optional<std::string>> kept =
        store_mirror::load(fs::absolute(file, ec).lexically_normal().string());
    if (!kept) return inMemory(kept.error(), std::nullopt);
    if (kept.value()) {
      if (const Status restored = writeWhole(file, *kept.value()); !restored)
        return inMemory(restored.error(), std::nullopt);
    }
  }

  bool hadCompanion[std::size(kCompanions)];
  for (std::size_t i = 0; i < std::size(kCompanions); ++i) {
    hadCompanion[i] = present(withSuffix(file, kCompanions[i]));
  }

  auto store = std::make_unique<PrefStore>(Key{});
  std::string why;
  Setup setup = store->attach(file, why);
  std::optional<fs::path> aside;
  if (setup == Setup::BadFile) {
    store->close();
    // Looking at the file made SQLite create an empty WAL and its index; those hold
    // nothing of the player's, so they go rather than travel with the bad file.
    for (std::size_t i = 0; i < std::size(kCompanions); ++i) {
      if (!hadCompanion[i]) fs::remove(withSuffix(file, kCompanions[i]), ec);
    }
    aside = moveAside(file, std::time(nullptr));
    if (!aside) {
      return inMemory(why + ", and it could not be moved aside, so it was left untouched",
                      std::nullopt);
    }
    Log::error("preferences: " + quoted(file) + " was unreadable (" + why + "); moved it to " +
               quoted(*aside) + " and started with default preferences");
    setup = store->attach(file, why);
  }
  if (setup != Setup::Ok) {
    store->close();
    return inMemory(why, aside);
  }
  store->movedAside_ = std::move(aside);
  return store;
}

PrefStore::Setup PrefStore::attach(const fs::path& file, std::string& why) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           store_mirror::vfs());
  if (rc != SQLITE_OK) {
    why = sqliteWhy(db_, rc);
    return isBadFileCode(rc) ? Setup::BadFile : Setup::Unusable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Until the file has passed every check, closing must not checkpoint: that would write
  // WAL frames into a file we may be about to move aside, and then delete the WAL.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    why = "the file is read-only";
    return Setup::Unusable;
  }

  // quick_check reads every page, which is what turns "not a database" and truncation
  // into an answer here rather than a surprise on the first read in play.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  std::string firstProblem;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      std::string line = text ? text : "";
      if (line != "ok" && firstProblem.empty()) firstProblem = line;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) why = sqliteWhy(db_, rc);
  sqlite3_finalize(check);
  if (rc != SQLITE_OK) return isBadFileCode(rc) ? Setup::BadFile : Setup::Unusable;
  if (!firstProblem.empty()) {
    why = "integrity check failed: " + firstProblem;
    return Setup::BadFile;
  }

  Setup shape = checkShape(why);
  if (shape != Setup::Ok) return shape;

  // journal_mode answers with the mode it ended up in, which is how a refusal shows.
  sqlite3_stmt* mode = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
  std::string modeName;
  if (rc == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
    modeName = text ? text : "";
  }
  if (rc != SQLITE_OK) why = sqliteWhy(db_, rc);
  sqlite3_finalize(mode);
  if (rc != SQLITE_OK) return Setup::Unusable;
  if (modeName.empty()) {
    // No mode at all: the switch itself failed (a full disk cannot even hold the WAL).
    why = sqliteWhy(db_, sqlite3_errcode(db_));
    return Setup::Unusable;
  }
  // A mirrored file keeps the rollback journal: its commits are the mirror's points.
  if (modeName != "wal" && !store_mirror::active()) {
    // Still durable with synchronous=FULL, only slower; not worth refusing the file.
    Log::warning("preferences: " + quoted(file) + " stays in '" + modeName +
                 "' journal mode (WAL unavailable)");
  }

  rc = sqlite3_exec(db_,
                    "PRAGMA synchronous=FULL;"
                    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value);",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    why = sqliteWhy(db_, rc);
    return isBadFileCode(rc) ? Setup::BadFile : Setup::Unusable;
  }
  if (const Status prepared = prepareStatements(); !prepared) {
    why = prepared.error();
    return Setup::Unusable;
  }
  // A file that opens and reads may still refuse every write (a full disk, another
  // program holding the write lock): find out now, not at the first purchase. Rewriting
  // the header's user version with its own value commits a page and changes nothing.
  rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    int version = 0;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
      version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const std::string rewrite = "PRAGMA user_version=" + std::to_string(version);
    rc = sqlite3_exec(db_, rewrite.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      why = "it cannot be written: " + sqliteWhy(db_, rc);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return Setup::Unusable;
    }
  } else {
    why = "it cannot be written: " + sqliteWhy(db_, rc);
    return Setup::Unusable;
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  persistent_ = true;
  file_ = file;
  return Setup::Ok;
}

Status PrefStore::attachMemory() {
  int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    rc = sqlite3_exec(db_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);", nullptr,
                      nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    Status failed = Status::Fail(sqliteWhy(db_, rc));
    close();
    return failed;
  }
  return prepareStatements();
}

// Ours is exactly one table, prefs(key PRIMARY KEY, value); anything else in the file
// means it belongs to something else and must not be written into.
PrefStore::Setup PrefStore::checkShape(std::string& why) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(
      db_,
      "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY name",
      -1, &stmt, nullptr);
  bool hasPrefs = false;
  std::string foreign;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      if (type == "table" && name == "prefs") {
        hasPrefs = true;
      } else {
        foreign += (foreign.empty() ? "" : ", ") + type + " " + name;
      }
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) why = sqliteWhy(db_, rc);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return isBadFileCode(rc) ? Setup::BadFile : Setup::Unusable;
  if (!foreign.empty()) {
    why = "it holds a different schema (" + foreign + ")";
    return Setup::BadFile;
  }
  if (!hasPrefs) return Setup::Ok;  // a new or empty file: the table gets created

  rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                          &stmt, nullptr);
  std::string columns;
  bool keyIsPk = false;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (name == "key" && sqlite3_column_int(stmt, 1) == 1) keyIsPk = true;
      columns += (columns.empty() ? "" : ",") + name;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) why = sqliteWhy(db_, rc);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return isBadFileCode(rc) ? Setup::BadFile : Setup::Unusable;
  if (columns != "key,value" || !keyIsPk) {
    why = "its prefs table has the wrong shape (columns " + columns + ")";
    return Setup::BadFile;
  }
  return Setup::Ok;
}

Status PrefStore::prepareStatements() {
  struct Entry {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Entry entries[] = {
      {&select_, "SELECT value FROM prefs WHERE key = ?1"},
      {&upsert_,
       "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
       "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&keys_, "SELECT key FROM prefs ORDER BY key"},
  };
  for (const Entry& e : entries) {
    int rc = sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr);
    if (rc != SQLITE_OK) return Status::Fail(sqliteWhy(db_, rc));
  }
  return Status::Ok();
}

void PrefStore::close() {
  for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &keys_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  persistent_ = false;
  file_.clear();
}

PrefStore::~PrefStore() { close(); }

sqlite3_stmt* PrefStore::bound(sqlite3_stmt* stmt, std::string_view key) const {
  if (!stmt) return nullptr;
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return stmt;
}

int PrefStore::getInt(std::string_view key, int fallback) const {
  sqlite3_stmt* stmt = bound(select_, key);
  if (!stmt) return fallback;
  StatementUse use(stmt);
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER) return fallback;
    sqlite3_int64 v = sqlite3_column_int64(stmt, 0);
    return (v < INT_MIN || v > INT_MAX) ? fallback : static_cast<int>(v);
  }
  if (rc != SQLITE_DONE) {
    Log::error("preferences: reading '" + std::string(key) + "' failed: " + sqliteWhy(db_, rc));
  }
  return fallback;
}

std::string PrefStore::getString(std::string_view key, std::string_view fallback) const {
  sqlite3_stmt* stmt = bound(select_, key);
  if (!stmt) return std::string(fallback);
  StatementUse use(stmt);
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return std::string(fallback);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
  }
  if (rc != SQLITE_DONE) {
    Log::error("preferences: reading '" + std::string(key) + "' failed: " + sqliteWhy(db_, rc));
  }
  return std::string(fallback);
}

bool PrefStore::has(std::string_view key) const {
  sqlite3_stmt* stmt = bound(select_, key);
  if (!stmt) return false;
  StatementUse use(stmt);
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Log::error("preferences: reading '" + std::string(key) + "' failed: " + sqliteWhy(db_, rc));
  }
  return rc == SQLITE_ROW;
}

std::vector<std::string> PrefStore::keys() const {
  std::vector<std::string> out;
  if (!keys_) return out;
  StatementUse use(keys_);
  int rc;
  while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keys_, 0));
    out.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(keys_, 0)));
  }
  if (rc != SQLITE_DONE) Log::error("preferences: listing keys failed: " + sqliteWhy(db_, rc));
  return out;
}

bool PrefStore::write(sqlite3_stmt* stmt, std::string_view key, std::string_view what) {
  ++revision_;
  if (!stmt) return false;
  StatementUse use(stmt);
  // Autocommit: the statement is its own transaction, committed (and synced) when
  // step returns DONE.
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return true;
  Log::error("preferences: " + std::string(what) + " '" + std::string(key) +
             "' was not saved: " + sqliteWhy(db_, rc));
  return false;
}

bool PrefStore::setInt(std::string_view key, int value) {
  sqlite3_stmt* stmt = bound(upsert_, key);
  if (stmt) sqlite3_bind_int64(stmt, 2, value);
  return write(stmt, key, "writing");
}

bool PrefStore::setString(std::string_view key, std::string_view value) {
  sqlite3_stmt* stmt = bound(upsert_, key);
  if (stmt) {
    sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  return write(stmt, key, "writing");
}

bool PrefStore::remove(std::string_view key) { return write(bound(delete_, key), key, "removing"); }

bool PrefStore::together(const std::function<bool()>& writes) {
  if (!db_) return false;
  // Inside an open transaction the writes simply join it.
  if (sqlite3_get_autocommit(db_) == 0) return writes();
  // IMMEDIATE takes the write lock first, so a busy file fails here, before any write.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Log::error("preferences: a change of several values was not saved: " + sqliteWhy(db_, rc));
    return false;
  }
  if (!writes()) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  Log::error("preferences: a change of several values was not saved: " + sqliteWhy(db_, rc));
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

std::optional<fs::path> PrefStore::moveAside(const fs::path& file, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.string() + ".corrupt-" + stamp;

  for (int n = 0; n < 1000; ++n) {
    fs::path target = n == 0 ? fs::path(base) : fs::path(base + "." + std::to_string(n));
    bool taken = present(target);
    for (const char* c : kCompanions) taken = taken || present(withSuffix(target, c));
    if (taken) continue;

    // Companions first: a journal must never end up beside a file it does not belong to.
    std::vector<const char*> moved;
    bool ok = true;
    for (const char* c : kCompanions) {
      fs::path from = withSuffix(file, c);
      if (!present(from)) continue;
      if (!renameNoReplace(from, withSuffix(target, c))) {
        ok = false;
        break;
      }
      moved.push_back(c);
    }
    if (ok && renameNoReplace(file, target)) return target;
    int err = errno;
    for (const char* c : moved) renameNoReplace(withSuffix(target, c), withSuffix(file, c));
    if (err == EEXIST) continue;  // lost a race for the name: try the next one
    Log::error("preferences: cannot rename " + quoted(file) + " to " + quoted(target) + ": " +
               std::strerror(err));
    return std::nullopt;
  }
  Log::error("preferences: no free name to move " + quoted(file) + " aside");
  return std::nullopt;
}

}  // namespace eng
