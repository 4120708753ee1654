#include "game/levels/stage_content.h"

#include <memory>

#include "engine/assets/stage_loader.h"
#include "game/combat/projectiles.h"
#include "game/levels/stage_behaviours.h"
#include "game/levels/stage_kinds.h"
#include "game/services/scene_names.h"

namespace {
// Shared so that a builder handed to a World keeps its loader even if the content is
// opened again before the World builds the scene.
std::shared_ptr<eng::StageLoader> g_loader;
}  // namespace

void StageContent::Open(const std::filesystem::path& contentDir) {
  g_loader = std::make_shared<eng::StageLoader>(contentDir);
  RegisterStageKinds(g_loader->kinds());
  AttachStageBehaviours(g_loader->kinds());
  Projectiles::SetTemplates(&g_loader->templates());
}

void StageContent::Close() {
  Projectiles::SetTemplates(nullptr);
  g_loader.reset();
}

eng::StageLoader* StageContent::Loader() { return g_loader.get(); }

bool StageContent::IsBuiltInSceneName(const std::string& name) {
  return name == boot_scene::kName || name == main_scene::kName;
}

bool StageContent::Knows(const std::string& name) {
  return g_loader && !IsBuiltInSceneName(name) && g_loader->knows(name);
}

eng::World::SceneBuilder StageContent::BuilderFor(const std::string& name) {
  if (!g_loader || IsBuiltInSceneName(name)) return {};
  eng::World::SceneBuilder build = g_loader->builderFor(name);
  if (!build) return {};
  return [loader = g_loader, build](eng::World& world, eng::Scene& scene) {
    return build(world, scene);
  };
}
