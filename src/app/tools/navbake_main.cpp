// quietus_navbake: bakes the navigation tile of every stage of a content folder into
// OUTDIR/NAME.nav (engine/nav/nav_bake.h), with the game's own object kinds, so the
// shipped stages load without running Recast. Files of stages no longer in the folder
// are removed. The build runs it over content/ whenever a stage or this tool changes.
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <system_error>

#include "engine/assets/stage_loader.h"
#include "engine/core/log.h"
#include "game/levels/stage_behaviours.h"
#include "game/levels/stage_kinds.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quietus_navbake CONTENT_DIR OUTDIR\n";
    return 2;
  }
  eng::Log::setEchoLevel(eng::LogLevel::Warning);
  const fs::path out = argv[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "quietus_navbake: cannot make " << out << ": " << ec.message() << "\n";
    return 1;
  }
  eng::StageLoader stages{fs::path(argv[1])};
  RegisterStageKinds(stages.kinds());
  AttachStageBehaviours(stages.kinds());
  std::set<std::string> baked;
  for (const std::string& name : stages.catalog().names()) {
    if (const eng::Status made = stages.bakeNav(name, out); !made) {
      std::cerr << "quietus_navbake: stage " << name << ": " << made.error() << "\n";
      return 1;
    }
    baked.insert(eng::StageLoader::bakedNavPath(out, name).filename().string());
  }
  for (const fs::directory_entry& e : fs::directory_iterator(out, ec)) {
    const fs::path& p = e.path();
    if (p.extension() == ".nav" && !baked.count(p.filename().string())) fs::remove(p, ec);
  }
  std::cout << "quietus_navbake: " << baked.size() << " stages baked into " << out.string() << "\n";
  return 0;
}
