#include "app/content_path.h"

#include <system_error>

#ifndef QUIETUS_DEFAULT_CONTENT
#define QUIETUS_DEFAULT_CONTENT "content"
#endif
#ifndef QUIETUS_INSTALLED_CONTENT
#define QUIETUS_INSTALLED_CONTENT "/usr/share/games/quietus"
#endif

namespace fs = std::filesystem;

namespace {

bool holdsContent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "data", ec);
}

}  // namespace

std::string findContentDir(const fs::path& exe, const std::string& builtFrom,
                           const std::string& installed) {
  if (!exe.empty()) {
    const fs::path dir = exe.parent_path();
    std::error_code ec;
    if (fs::is_regular_file(dir / "CMakeCache.txt", ec)) return builtFrom;
    const fs::path beside = dir.parent_path() / "share" / "games" / "quietus";
    if (holdsContent(beside)) return beside.lexically_normal().string();
  }
  if (holdsContent(installed)) return installed;
  return builtFrom;
}

fs::path runningExecutable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe;
}

std::string defaultContentDir() {
  return findContentDir(runningExecutable(), QUIETUS_DEFAULT_CONTENT, QUIETUS_INSTALLED_CONTENT);
}
