// A write that returned has reached the disk: SQLite's file calls are watched through a
// counting VFS installed as the process default, so a store that only hands its pages to
// the kernel (synchronous=NORMAL or OFF in WAL mode) is caught without pulling a plug.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/pref_store.h"
#include "engine/store/store_files.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

enum class Op { Write, Sync };

// An event's position in the vector is its place in time. It is recorded before the call is
// forwarded, so it says that the call was made, not that it succeeded.
struct Event {
  Op op;
  std::string file;  // the file's name as SQLite opened it
};

// Every write and sync SQLite makes through the default VFS while it is installed.
// Forwards each call to the real VFS; the wrapped file sits right after our header.
class CountingVfs {
 public:
  // Copying the default VFS keeps its other callbacks, such as delete and access; only opening is
  // replaced. Registering with 1 makes the copy the default, so it must exist before the store
  // under test is opened.
  CountingVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "counting";
    vfs_.pAppData = this;
    // SQLite allocates this many bytes per open file. On a 64-bit build File is three pointers, 24
    // bytes, so the real file's own data starts at byte 24.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &CountingVfs::open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  // The real VFS becomes the default again before the wrapper is withdrawn. Connections opened
  // through the wrapper must be closed by then, because their files point into this object.
  ~CountingVfs() {
    sqlite3_vfs_register(real_, 1);
    sqlite3_vfs_unregister(&vfs_);
  }
  // SQLite holds the addresses of vfs_ and methods_, and pAppData points at this object, so a copy
  // would still refer to the first one.
  CountingVfs(const CountingVfs&) = delete;
  CountingVfs& operator=(const CountingVfs&) = delete;

  std::vector<Event> events;

 private:
  // `base` has to come first, since SQLite's sqlite3_file pointer is cast straight to File. The
  // storage is raw memory from SQLite and no constructor runs on it, which is why the name is a
  // pointer and not a string member.
  struct File {
    sqlite3_file base;
    CountingVfs* owner;
    std::string* name;  // owned; freed on close
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  // Opens the real file in the space behind the header, then puts the counting table in front of
  // it.
  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* out, int flags, int* outFlags) {
    auto* self = static_cast<CountingVfs*>(vfs->pAppData);
    File* f = of(out);
    // A null base.pMethods tells SQLite that there is nothing to close, which is what it must see
    // if the real open gives up below.
    std::memset(f, 0, sizeof(File));
    const int rc = self->real_->xOpen(self->real_, name, f->real(), flags, outFlags);
    // The test is on pMethods and not on rc: SQLite calls xClose even after a failed open if the
    // methods were set, and then the wrapper has to be complete. Returning here comes before the
    // name is allocated, so nothing leaks.
    if (f->real()->pMethods == nullptr) return rc;
    f->owner = self;
    // SQLite passes a null name for temporary files.
    f->name = new std::string(name ? name : "");
    // Starts from the real table so that its version number carries over; SQLite checks that
    // before using the shared-memory calls. One table serves every open file, which works because
    // each entry finds its real file from the pointer it is given.
    self->methods_ = *f->real()->pMethods;
    self->methods_.xClose = &CountingVfs::close;
    self->methods_.xWrite = &CountingVfs::write;
    self->methods_.xSync = &CountingVfs::sync;
    // Everything else goes straight through, so WAL's shared memory keeps working.
    self->methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
      return of(f)->real()->pMethods->xRead(of(f)->real(), b, n, o);
    };
    self->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
      return of(f)->real()->pMethods->xTruncate(of(f)->real(), s);
    };
    self->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
      return of(f)->real()->pMethods->xFileSize(of(f)->real(), s);
    };
    self->methods_.xLock = [](sqlite3_file* f, int l) {
      return of(f)->real()->pMethods->xLock(of(f)->real(), l);
    };
    self->methods_.xUnlock = [](sqlite3_file* f, int l) {
      return of(f)->real()->pMethods->xUnlock(of(f)->real(), l);
    };
    self->methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), r);
    };
    self->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg);
    };
    self->methods_.xSectorSize = [](sqlite3_file* f) {
      return of(f)->real()->pMethods->xSectorSize(of(f)->real());
    };
    self->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
    };
    self->methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend,
                                void volatile** p) {
      return of(f)->real()->pMethods->xShmMap(of(f)->real(), page, size, extend, p);
    };
    self->methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return of(f)->real()->pMethods->xShmLock(of(f)->real(), offset, n, flags);
    };
    self->methods_.xShmBarrier = [](sqlite3_file* f) {
      of(f)->real()->pMethods->xShmBarrier(of(f)->real());
    };
    self->methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
      return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), deleteFlag);
    };
    self->methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
      return of(f)->real()->pMethods->xFetch(of(f)->real(), o, n, p);
    };
    self->methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
      return of(f)->real()->pMethods->xUnfetch(of(f)->real(), o, p);
    };
    // From here on SQLite reaches the file through the counting table.
    f->base.pMethods = &self->methods_;
    return rc;
  }

  // The real file closes first, then the name is freed. The File itself is not deleted, as its
  // memory belongs to SQLite.
  static int close(sqlite3_file* file) {
    File* f = of(file);
    const int rc = f->real()->pMethods->xClose(f->real());
    delete f->name;
    return rc;
  }
  static int write(sqlite3_file* file, const void* data, int n, sqlite3_int64 offset) {
    File* f = of(file);
    f->owner->events.push_back({Op::Write, *f->name});
    return f->real()->pMethods->xWrite(f->real(), data, n, offset);
  }
  static int sync(sqlite3_file* file, int flags) {
    File* f = of(file);
    f->owner->events.push_back({Op::Sync, *f->name});
    return f->real()->pMethods->xSync(f->real(), flags);
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
};

// The size test must come first, or the unsigned subtraction would wrap for a short name. For
// "/tmp/x/prefs.db-wal", 19 characters, against a 12-character tail, the comparison starts at 7.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PrefStoreSync, EveryCommittedWriteIsSyncedToItsFileBeforeTheCallReturns) {
  struct Case {
    const char* what;
    std::function<bool(PrefStore&)> write;
  };
  const Case cases[] = {
      {"setInt", [](PrefStore& s) { return s.setInt("coin", 18); }},
      {"setString", [](PrefStore& s) { return s.setString("RoleData", "1,0,0"); }},
      {"remove", [](PrefStore& s) { return s.remove("gem"); }},
  };
  test::TempDir dir;
  // Declared before the store, so it is destroyed after it and outlives the store's open files.
  CountingVfs vfs;
  auto store = PrefStore::open(dir / "prefs.db");
  ASSERT_TRUE(store->persistent());
  // Gives the remove case a row to delete; removing an absent key might write nothing to the log.
  ASSERT_TRUE(store->setInt("gem", 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the events of opening and of earlier cases, so a sync made then cannot count for this
    // write.
    vfs.events.clear();
    ASSERT_TRUE(c.write(*store));
    // The commit lands in the write-ahead log; it is on the disk once that file was
    // synced after its last write.
    int lastWrite = -1, lastSync = -1;
    // Keeps the last index of each kind. Log events write, write, sync give lastWrite 1 and
    // lastSync 2, which passes; without the sync lastSync stays -1 and fails.
    for (int i = 0; i < static_cast<int>(vfs.events.size()); ++i) {
      const Event& e = vfs.events[static_cast<std::size_t>(i)];
      // A sync of the main database file says nothing about the log, so other files are skipped.
      if (!endsWith(e.file, "prefs.db-wal")) continue;
      (e.op == Op::Write ? lastWrite : lastSync) = i;
    }
    // Without this a call that wrote nothing to the log but synced it would pass the next check.
    ASSERT_GE(lastWrite, 0) << "the write went to the log";
    EXPECT_GT(lastSync, lastWrite) << "the log was synced after the commit's last write";
  }
  store.reset();
  EXPECT_EQ(PrefStore::open(dir / "prefs.db")->getString("RoleData", ""), "1,0,0");
}

}  // namespace
}  // namespace eng
