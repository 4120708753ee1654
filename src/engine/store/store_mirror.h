#pragma once
// Where a preference store's committed state is kept when its file does not outlive
// the process. On the desktop the file is the durable copy and the mirror is off. In
// the browser files live in memory, so the whole database is kept in the browser's
// localStorage under the file's name: read back before the store opens the file, and
// written as one setItem at every commit, from inside the commit (the database file's
// sync), so a commit whose copy was not kept fails and rolls back like one whose disk
// failed. A multi-key transaction therefore lands whole or not at all, and a tab
// closed right after a write finds it on the next visit.
#include <optional>
#include <string>

#include "engine/core/result.h"

namespace eng::store_mirror {

// True when the store must be mirrored (the browser).
bool active();

// The durable copy of the store file `name`: the last committed database, or nothing
// when no copy was kept yet (a first visit). Fails when the browser refuses its
// storage (private mode, disabled).
Result<std::optional<std::string>> load(const std::string& name);

// The SQLite VFS name the store opens its file with: null (the default) when the
// mirror is off; in the browser, one that keeps the file at every sync of the
// database, as a commit makes, and fails that sync when the copy was not kept.
const char* vfs();

}  // namespace eng::store_mirror
