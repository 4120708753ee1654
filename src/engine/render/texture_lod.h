#pragma once
// How far a texture is minified over a face as the GL samples it: the level of detail
// (lambda = log2 of texels per pixel, GL's "rho") of every pixel the face covers, from
// its least to its most. A renderer uses it to draw a face whose pixels all pick the
// same mipmap level from that level alone, which a software rasteriser samples with no
// per-pixel level selection, and exactly as the mipmapped texture would.
#include <array>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

namespace eng {

struct LodRange {
  float least = std::numeric_limits<float>::infinity();
  float most = -std::numeric_limits<float>::infinity();
  float lowestRow = std::numeric_limits<float>::infinity();    // of the visible part, in pixels
  float highestRow = -std::numeric_limits<float>::infinity();  // from the viewport's bottom
  float pixels = 0.0f;                                         // the visible part's area
  bool empty() const { return least > most; }  // the face covers no pixel of the view
};

// A flat parallelogram face: its corner `origin` and edges `edgeU`, `edgeV` (world
// metres), with texture coordinates in texels at the origin and their change along
// each whole edge. Its front is the side `normal` points to.
struct TexturedFace {
  glm::vec3 origin{0.0f};
  glm::vec3 edgeU{1.0f, 0.0f, 0.0f};
  glm::vec3 edgeV{0.0f, 1.0f, 0.0f};
  glm::vec3 normal{0.0f, 0.0f, 1.0f};
  glm::vec2 texel{0.0f};
  glm::vec2 texelAlongU{1.0f, 0.0f};
  glm::vec2 texelAlongV{0.0f, 1.0f};
};

// Lambda over the part of `face` inside the view volume of `viewProj` (world to clip
// space) seen from `eye` (world), on a viewport of `viewport` pixels, taken as the GL
// takes it between neighbouring pixels and sampled over the face's visible part: it
// changes smoothly across a flat face, so the samples miss little of its extremes
// (callers keep a margin). When `frontOnly`, a face turned from the eye is empty, as
// culling draws none of it.
// With `rows` (first, last; first < last), only the part between those pixel rows
// from the viewport's bottom counts.
LodRange faceLod(const TexturedFace& face, const glm::mat4& viewProj, glm::vec3 eye,
                 glm::vec2 viewport, bool frontOnly, glm::vec2 rows = glm::vec2(0.0f));

// The six faces of the unit box (+X, -X, +Y, -Y, +Z, -Z, the order of its mesh) placed
// by `model`, textured as the mesh shader does: with `worldUv` from the world position
// (the two axes across the face's main direction), else the mesh's own 0..1 across
// each face; then `uvScale` and `uvOffset`, and `texSize` texels a repeat.
std::array<TexturedFace, 6> boxFaces(const glm::mat4& model, bool worldUv, glm::vec2 uvScale,
                                     glm::vec2 uvOffset, glm::vec2 texSize);

// The one mipmap level that nearest-level mipmapping (GL_*_MIPMAP_NEAREST, magnifying
// with the same linear filter) picks for every lambda in `range` widened by `margin`
// on each side, among levels 0..maxLevel; -1 when they would pick more than one.
int singleNearestLevel(const LodRange& range, float margin, int maxLevel);

// How a run of textured boxes draws face by face: face `face` (0..5; -1: every face)
// of the boxes `boxes` (indices into the run) from mipmap level `level` alone, or from
// the mipmapped texture when -1, within the pixel rows [rowBegin, rowEnd) of the
// viewport from its bottom, or wholly when rowEnd <= rowBegin.
struct BoxFaceDraw {
  int face = 0;
  int level = -1;
  int rowBegin = 0;
  int rowEnd = 0;
  std::vector<int> boxes;
};

// The margin in levels kept from where nearest mipmapping changes level: the GL's own
// lambda is an approximation of the exact one within a few hundredths.
constexpr float kLevelMargin = 0.1f;

// Plans the draws of boxes placed by `models`, each face culled when turned away,
// textured as boxFaces() describes with a `texSize` texture of levels 0..maxLevel:
// a face whose every pixel picks one level draws from that level, with the faces of
// the other boxes that pick it; a big face that picks several is cut into bands of
// rows, each drawn from its one level where it has one. A box none of whose faces has
// a level of its own draws whole and mipmapped with the others alike; the other faces
// draw mipmapped face by face, but those plainly turned from the eye, which culling
// would drop. Each face the GL may draw is in exactly one draw, or, when cut, in bands
// that tile its rows. `out` is cleared first.
void planBoxFaces(const std::vector<glm::mat4>& models, bool worldUv, glm::vec2 uvScale,
                  glm::vec2 uvOffset, glm::vec2 texSize, int maxLevel, const glm::mat4& viewProj,
                  glm::vec3 eye, glm::vec2 viewport, std::vector<BoxFaceDraw>& out);

}  // namespace eng
