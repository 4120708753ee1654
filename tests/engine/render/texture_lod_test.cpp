// Which mipmap level a face's pixels pick, and the plan that draws each face from the
// one level it picks: a wrong answer here shows as a blurred or shimmering wall.
#include "engine/render/texture_lod.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/render/texture_gen.h"

namespace {

// A camera at `eye` looking at `target`, 90 degrees of vertical view, square viewport.
glm::mat4 viewProj(glm::vec3 eye, glm::vec3 target, float aspect = 1.0f) {
  return glm::perspective(glm::radians(90.0f), aspect, 0.1f, 100.0f) *
         glm::lookAt(eye, target, glm::vec3(0, 1, 0));
}

// A 2 x 2 m wall square-on at 1 m: the view is 2 m tall over 256 pixels, so 128 pixels
// a metre, and a texture of `texelsPerMetre` is minified by their ratio everywhere.
TEST(FaceLod, SquareOnFaceHasTheLevelOfItsTexelsPerPixel) {
  const struct {
    float texelsPerMetre;
    float lambda;
  } cases[] = {{128.0f, 0.0f}, {512.0f, 2.0f}, {64.0f, -1.0f}, {362.04f, 1.5f}};
  for (const auto& c : cases) {
    eng::TexturedFace wall;
    wall.origin = {-1, -1, 0};
    wall.edgeU = {2, 0, 0};
    wall.edgeV = {0, 2, 0};
    wall.normal = {0, 0, 1};
    wall.texelAlongU = {2 * c.texelsPerMetre, 0};
    wall.texelAlongV = {0, 2 * c.texelsPerMetre};
    const eng::LodRange r =
        eng::faceLod(wall, viewProj({0, 0, 1}, {0, 0, 0}), {0, 0, 1}, {256, 256}, true);
    ASSERT_FALSE(r.empty()) << c.texelsPerMetre;
    EXPECT_NEAR(r.least, c.lambda, 0.01f) << c.texelsPerMetre;
    EXPECT_NEAR(r.most, c.lambda, 0.01f) << c.texelsPerMetre;
    EXPECT_NEAR(r.pixels, 256.0f * 256.0f, 64.0f);  // it fills the view
    EXPECT_NEAR(r.lowestRow, 0.0f, 0.5f);
    EXPECT_NEAR(r.highestRow, 256.0f, 0.5f);
  }
}

TEST(FaceLod, FloorSeenAtASlantIsMinifiedMoreFarAwayAndBackFacesAreEmpty) {
  // The top of a unit box stretched to a 20 x 20 m floor, seen from 6 m up and 6 m back.
  const glm::mat4 model = glm::scale(glm::mat4(1.0f), glm::vec3(20, 1, 20));
  const std::array<eng::TexturedFace, 6> faces =
      eng::boxFaces(model, true, glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(128.0f));
  const glm::vec3 eye(0, 6, -6);
  const glm::mat4 vp = viewProj(eye, {0, 0, 2});
  const eng::LodRange top = eng::faceLod(faces[2], vp, eye, {540, 540}, true);
  ASSERT_FALSE(top.empty());
  EXPECT_GT(top.most - top.least, 1.0f);  // the far rows pick smaller levels
  // The floor's lowest rows on the screen see it nearer, larger, than its highest.
  const glm::vec2 low(top.lowestRow, top.lowestRow + 32.0f);
  const glm::vec2 high(top.highestRow - 32.0f, top.highestRow);
  const eng::LodRange nearRows = eng::faceLod(faces[2], vp, eye, {540, 540}, true, low);
  const eng::LodRange farRows = eng::faceLod(faces[2], vp, eye, {540, 540}, true, high);
  ASSERT_FALSE(nearRows.empty());
  ASSERT_FALSE(farRows.empty());
  EXPECT_LT(nearRows.most, farRows.least);
  EXPECT_GE(nearRows.lowestRow, low.x - 0.01f);
  EXPECT_LE(nearRows.highestRow, low.y + 0.01f);
  // The bottom faces away from the eye; a culled face draws nothing, unless both sides do.
  EXPECT_TRUE(eng::faceLod(faces[3], vp, eye, {540, 540}, true).empty());
  // Behind the camera: nothing to see.
  EXPECT_TRUE(eng::faceLod(faces[2], viewProj(eye, {0, 12, -12}), eye, {540, 540}, true).empty());
}

TEST(FaceLod, SingleNearestLevelIsTheOneLevelEveryLambdaPicks) {
  const struct {
    float least, most, margin;
    int maxLevel, level;
  } cases[] = {
      {-3.0f, 0.3f, 0.1f, 7, 0},    // magnified or barely minified: the base level
      {0.7f, 1.3f, 0.1f, 7, 1},     // rounds to 1 throughout
      {1.45f, 1.55f, 0.0f, 7, -1},  // straddles the change from 1 to 2
      {1.3f, 1.45f, 0.1f, 7, -1},   // too near that change to be sure
      {1.3f, 1.45f, 0.0f, 7, 1},
      {9.0f, 12.0f, 0.1f, 7, 7},  // past the smallest level, all pick it
      {6.2f, 9.0f, 0.1f, 7, -1},  // 6 at first, then 7
  };
  for (const auto& c : cases) {
    eng::LodRange r;
    r.least = c.least;
    r.most = c.most;
    EXPECT_EQ(eng::singleNearestLevel(r, c.margin, c.maxLevel), c.level)
        << c.least << ".." << c.most << " margin " << c.margin;
  }
  EXPECT_EQ(eng::singleNearestLevel(eng::LodRange{}, 0.1f, 7), -1);  // nothing seen
}

// The plan for a floor and three walls at a slant: every face the GL may draw is drawn
// once (whole, or as bands tiling its rows), and every level it draws from is the one
// that face's pixels pick there.
TEST(BoxFacePlan, EachSeenFaceDrawsOnceFromTheLevelItsPixelsPick) {
  std::vector<glm::mat4> boxes = {
      glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.5f, 4}), glm::vec3(24, 1, 24)),
      glm::scale(glm::translate(glm::mat4(1.0f), {0, 1, 6}), glm::vec3(10, 2, 0.4f)),
      glm::scale(glm::translate(glm::mat4(1.0f), {-4, 1, 3}), glm::vec3(0.4f, 2, 6)),
      glm::scale(glm::translate(glm::mat4(1.0f), {3, 1, 1}), glm::vec3(2, 2, 0.4f))};
  const glm::vec3 eye(0, 9, -5);
  const glm::vec2 viewport(540, 960);
  const glm::mat4 vp = viewProj(eye, {0, 0, 4}, viewport.x / viewport.y);
  std::vector<eng::BoxFaceDraw> plan;
  eng::planBoxFaces(boxes, true, glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(128.0f), 7, vp, eye,
                    viewport, plan);
  ASSERT_FALSE(plan.empty());
  // Per (box, face): the whole draws and the bands' rows.
  std::map<std::pair<int, int>, int> wholeDraws;
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> bandRows;
  bool someLevel = false, someBand = false;
  for (const eng::BoxFaceDraw& d : plan) {
    someLevel = someLevel || d.level >= 0;
    const bool band = d.rowEnd > d.rowBegin;
    if (band) {
      someBand = true;
      ASSERT_EQ(d.boxes.size(), 1u);  // a band is one face's own
    }
    for (const int b : d.boxes) {
      for (int f = 0; f < 6; ++f) {
        if (d.face >= 0 && d.face != f) continue;
        if (band) {
          bandRows[{b, f}].push_back({d.rowBegin, d.rowEnd});
        } else {
          ++wholeDraws[{b, f}];
        }
      }
      if (d.level < 0) continue;
      // The level is the one every pixel of that face (or band) picks, margin or not.
      const auto faces = eng::boxFaces(boxes[static_cast<std::size_t>(b)], true, glm::vec2(1.0f),
                                       glm::vec2(0.0f), glm::vec2(128.0f));
      const glm::vec2 rows = band ? glm::vec2(d.rowBegin, d.rowEnd) : glm::vec2(0.0f);
      const eng::LodRange r =
          eng::faceLod(faces[static_cast<std::size_t>(d.face)], vp, eye, viewport, true, rows);
      EXPECT_EQ(eng::singleNearestLevel(r, 0.0f, 7), d.level) << "box " << b << " face " << d.face;
    }
  }
  EXPECT_TRUE(someLevel);
  EXPECT_TRUE(someBand);  // the floor's top crosses from one level to the next
  for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
    const auto faces = eng::boxFaces(boxes[static_cast<std::size_t>(b)], true, glm::vec2(1.0f),
                                     glm::vec2(0.0f), glm::vec2(128.0f));
    for (int f = 0; f < 6; ++f) {
      const std::pair<int, int> key{b, f};
      const bool turnedAway = glm::dot(faces[static_cast<std::size_t>(f)].normal,
                                       eye - faces[static_cast<std::size_t>(f)].origin) < 0.0f;
      auto rows = bandRows[key];
      if (rows.empty()) {
        // A face turned away may go with its whole box, or be left out.
        if (turnedAway) {
          EXPECT_LE(wholeDraws[key], 1) << "box " << b << " face " << f;
        } else {
          EXPECT_EQ(wholeDraws[key], 1) << "box " << b << " face " << f;
        }
        continue;
      }
      EXPECT_EQ(wholeDraws[key], 0) << "box " << b << " face " << f;
      std::sort(rows.begin(), rows.end());
      const eng::LodRange seen =
          eng::faceLod(faces[static_cast<std::size_t>(f)], vp, eye, viewport, true);
      EXPECT_LE(rows.front().first, seen.lowestRow);
      EXPECT_GE(rows.back().second, seen.highestRow);
      for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].first, rows[i - 1].second) << "box " << b << " face " << f;
    }
  }
}

TEST(MipLevels, EachLevelIsTheRoundedMeanOfTheFourTexelsAboveIt) {
  eng::TextureImage tiles;
  ASSERT_TRUE(eng::makeGeneratedTexture("tiles", tiles));
  const std::vector<eng::TextureImage> levels = eng::mipLevelsBelow(tiles);
  ASSERT_EQ(levels.size(), 7u);  // 64 down to 1
  EXPECT_EQ(levels.front().width, 64);
  EXPECT_EQ(levels.back().width, 1);
  EXPECT_EQ(levels.back().rgba.size(), 4u);

  eng::TextureImage square;
  square.width = square.height = 2;
  square.rgba = {0, 10, 255, 255, 255, 10, 255, 255, 255, 11, 255, 255, 255, 11, 0, 255};
  const std::vector<eng::TextureImage> one = eng::mipLevelsBelow(square);
  ASSERT_EQ(one.size(), 1u);
  // (0 + 255 * 3) / 4 = 191.25, (10 + 10 + 11 + 11) / 4 = 10.5 rounds up, (255 * 3) / 4.
  EXPECT_EQ(one[0].rgba, (std::vector<std::uint8_t>{191, 11, 191, 255}));
}

}  // namespace
