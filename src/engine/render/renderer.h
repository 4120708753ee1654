#pragma once
// Renderer: draws a World after its frame. One frame is
//   1. the 3D view of the main camera: opaque meshes, then transparent ones back
//      to front (see scene_draw_list.h)
//   2. the canvas layers on top (see canvas_draw_list.h)
// both inside the screen viewport: the reference portrait screen fitted into the
// drawable and centred (bars on the long sides).
//
// NullRenderer is the headless one: it gathers the same draw lists, so counts and
// ordering can be checked without a GPU, and draws nothing.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/canvas_draw_list.h"
#include "engine/render/png_file.h"
#include "engine/render/scene_draw_list.h"

namespace eng {

class World;

struct RenderStats {
  int opaqueMeshes = 0;  // drawn this frame
  int transparentMeshes = 0;
  int culledMeshes = 0;     // outside the view
  int canvasItems = 0;      // images and texts drawn
  int drawCalls = 0;        // GPU draw calls (0 for the null renderer)
  int textsRasterized = 0;  // labels set into new bitmaps this frame
  int textsCached = 0;      // label bitmaps held
  int atlasResets = 0;      // times the label atlas started over this frame
  int scenesHidden = 0;     // 1 when an opaque full-screen canvas image hid the scene
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws `world` into a drawable of `drawableSize` pixels.
  virtual void render(const World& world, glm::ivec2 drawableSize) = 0;
  // The pixels of the frame just rendered (call before presenting it), top row
  // first; false when there are none.
  virtual bool readPixels(RgbaImage& out) = 0;
  virtual const RenderStats& stats() const = 0;

  // Portrait size the 3D view is fitted by (canvas layers use their own reference).
  glm::vec2 screenReference{1080.0f, 1920.0f};
};

class NullRenderer final : public Renderer {
 public:
  void render(const World& world, glm::ivec2 drawableSize) override;
  bool readPixels(RgbaImage& /*out*/) override { return false; }
  const RenderStats& stats() const override { return stats_; }
  const SceneDrawList& sceneList() const { return scene_; }
  const std::vector<CanvasDrawItem>& canvasList() const { return canvas_; }

 private:
  RenderStats stats_;
  SceneDrawList scene_;
  std::vector<CanvasDrawItem> canvas_;
};

}  // namespace eng
