#pragma once
// The content checker of `quietus --check-content`: loads every data asset, every
// object template and every stage file of a content folder the way the game would, and
// reports each fault with its file, JSON path and reason.
#include <filesystem>
#include <iosfwd>

#include "app/options.h"
#include "engine/assets/asset_error.h"

struct ContentReport {
  eng::AssetErrors errors;  // in the order found: data assets, templates, stages, skeletons
  int dataAssets = 0;       // files checked in each folder
  int templates = 0;
  int stages = 0;
  int skeletons = 0;
  bool ok() const { return errors.empty(); }
};

// Checks the content folder `contentDir`. Sets the run's content while it works and
// leaves none set afterwards.
ContentReport checkContent(const std::filesystem::path& contentDir);

// The whole `--check-content` run: faults to `err`, one per line, a summary to `out`.
// Exit code 0 when every file is sound, 1 otherwise.
int runContentCheck(const AppOptions& options, std::ostream& out, std::ostream& err);
