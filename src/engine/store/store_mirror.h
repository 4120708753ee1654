#pragma once
// Where a preference store's committed state is kept when its file does not outlive
// the process. On the desktop the file is the durable copy and the mirror is off. In
// the browser files live in memory, so the whole database is kept in the browser's
// localStorage under the file's name: read back before the store opens the file, and
// written as one setItem at every commit, from inside the commit (the database file's
// sync), so a commit whose copy was not kept fails and rolls back like one whose disk
// failed. A multi-key transaction therefore lands whole or not at all, and a tab
// closed right after a write finds it on the next visit.
#include <string>

namespace eng::store_mirror {

// True when the store must be mirrored (the browser).
bool active();

enum class Load {
  Absent,      // no copy kept yet: a first visit
  Loaded,      // `bytes` holds the last committed database
  Unavailable  // the browser refuses its storage (private mode, disabled): `why` says so
};
// The durable copy of the store file `name`.
Load load(const std::string& name, std::string& bytes, std::string& why);

// The SQLite VFS name the store opens its file with: null (the default) when the
// mirror is off; in the browser, one that keeps the file at every sync of the
// database, as a commit makes, and fails that sync when the copy was not kept.
const char* vfs();

}  // namespace eng::store_mirror
