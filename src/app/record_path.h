#pragma once
// Where `--record` may not write: the preference store (its database and the files
// SQLite keeps beside it) and the script being played, by name or as the same file
// under another name (a hard link, a symbolic link).
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"

// The store files a run of `options` may hold: the player's own under the default data
// folder, and the one under --data-dir when given.
std::vector<std::filesystem::path> storeFilesOf(const AppOptions& options);
// Empty when `options.recordFile` may be written; else the reason (the command line is
// refused with exit 2).
std::string refuseRecordPath(const AppOptions& options);
