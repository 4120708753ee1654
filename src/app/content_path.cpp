/*
 * Works out the content folder, and the baked navigation folder that belongs to it, from where the
 * executable lies. The two find functions take their paths as arguments and otherwise depend just
 * on the disk; the default functions pass them the running binary and the compiled-in folders.
 * Both try the build tree, the folder beside the binary and the installed folder in the same
 * order.
 */
#include "app/content_path.h"

#include <system_error>

#ifndef QUIETUS_DEFAULT_CONTENT
// A relative fallback, resolved against the working folder when the build defines no path.
#define QUIETUS_DEFAULT_CONTENT "content"
#endif
#ifndef QUIETUS_INSTALLED_CONTENT
#define QUIETUS_INSTALLED_CONTENT "/usr/share/games/quietus"
#endif
#ifndef QUIETUS_INSTALLED_NAVMESH
#define QUIETUS_INSTALLED_NAVMESH "/usr/lib/games/quietus/navmesh"
#endif

namespace fs = std::filesystem;

namespace {

bool holdsContent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "data", ec);
}

// A folder that does not exist makes the comparison fail with an error, which counts as different.
bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string findContentDir(const fs::path& exe, const std::string& builtFrom,
                           const std::string& installed) {
  if (!exe.empty()) {
    const fs::path dir = exe.parent_path();
    std::error_code ec;
    if (fs::is_regular_file(dir / "CMakeCache.txt", ec)) return builtFrom;
    // For /opt/x/usr/games/quietus, dir is /opt/x/usr/games and this gives
    // /opt/x/usr/share/games/quietus.
    const fs::path beside = dir.parent_path() / "share" / "games" / "quietus";
    if (holdsContent(beside)) return beside.lexically_normal().string();
  }
  if (holdsContent(installed)) return installed;
  return builtFrom;
}

std::string findBakedNavDir(const fs::path& exe, const std::string& content,
                            const std::string& builtFrom, const std::string& installed,
                            const std::string& installedBaked) {
  if (!exe.empty()) {
    const fs::path dir = exe.parent_path();
    std::error_code ec;
    // In a build tree the answer is final: other content gets an empty result, even the installed
    // folder.
    if (fs::is_regular_file(dir / "CMakeCache.txt", ec))
      return sameFolder(content, builtFrom) ? (dir / "navmesh").string() : std::string();
    const fs::path usr = dir.parent_path();
    if (sameFolder(content, usr / "share" / "games" / "quietus"))
      return (usr / "lib" / "games" / "quietus" / "navmesh").lexically_normal().string();
  }
  if (sameFolder(content, installed)) return installedBaked;
  return {};
}

fs::path runningExecutable() {
  std::error_code ec;
  // On failure the empty path makes both find functions skip the steps that start from the binary.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe;
}

std::string defaultContentDir() {
  return findContentDir(runningExecutable(), QUIETUS_DEFAULT_CONTENT, QUIETUS_INSTALLED_CONTENT);
}

std::string defaultBakedNavDir(const std::string& content) {
  return findBakedNavDir(runningExecutable(), content, QUIETUS_DEFAULT_CONTENT,
                         QUIETUS_INSTALLED_CONTENT, QUIETUS_INSTALLED_NAVMESH);
}
