#include "engine/render/texture_lod.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// A point of the face: its place across it (s along edgeU, t along edgeV, 0..1) and its
// clip-space position.
struct FacePoint {
  glm::vec2 st;
  glm::vec4 clip;
};

// Keeps the part of `poly` where dot(plane, clip) >= 0 (Sutherland-Hodgman; clip
// space is linear in s and t, so the cut points interpolate both alike).
void clipAgainst(const glm::vec4& plane, std::vector<FacePoint>& poly,
                 std::vector<FacePoint>& scratch) {
  scratch.clear();
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const FacePoint& a = poly[i];
    const FacePoint& b = poly[(i + 1) % poly.size()];
    const float da = glm::dot(plane, a.clip);
    const float db = glm::dot(plane, b.clip);
    if (da >= 0.0f) scratch.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) {
      const float f = da / (da - db);
      scratch.push_back({a.st + (b.st - a.st) * f, a.clip + (b.clip - a.clip) * f});
    }
  }
  poly.swap(scratch);
}

// Barycentric steps across each fan triangle of the visible polygon: 6 samples each (the
// corners and the edges' middles; lambda bends little across a triangle).
constexpr int kSteps = 2;

}  // namespace

LodRange faceLod(const TexturedFace& face, const glm::mat4& viewProj, glm::vec3 eye,
                 glm::vec2 viewport, bool frontOnly, glm::vec2 rows) {
  LodRange range;
  if (frontOnly && glm::dot(face.normal, eye - face.origin) <= 0.0f) return range;
  const glm::vec4 c0 = viewProj * glm::vec4(face.origin, 1.0f);
  const glm::vec4 cu = viewProj * glm::vec4(face.edgeU, 0.0f);
  const glm::vec4 cv = viewProj * glm::vec4(face.edgeV, 0.0f);
  std::vector<FacePoint> poly = {
      {{0, 0}, c0}, {{1, 0}, c0 + cu}, {{1, 1}, c0 + cu + cv}, {{0, 1}, c0 + cv}};
  std::vector<FacePoint> scratch;
  // The view volume: -w <= x, y, z <= w.
  const glm::vec4 planes[6] = {{1, 0, 0, 1},  {-1, 0, 0, 1}, {0, 1, 0, 1},
                               {0, -1, 0, 1}, {0, 0, 1, 1},  {0, 0, -1, 1}};
  for (const glm::vec4& p : planes) {
    clipAgainst(p, poly, scratch);
    if (poly.size() < 3) return range;
  }
  if (rows.x < rows.y) {
    // y / w >= 2 first / height - 1, and y / w <= 2 last / height - 1.
    const float low = 2.0f * rows.x / viewport.y - 1.0f, high = 2.0f * rows.y / viewport.y - 1.0f;
    clipAgainst({0, 1, 0, -low}, poly, scratch);
    if (poly.size() < 3) return range;
    clipAgainst({0, -1, 0, high}, poly, scratch);
    if (poly.size() < 3) return range;
  }
  // Face (s, t, 1) to pixels times w (x w, y w, w), and back.
  const glm::vec2 half = viewport * 0.5f;
  auto row = [&](int axis) {
    return glm::vec3(half[axis] * (cu[axis] + cu.w), half[axis] * (cv[axis] + cv.w),
                     half[axis] * (c0[axis] + c0.w));
  };
  const glm::mat3 toScreen = glm::transpose(glm::mat3(row(0), row(1), glm::vec3(cu.w, cv.w, c0.w)));
  if (std::abs(glm::determinant(toScreen)) < 1e-12f) return range;  // seen edge-on
  const glm::mat3 toFace = glm::inverse(toScreen);
  auto texelAt = [&](glm::vec2 pixel) {
    const glm::vec3 h = toFace * glm::vec3(pixel, 1.0f);
    const glm::vec2 st = glm::vec2(h) / h.z;
    return face.texel + st.x * face.texelAlongU + st.y * face.texelAlongV;
  };
  auto sample = [&](const glm::vec4& clip) {
    const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * viewport;
    const glm::vec2 t = texelAt(pixel);
    const glm::vec2 dx = texelAt(pixel + glm::vec2(1, 0)) - t;
    const glm::vec2 dy = texelAt(pixel + glm::vec2(0, 1)) - t;
    const float rho2 = std::max(glm::dot(dx, dx), glm::dot(dy, dy));
    const float lambda = 0.5f * std::log2(std::max(rho2, 1e-30f));
    range.least = std::min(range.least, lambda);
    range.most = std::max(range.most, lambda);
    range.lowestRow = std::min(range.lowestRow, pixel.y);
    range.highestRow = std::max(range.highestRow, pixel.y);
  };
  for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
    const glm::vec4 &a = poly[0].clip, &b = poly[k].clip, &c = poly[k + 1].clip;
    auto pixelOf = [&](const glm::vec4& clip) {
      return glm::vec2(clip) / clip.w * 0.5f * viewport;
    };
    const glm::vec2 pa = pixelOf(a), pb = pixelOf(b), pc = pixelOf(c);
    range.pixels += 0.5f * std::abs((pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y));
    for (int i = 0; i <= kSteps; ++i) {
      for (int j = 0; i + j <= kSteps; ++j) {
        const float fb = static_cast<float>(i) / kSteps, fc = static_cast<float>(j) / kSteps;
        sample(a + (b - a) * fb + (c - a) * fc);
      }
    }
  }
  return range;
}

std::array<TexturedFace, 6> boxFaces(const glm::mat4& model, bool worldUv, glm::vec2 uvScale,
                                     glm::vec2 uvOffset, glm::vec2 texSize) {
  // As the box mesh lays them out: centre, outward normal, half-edges u and v, with the
  // mesh's texture coordinates 0..1 from (-u, -v) to (+u, +v).
  const float h = 0.5f;
  struct Local {
    glm::vec3 centre, normal, u, v;
  };
  const Local local[6] = {{{h, 0, 0}, {1, 0, 0}, {0, 0, h}, {0, h, 0}},
                          {{-h, 0, 0}, {-1, 0, 0}, {0, 0, -h}, {0, h, 0}},
                          {{0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, h}},
                          {{0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, -h}},
                          {{0, 0, h}, {0, 0, 1}, {-h, 0, 0}, {0, h, 0}},
                          {{0, 0, -h}, {0, 0, -1}, {h, 0, 0}, {0, h, 0}}};
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  std::array<TexturedFace, 6> faces;
  for (int k = 0; k < 6; ++k) {
    const Local& l = local[k];
    TexturedFace& f = faces[static_cast<std::size_t>(k)];
    f.origin = glm::vec3(model * glm::vec4(l.centre - l.u - l.v, 1.0f));
    f.edgeU = glm::vec3(model * glm::vec4(2.0f * l.u, 0.0f));
    f.edgeV = glm::vec3(model * glm::vec4(2.0f * l.v, 0.0f));
    f.normal = glm::normalize(normalMatrix * l.normal);
    // The mesh shader's choice: the plane across the normal's largest component.
    auto uvOf = [&](const glm::vec3& p) {
      const glm::vec3 a = glm::abs(f.normal);
      if (a.y >= std::max(a.x, a.z)) return glm::vec2(p.x, p.z);
      return a.x >= a.z ? glm::vec2(p.z, p.y) : glm::vec2(p.x, p.y);
    };
    const glm::vec2 uv0 = worldUv ? uvOf(f.origin) : glm::vec2(0.0f);
    const glm::vec2 alongU = worldUv ? uvOf(f.edgeU) : glm::vec2(1.0f, 0.0f);
    const glm::vec2 alongV = worldUv ? uvOf(f.edgeV) : glm::vec2(0.0f, 1.0f);
    f.texel = (uv0 * uvScale + uvOffset) * texSize;
    f.texelAlongU = alongU * uvScale * texSize;
    f.texelAlongV = alongV * uvScale * texSize;
  }
  return faces;
}

int singleNearestLevel(const LodRange& range, float margin, int maxLevel) {
  if (range.empty()) return -1;
  // GL's nearest level for lambda: the base level up to 1/2, then ceil(lambda + 1/2) - 1.
  auto level = [&](float lambda) {
    if (!(lambda > 0.5f)) return 0;
    return std::min(maxLevel, static_cast<int>(std::ceil(std::min(lambda, 64.0f) + 0.5f)) - 1);
  };
  const int lo = level(range.least - margin);
  return lo == level(range.most + margin) ? lo : -1;
}

void planBoxFaces(const std::vector<glm::mat4>& models, bool worldUv, glm::vec2 uvScale,
                  glm::vec2 uvOffset, glm::vec2 texSize, int maxLevel, const glm::mat4& viewProj,
                  glm::vec3 eye, glm::vec2 viewport, std::vector<BoxFaceDraw>& out) {
  out.clear();
  // Bands of rows a face that picks several levels is cut into; the least area worth
  // cutting and the least band worth a level (each band is a draw of its own, and a
  // draw costs the driver about as much as shading a few thousand pixels).
  constexpr int kBandRows = 16;
  constexpr float kSplitPixels = 20000.0f;
  constexpr int kLeastLevelRows = 32;
  const int height = static_cast<int>(viewport.y);
  // Whole faces (or whole boxes, face -1) gather by (face, level).
  auto whole = [&](int face, int level, int box) {
    for (BoxFaceDraw& d : out) {
      if (d.face == face && d.level == level && d.rowEnd <= d.rowBegin) {
        d.boxes.push_back(box);
        return;
      }
    }
    out.push_back({face, level, 0, 0, {box}});
  };
  struct Planned {
    LodRange range;
    int level = -1;
    bool away = false;  // plainly turned from the eye: culling draws none of it
  };
  std::vector<BoxFaceDraw> bands;
  for (std::size_t b = 0; b < models.size(); ++b) {
    const int box = static_cast<int>(b);
    const std::array<TexturedFace, 6> faces =
        boxFaces(models[b], worldUv, uvScale, uvOffset, texSize);
    std::array<Planned, 6> planned;
    bool anyLevel = false;
    for (int k = 0; k < 6; ++k) {
      const TexturedFace& face = faces[static_cast<std::size_t>(k)];
      Planned& p = planned[static_cast<std::size_t>(k)];
      const glm::vec3 toEye = eye - face.origin;
      p.away = glm::dot(face.normal, toEye) < -1e-3f * glm::length(toEye);
      if (p.away) continue;
      p.range = faceLod(face, viewProj, eye, viewport, true);
      p.level = singleNearestLevel(p.range, kLevelMargin, maxLevel);
      anyLevel = anyLevel || p.level >= 0 || p.range.pixels >= kSplitPixels;
    }
    if (!anyLevel) {
      whole(-1, -1, box);
      continue;
    }
    for (int k = 0; k < 6; ++k) {
      const Planned& p = planned[static_cast<std::size_t>(k)];
      if (p.away) continue;
      const LodRange& r = p.range;
      if (p.level >= 0 || r.empty() || r.pixels < kSplitPixels) {
        whole(k, p.level, box);
        continue;
      }
      // Pixel rows the face may cover, a row to spare on each side, cut into bands.
      const int first = std::max(0, static_cast<int>(std::floor(r.lowestRow)) - 1);
      const int last = std::min(height, static_cast<int>(std::ceil(r.highestRow)) + 1);
      bands.clear();
      for (int y = first; y < last; y += kBandRows) {
        const int end = std::min(last, y + kBandRows);
        const LodRange band =
            faceLod(faces[static_cast<std::size_t>(k)], viewProj, eye, viewport, true,
                    glm::vec2(static_cast<float>(y), static_cast<float>(end)));
        // A band the face misses draws mipmapped, as does one that picks several levels.
        const int level = singleNearestLevel(band, kLevelMargin, maxLevel);
        if (!bands.empty() && bands.back().level == level) {
          bands.back().rowEnd = end;
        } else {
          bands.push_back({k, level, y, end, {box}});
        }
      }
      // Levels held for too few rows go back to the mipmapped bands around them.
      for (BoxFaceDraw& d : bands) {
        if (d.rowEnd - d.rowBegin < kLeastLevelRows) d.level = -1;
      }
      std::size_t kept = 0;
      for (std::size_t i = 0; i < bands.size(); ++i) {
        if (kept > 0 && bands[kept - 1].level == bands[i].level) {
          bands[kept - 1].rowEnd = bands[i].rowEnd;
        } else {
          bands[kept++] = bands[i];
        }
      }
      bands.resize(kept);
      if (bands.size() == 1 && bands.front().level < 0) {
        whole(k, -1, box);  // cut, it gained nothing
      } else {
        out.insert(out.end(), bands.begin(), bands.end());
      }
    }
  }
}

}  // namespace eng
