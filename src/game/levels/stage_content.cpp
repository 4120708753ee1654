/*
 * Owns the choice of stage files for the run through one loader kept in RunState. Open must come
 * first: until then, and after Close, Knows is false for every name and BuilderFor returns an
 * empty builder.
 */
#include "game/levels/stage_content.h"

#include <memory>

#include "engine/assets/stage_loader.h"
#include "game/levels/stage_behaviours.h"
#include "game/levels/stage_kinds.h"
#include "game/services/run_state.h"
#include "game/services/scene_names.h"

void StageContent::Open(const std::filesystem::path& contentDir,
                        const std::filesystem::path& bakedNav) {
  auto loader = std::make_shared<eng::StageLoader>(contentDir);
  loader->useBakedNav(bakedNav);
  // Kinds are registered before their behaviours, which attach only to existing kinds, and the
  // loader is published last, once it is complete.
  RegisterStageKinds(loader->kinds());
  AttachStageBehaviours(loader->kinds());
  RunState::Current().stages = std::move(loader);
}

void StageContent::Close() { RunState::Current().stages.reset(); }

eng::StageLoader* StageContent::Loader() { return RunState::Current().stages.get(); }

bool StageContent::IsBuiltInSceneName(const std::string& name) {
  return ::IsBuiltInSceneName(name);
}

bool StageContent::Knows(const std::string& name) {
  eng::StageLoader* loader = Loader();
  return loader && !IsBuiltInSceneName(name) && loader->knows(name);
}

eng::World::SceneBuilder StageContent::BuilderFor(const std::string& name) {
  const std::shared_ptr<eng::StageLoader> loader = RunState::Current().stages;
  if (!loader || IsBuiltInSceneName(name)) return {};
  eng::World::SceneBuilder build = loader->builderFor(name);
  if (!build) return {};
  // The builder carries its own share of the loader, so it still works if Close or another Open
  // drops the one in RunState.
  return [loader, build](eng::World& world, eng::Scene& scene) { return build(world, scene); };
}
