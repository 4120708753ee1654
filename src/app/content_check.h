#pragma once
// The content checker of `quietus --check-content`: loads every data asset, every
// object template, every stage file and every layout file of a content folder the way the game
// would, and reports each fault with its file, JSON path and reason.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/options.h"
#include "engine/assets/asset_error.h"

struct ContentReport {
  eng::AssetErrors errors;  // in the order found: data assets, templates, stages, skeletons,
                            // layouts
  int dataAssets = 0;       // files checked in each folder
  int templates = 0;
  int stages = 0;
  int skeletons = 0;
  int layouts = 0;
  bool ok() const { return errors.empty(); }
};

// Checks the content folder `contentDir`. Sets the run's content while it works and
// leaves none set afterwards.
ContentReport checkContent(const std::filesystem::path& contentDir);

// Parts of checkContent on their own, for tools that vary one file at a time (fuzz/):
// the data assets the game reads by name through their checks, and one stage file read,
// given its navigation mesh and checked by the rules as a load does. Each sets the run's
// content while it works and leaves none set afterwards.
eng::AssetErrors checkDataAssets(const std::filesystem::path& contentDir);
eng::AssetErrors checkStage(const std::filesystem::path& contentDir, const std::string& name);

// The whole `--check-content` run: faults to `err`, one per line, a summary to `out`.
// Exit code 0 when every file is sound, 1 otherwise.
int runContentCheck(const AppOptions& options, std::ostream& out, std::ostream& err);
