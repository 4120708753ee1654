#pragma once
// Stage scenes from `<content>/scenes/`: read, checked, given a navigation mesh and
// built into a World scene. One loader serves the scene provider of a run and the
// content checker, so both refuse exactly the same files.
//
//   StageLoader stages(contentDir);
//   registerGameKinds(stages.kinds());           // the game's kinds and rules
//   world.setSceneProvider([&](const std::string& name) { return stages.builderFor(name); });
//   world.loadScene("Level_01_O", LoadMode::Additive);
//
// Loading a stage: the name must be in the catalog (no file outside scenes/ is ever
// opened); the file is read and checked (stage_reader.h); the navigation mesh is built
// from the floors, walls and props with every door and barrier as a closed obstacle;
// the game's whole-stage rules run against it; only then are objects made. Any fault
// leaves the scene unloaded, with every fault logged by file, JSON path and reason.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/stage_catalog.h"
#include "engine/assets/stage_description.h"
#include "engine/assets/stage_kinds.h"
#include "engine/assets/template_library.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"

namespace eng {

class Object;
class Scene;
class StageRoot;

// A stage ready to be built: its description and its navigation mesh.
struct PreparedStage {
  StageDescription description;
  NavMesh nav;
  std::vector<int> obstacleObjects;  // object index of each obstacle id (id = position + 1)
};

// The navigation build input of a stage: floors walkable, walls and props blocking, and
// every object of a navObstacle kind as a closed obstacle box standing on its origin.
// `obstacleObjects` receives the object index of each obstacle (its id is position + 1).
NavBuildInput stageNavInput(const StageDescription& stage, const StageKinds& kinds,
                            std::vector<int>* obstacleObjects = nullptr);

class StageLoader {
 public:
  explicit StageLoader(std::filesystem::path contentDir);
  StageLoader(const StageLoader&) = delete;
  StageLoader& operator=(const StageLoader&) = delete;

  StageKinds& kinds() { return kinds_; }
  const StageKinds& kinds() const { return kinds_; }
  StageCatalog& catalog() { return catalog_; }
  const StageCatalog& catalog() const { return catalog_; }
  TemplateLibrary& templates() { return templates_; }
  // Used for every mesh this loader builds.
  NavBuildSettings navSettings;

  // Where baked navigation tiles of this content lie (NAME.nav, nav_bake.h); empty (the
  // default) builds every mesh at load. A stage whose file there matches what it would
  // be built from now adopts it; one without a file builds; one whose file is stale or
  // damaged logs why and builds. Either way the mesh is the same.
  void useBakedNav(std::filesystem::path folder) { bakedNav_ = std::move(folder); }
  const std::filesystem::path& bakedNav() const { return bakedNav_; }
  // Meshes this loader took from baked tiles rather than built.
  int bakedNavAdopted() const { return bakedNavAdopted_; }
  // The baked file of stage `name` in `folder`.
  static std::filesystem::path bakedNavPath(const std::filesystem::path& folder,
                                            std::string_view name);
  // Reads stage `name` and writes its baked tile into `folder`: ok, or the stage's faults
  // or the build's or the write's reason.
  Status bakeNav(std::string_view name, const std::filesystem::path& folder);

  // True when `name` is a stage file of the catalog.
  bool knows(std::string_view name) const { return catalog_.contains(name); }
  // Reads and checks stage `name` (names outside the catalog are refused unopened).
  AssetResult<StageDescription> read(std::string_view name);
  // read(), then the navigation mesh and the whole-stage rules.
  AssetResult<PreparedStage> prepare(std::string_view name);
  // Makes the objects of a prepared stage in `scene` and returns its root (which holds
  // the StageRoot with the mesh). Kind build hooks run on each object.
  Object& instantiate(World& world, Scene& scene, PreparedStage stage) const;
  // The builder for World::setSceneProvider: empty for names outside the catalog. It
  // logs every fault and answers false (scene left unloaded). The loader must outlive it.
  World::SceneBuilder builderFor(const std::string& name);

 private:
  // The mesh of `stage` from `input`: the baked tile when one fits, else a build.
  Status makeNav(const StageDescription& stage, const NavBuildInput& input, NavMesh& nav);

  std::filesystem::path content_;
  std::filesystem::path bakedNav_;
  int bakedNavAdopted_ = 0;
  StageKinds kinds_;
  StageCatalog catalog_;
  TemplateLibrary templates_;
};

}  // namespace eng
