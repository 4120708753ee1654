#pragma once
// The stage files a run knows: `<content>/scenes/<name>.json`, listed once from the
// folder. A stage is named by its file stem, 1 to 64 characters of [A-Za-z0-9_-], so a
// name taken from a data asset, a save or a script can never reach outside scenes/:
// separators, "..", dots and absolute paths are refused before any file is touched, and
// a name that is well formed but has no file is refused too.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class StageCatalog {
 public:
  // Lists `contentDir`/scenes/ (a missing folder lists nothing).
  explicit StageCatalog(std::filesystem::path contentDir);

  // True when `name` is well formed (see the header comment); says nothing of files.
  static bool isValidName(std::string_view name);
  // True when `name` is well formed and names a regular file found by the last listing.
  bool contains(std::string_view name) const;
  // Every stage name found, sorted.
  std::vector<std::string> names() const;
  // Lists the folder again (content changed on disk).
  void refresh();

  // Where stage `name` lives; only meaningful when contains(name).
  std::filesystem::path pathOf(std::string_view name) const;
  std::filesystem::path folder() const { return content_ / "scenes"; }
  const std::filesystem::path& contentDir() const { return content_; }

 private:
  std::filesystem::path content_;
  std::set<std::string, std::less<>> names_;
};

}  // namespace eng
