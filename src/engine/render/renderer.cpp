/*
 * Builds both draw lists from the World and turns their sizes into this frame's stats; the aspect
 * comes from screenReference, so the default 1080 x 1920 gives 0.5625 for a drawable of another
 * shape too.
 */
#include "engine/render/renderer.h"

namespace eng {

void NullRenderer::render(const World& world, glm::ivec2 drawableSize) {
  const float aspect = screenReference.y > 0 ? screenReference.x / screenReference.y : 1.0f;
  (void)drawableSize;
  buildSceneDrawList(world, aspect, scene_);
  buildCanvasDrawList(world, canvas_);
  stats_ = RenderStats{};
  stats_.opaqueMeshes = static_cast<int>(scene_.opaque.size());
  stats_.transparentMeshes = static_cast<int>(scene_.transparent.size());
  stats_.culledMeshes = scene_.culled;
  stats_.canvasItems = static_cast<int>(canvas_.size());
}

}  // namespace eng
