#pragma once
// Preference store: a durable key/value table in one SQLite file.
//
// - Every write is its own committed transaction (WAL journal, synchronous=FULL): once a
//   set/remove call returns true, the value survives a crash, a kill -9 or a power cut.
// - Reads always ask the database; nothing is cached, so two stores on one file agree.
// - A value keeps its type: an int is stored as an SQL integer, a string as SQL text.
//   Reading a key with the other type (getInt on a string, getString on an int) returns
//   the fallback, exactly as if the key were absent; has() still reports it.
// - Bad input loses nothing: a file that is not a database, fails `PRAGMA quick_check`
//   or holds some other schema is renamed to `<file>.corrupt-YYYYMMDD-HHMMSS` (with
//   `.N` added when that name is taken; its -wal/-journal/-shm files travel with it),
//   an error is logged, and the store starts empty in a fresh file. When the file cannot be
//   created or written at all (unwritable directory, read-only file, path blocked by
//   a regular file or a folder, a full disk, a write lock held by another program; a
//   write is tried at open), the store runs in memory for this session and logs an
//   error; the file on disk is left exactly as it was.
//
// - Where files do not outlive the process (the browser), the store keeps its file in
//   step with a durable copy through store_mirror.h: restored before open, and every
//   transaction commits only once the copy was kept.
//
// Single-threaded: use one store from the main thread.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class PrefStore {
 public:
  // Opens (or creates, with its parent directories) the store at `file`. Never fails:
  // see the header comment for what happens to a bad or unwritable file.
  static std::unique_ptr<PrefStore> open(const std::filesystem::path& file);
  // A store that lives in memory only and is gone when destroyed (tests, fallback).
  static std::unique_ptr<PrefStore> openInMemory();

  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The int at `key`, or `fallback` when the key is absent, holds a string, or holds an
  // integer outside the range of int.
  int getInt(std::string_view key, int fallback) const;
  // Stores an int; true once the write is committed.
  bool setInt(std::string_view key, int value);
  // The string at `key`, or `fallback` when the key is absent or holds an int.
  std::string getString(std::string_view key, std::string_view fallback) const;
  // Stores a string (any bytes, NUL included); true once the write is committed.
  bool setString(std::string_view key, std::string_view value);
  // True when `key` holds a value of either type.
  bool has(std::string_view key) const;
  // Every key, in byte order.
  std::vector<std::string> keys() const;
  // Deletes `key` (absent keys are fine); true once the delete is committed.
  bool remove(std::string_view key);

  // Runs `writes` (set/remove calls on this store) as one transaction: true once all of
  // them are committed together; false when `writes` returns false, a write in it
  // fails, or the store cannot begin or commit, and then none of them is kept. A call
  // made inside another joins the outer transaction (the outer one commits).
  bool together(const std::function<bool()>& writes);

  // Counts the writes and removes asked of this store (failed ones too): a reader that
  // keeps a value it read can tell whether it may have changed since, without asking
  // the database. Writes by other stores on the same file are not counted.
  std::uint64_t revision() const { return revision_; }

  // False when the store lives in memory (openInMemory or the unwritable fallback).
  bool persistent() const { return persistent_; }
  // The file this store writes, empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }
  // Where open() moved a bad file, if it did.
  const std::optional<std::filesystem::path>& movedAsideTo() const { return movedAside_; }

  // Renames `file` (and its -wal file) to `<file>.corrupt-YYYYMMDD-HHMMSS` in local time
  // `when`, adding `.1`, `.2`, ... when that name is taken; never replaces an existing
  // file. Returns the new path, or nothing when the rename failed (the file is untouched).
  static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                                        std::time_t when);

 private:
  struct Key {};  // lets make_unique reach the constructor while callers use open()

 public:
  explicit PrefStore(Key) {}

 private:
  enum class Setup { Ok, BadFile, Unusable };
  Setup attach(const std::filesystem::path& file, std::string& why);
  Setup checkShape(std::string& why);
  Status prepareStatements();
  Status attachMemory();
  void close();
  sqlite3_stmt* bound(sqlite3_stmt* stmt, std::string_view key) const;
  bool write(sqlite3_stmt* stmt, std::string_view key, std::string_view what);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
  bool persistent_ = false;
  std::uint64_t revision_ = 0;
  std::filesystem::path file_;
  std::optional<std::filesystem::path> movedAside_;
};

}  // namespace eng
