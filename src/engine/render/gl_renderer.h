#pragma once
// GlRenderer: the OpenGL 3.3 core renderer (through libepoxy), or in the browser the
// WebGL 2 one, from the same code (engine/render/gl_api.h).
//
//  - Meshes: the seven primitives (and a four-sided cone for cones squashed to a
//    sliver) live in one vertex and index buffer; runs of equal mesh and texture
//    draw as one instanced call. Lambert lighting from one directional light plus
//    ambient, worked out per vertex; untextured materials draw with a program that
//    samples no texture. Clockwise triangles are front faces (see camera.h for why).
//  - Canvas: every layer's images and texts become quads in one vertex buffer,
//    uploaded once a frame; quads wholly outside their layer are left out. Images
//    cut rounded corners (signed distance, one pixel of antialiasing); fills have a
//    general program, labels, flat and textured images a cheaper one each (a
//    software rasteriser pays for every instruction of every pixel); a big
//    square-cornered image draws its inside with a plain program (unblended when
//    opaque) and only its rims under a pixel wide with the edge-softening one, so a
//    full-screen dim or backdrop costs little more than a copy. Texts are set
//    white by SDL2_ttf, once per distinct (text, pixel size, weight, alignment), into
//    a shared coverage atlas and tinted when drawn, so a colour or alpha tween never
//    sets text again. Labels not drawn for a while are forgotten; a full atlas
//    starts over between frames, or grows (1024 to 2048 texels square) when what a
//    frame draws does not fit it.
//  - Generated textures load on first use by name; a name the World's
//    TextureLibrary holds draws that entry instead (uploaded again when it changes).
//    Their mipmap levels are made by our code and each is also kept as a texture of
//    its own: runs of boxes with a generated texture draw face by face, a face (or a
//    band of a big face's rows) whose every pixel picks one level from that level
//    alone (texture_lod.h), the same picture for less per-pixel work.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/text_raster.h"
#include "engine/render/texture_library.h"

namespace eng {

class GlRenderer final : public Renderer {
 public:
  // Frames a label texture may go undrawn before it is released.
  static constexpr std::uint64_t kTextKeepFrames = 120;

  // Needs a current OpenGL 3.3 core context. Fails with one line naming what is
  // missing and its package when the font or the shaders fail.
  static Result<std::unique_ptr<GlRenderer>> create(
      const std::string& fontPath = TextRasterizer::kDefaultFont);
  GlRenderer();  // not usable; use create()
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void render(const World& world, glm::ivec2 drawableSize) override;
  bool readPixels(RgbaImage& out) override;
  const RenderStats& stats() const override { return stats_; }

  // The font the labels are set in; share it with the layout's text measurer.
  std::shared_ptr<TextRasterizer> textRasterizer() const { return text_; }

 private:
  struct Gpu;
  struct TextEntry;

  Status init(const std::string& fontPath);
  void drawScene(const World& world, const glm::ivec4& viewport);
  // Draws canvas_ from `firstItem` on (the items before it are hidden).
  void drawCanvas(const World& world, glm::ivec2 drawable, std::size_t firstItem);
  // True when `item` is an opaque image hiding the scene's viewport and its layer.
  bool coversScreen(const World& world, const CanvasDrawItem& item, const glm::ivec4& viewport,
                    glm::ivec2 drawable);
  // One past the last canvas item that covers the screen; 0 when none does.
  std::size_t firstVisibleCanvasItem(const World& world, const glm::ivec4& viewport,
                                     glm::ivec2 drawable);
  unsigned textureFor(const World& world, const std::string& name);
  const TextEntry* textFor(const Text& text, int pixelSize);
  void releaseStaleTexts();

  std::unique_ptr<Gpu> gpu_;
  std::shared_ptr<TextRasterizer> text_;
  RenderStats stats_;
  SceneDrawList scene_;
  std::vector<CanvasDrawItem> canvas_;
  std::uint64_t frame_ = 0;
  glm::ivec2 lastDrawable_{0};
};

}  // namespace eng
