// The browser's mirror: the database, base64 in one localStorage item per store file.
// localStorage is synchronous, so a commit is kept (or refused) before the game goes
// on; it survives a reload and a browser restart, and setItem replaces an item whole.
//
// The file is kept by a VFS of our own over the default one: it forwards every call,
// and when SQLite syncs the main database file (in rollback-journal mode that is the
// commit: the file then holds the whole new state, and the journal that could undo it
// is deleted only afterwards) it reads the file and stores it; when the browser
// refuses, the sync fails, SQLite reports an I/O error and rolls the transaction back
// from its journal. The VFS has no shared-memory methods, so the store keeps the
// rollback journal (WAL needs them).
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store_mirror.h"

namespace {

// 0 absent, 1 loaded (*out: malloc'd bytes, *size), -1 refused (*out: malloc'd reason).
// clang-format off
EM_JS(int, quietus_mirror_load, (const char* name, char** out, int* size), {
  var key = "quietus:" + UTF8ToString(name);
  var text;
  try {
    text = window.localStorage.getItem(key);
  } catch (e) {
    var why = String(e && e.message ? e.message : e);
    var n = lengthBytesUTF8(why) + 1;
    var p = _malloc(n);
    stringToUTF8(why, p, n);
    HEAP32[out >> 2] = p;
    return -1;
  }
  if (text === null) return 0;
  var bin;
  try {
    bin = atob(text);
  } catch (e) {
    // Not ours to read: kept aside under its own key, and the store starts afresh.
    try { window.localStorage.setItem(key + ".corrupt-" + Date.now(), text); } catch (e2) {}
    return 0;
  }
  var buf = _malloc(bin.length || 1);
  for (var i = 0; i < bin.length; ++i) HEAPU8[buf + i] = bin.charCodeAt(i);
  HEAP32[out >> 2] = buf;
  HEAP32[size >> 2] = bin.length;
  return 1;
});

// 1 kept; 0 refused (*why: malloc'd reason).
EM_JS(int, quietus_mirror_save, (const char* name, const char* bytes, int size, char** why), {
  var key = "quietus:" + UTF8ToString(name);
  var parts = [];
  for (var i = 0; i < size; i += 8192) {
    parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(size, i + 8192))));
  }
  try {
    window.localStorage.setItem(key, btoa(parts.join("")));
    return 1;
  } catch (e) {
    var text = String(e && e.message ? e.message : e);
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    HEAP32[why >> 2] = p;
    return 0;
  }
});
// clang-format on

std::string taken(char* p) {
  std::string s = p ? p : "";
  std::free(p);
  return s;
}

eng::Status save(const std::string& name, const std::vector<char>& bytes) {
  char* reason = nullptr;
  if (quietus_mirror_save(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), &reason))
    return eng::Status::Ok();
  return eng::Status::Fail("the browser did not keep it (" + taken(reason) + ")");
}

// ---- the VFS
constexpr const char* kVfsName = "quietus-mirror";

struct MirrorFile {
  sqlite3_file base;   // what SQLite sees: our methods
  sqlite3_file* real;  // the default VFS's file, in the same allocation after this
  const char* name;    // the main database's name (SQLite keeps it alive), else null
  // The main database's bytes as the mirror last kept them (SQLite's memory for this
  // struct is raw, so the vector is made in mOpen and freed in mClose).
  std::vector<char>* kept;
};

sqlite3_vfs* realVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<MirrorFile*>(f)->real; }

// The whole file as it stands, read through the real file.
bool readWhole(sqlite3_file* file, std::vector<char>& out) {
  sqlite3_int64 size = 0;
  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0) return false;
  out.resize(static_cast<std::size_t>(size));
  return size == 0 ||
         file->pMethods->xRead(file, out.data(), static_cast<int>(size), 0) == SQLITE_OK;
}

int mClose(sqlite3_file* f) {
  auto* file = reinterpret_cast<MirrorFile*>(f);
  delete file->kept;
  file->kept = nullptr;
  return real(f)->pMethods->xClose(real(f));
}
int mRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int mWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int mTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return real(f)->pMethods->xTruncate(real(f), size);
}
int mSync(sqlite3_file* f, int flags) {
  const int rc = real(f)->pMethods->xSync(real(f), flags);
  const char* name = reinterpret_cast<MirrorFile*>(f)->name;
  if (rc != SQLITE_OK || !name) return rc;
  std::vector<char> bytes;
  std::vector<char>& kept = *reinterpret_cast<MirrorFile*>(f)->kept;
  if (!readWhole(real(f), bytes)) {
    eng::Log::error("preferences: the commit was not kept: the database could not be read back");
    return SQLITE_IOERR_FSYNC;
  }
  // Nothing new: the sync that ends the rollback of a commit the browser refused puts
  // back exactly what it holds, and must not fail again (nor would reads).
  if (bytes == kept) return SQLITE_OK;
  if (const eng::Status saved = save(name, bytes); !saved) {
    eng::Log::error(std::string("preferences: the commit was not kept: ") + saved.error());
    return SQLITE_IOERR_FSYNC;
  }
  kept = std::move(bytes);
  return SQLITE_OK;
}
int mFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int mLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int mUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int mCheckReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int mFileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int mSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int mDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

const sqlite3_io_methods kMirrorIo = {1,  // version 1: no shared memory, no mmap
                                      mClose,
                                      mRead,
                                      mWrite,
                                      mTruncate,
                                      mSync,
                                      mFileSize,
                                      mLock,
                                      mUnlock,
                                      mCheckReservedLock,
                                      mFileControl,
                                      mSectorSize,
                                      mDeviceCharacteristics,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};

int mOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<MirrorFile*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->name = (flags & SQLITE_OPEN_MAIN_DB) ? name : nullptr;
  file->base.pMethods = nullptr;
  file->kept = nullptr;
  const int rc = realVfs(vfs)->xOpen(realVfs(vfs), name, file->real, flags, outFlags);
  if (!file->real->pMethods) return rc;
  file->base.pMethods = &kMirrorIo;
  file->kept = new std::vector<char>();
  // The file was just restored from the mirror (or is new): that is what it holds.
  if (file->name && !readWhole(file->real, *file->kept)) file->kept->clear();
  return rc;
}

sqlite3_vfs* registeredVfs() {
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v = *base;
    v.iVersion = 1;
    v.szOsFile = static_cast<int>(sizeof(MirrorFile)) + base->szOsFile;
    v.zName = kVfsName;
    v.pAppData = base;
    v.pNext = nullptr;
    v.xOpen = mOpen;
    return v;
  }();
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  return registered ? &vfs : nullptr;
}

}  // namespace

namespace eng::store_mirror {

bool active() { return true; }

Result<std::optional<std::string>> load(const std::string& name) {
  char* out = nullptr;
  int size = 0;
  const int rc = quietus_mirror_load(name.c_str(), &out, &size);
  if (rc < 0) return Status::Fail("the browser's storage cannot be opened (" + taken(out) + ")");
  if (rc == 0) return std::optional<std::string>();
  std::optional<std::string> bytes(std::in_place, out, static_cast<std::size_t>(size));
  std::free(out);
  return bytes;
}

const char* vfs() {
  sqlite3_vfs* v = registeredVfs();
  return v ? v->zName : nullptr;
}

}  // namespace eng::store_mirror
#endif
