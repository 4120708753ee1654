#include "app/record_path.h"

#include <sys/stat.h>

#include <system_error>

#include "app/game_app.h"
#include "app/input_recorder.h"
#include "engine/core/replacing_file.h"
#include "engine/core/utf8.h"

namespace {

namespace fs = std::filesystem;

// SQLite's companions of a database: a recording written over one of them would be
// replayed into the player's progress, or destroy it.
constexpr const char* kStoreSuffixes[] = {"", "-wal", "-shm", "-journal"};

// The path with its folder made absolute and resolved, its last part kept as named.
fs::path spelledOut(const fs::path& p) {
  std::error_code ec;
  const fs::path abs = fs::absolute(p, ec);
  if (ec) return p.lexically_normal();
  const fs::path dir = fs::weakly_canonical(abs.parent_path(), ec);
  return ec ? abs.lexically_normal() : dir / abs.filename();
}

// The same file as `other`, however named: by device and inode (both must exist).
bool sameInode(const fs::path& a, const fs::path& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string shown(const fs::path& p) { return "\"" + eng::shortenedUtf8(p.string(), 80) + "\""; }

}  // namespace

std::vector<fs::path> storeFilesOf(const AppOptions& options) {
  std::vector<fs::path> dirs = {fs::path(defaultDataDir())};
  if (!options.dataDir.empty()) dirs.emplace_back(options.dataDir);
  std::vector<fs::path> files;
  for (const fs::path& dir : dirs) {
    for (const char* suffix : kStoreSuffixes) {
      files.push_back(dir / (std::string(GameApp::kStoreFileName) + suffix));
    }
  }
  return files;
}

std::string refuseRecordPath(const AppOptions& options) {
  if (options.recordFile.empty()) return "";
  const fs::path record = options.recordFile;
  const fs::path named = spelledOut(record);
  for (const fs::path& store : storeFilesOf(options)) {
    if (named == spelledOut(store) || sameInode(record, store)) {
      return "--record would overwrite the preference store " + shown(store) +
             " (the saved progress); record to another file";
    }
  }
  if (!options.scriptFile.empty() &&
      (named == spelledOut(options.scriptFile) || sameInode(record, options.scriptFile))) {
    return "--record would overwrite the --script it plays (" + shown(options.scriptFile) +
           " is the same file); record to another file";
  }
  // A link, a folder or a file that is not an earlier recording is never written over.
  if (eng::Status allowed = eng::refuseToReplace(record, InputRecorder::kSignature); !allowed)
    return "--record: " + allowed.error();
  return "";
}
