/*
 * Scans the scenes folder into a sorted set of file stems and answers contains() and names() from
 * that set, so a change on disk stays unnoticed until refresh() runs again. pathOf() only joins
 * text and checks nothing, which is why callers ask contains() first.
 */
#include "engine/assets/stage_catalog.h"

#include "engine/assets/data_assets.h"

namespace eng {

namespace fs = std::filesystem;

StageCatalog::StageCatalog(fs::path contentDir) : content_(std::move(contentDir)) { refresh(); }

// Same rule as data asset names: one rule for every name that becomes a file name.
bool StageCatalog::isValidName(std::string_view name) { return DataAssets::isValidName(name); }

void StageCatalog::refresh() {
  names_.clear();
  std::error_code ec;
  fs::directory_iterator it(folder(), ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (p.extension() != ".json") continue;
    // A separate error code, so an entry whose status cannot be read is skipped without ending the
    // listing.
    std::error_code statEc;
    if (!it->is_regular_file(statEc)) continue;
    const std::string stem = p.stem().string();
    if (isValidName(stem)) names_.insert(stem);
  }
}

bool StageCatalog::contains(std::string_view name) const {
  return isValidName(name) && names_.find(name) != names_.end();
}

std::vector<std::string> StageCatalog::names() const { return {names_.begin(), names_.end()}; }

fs::path StageCatalog::pathOf(std::string_view name) const {
  return folder() / (std::string(name) + ".json");
}

}  // namespace eng
