// CPU-side renderer pieces: primitive meshes, the camera's projection, the draw
// lists and the generated textures. None of these needs a window.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_draw_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_draw_list.h"
#include "engine/render/texture_gen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using eng::PrimitiveKind;

constexpr float kPi = 3.14159265f;

// One row per test. segments goes straight to makePrimitive and also into the test's name, and
// volume is read only when closed is true, so the open shapes carry 0 there.
struct MeshCase {
  PrimitiveKind kind;
  int segments;  // around the axis of round bodies
  bool closed;
  float volume;      // exact volume of the smooth body (closed shapes)
  glm::vec3 lo, hi;  // documented bounds
};

// The volumes follow from the bounds. The sphere has radius 0.5, so 4/3 * pi * 0.125 = pi/6. The
// capsule is a cylinder of height 1 plus two half spheres, which makes it 2 tall. The cone has
// base radius 1 and height 1 along z, so pi/3. With four sides its base is a square with diagonal
// 2 and area 2, so the volume is 2/3.
const MeshCase kMeshCases[] = {
    {PrimitiveKind::Box, 16, true, 1.0f, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Sphere, 16, true, kPi / 6.0f, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Cylinder, 16, true, kPi * 0.25f, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Capsule,
     16,
     true,
     kPi * 0.25f + kPi / 6.0f,
     {-0.5f, -1.0f, -0.5f},
     {0.5f, 1.0f, 0.5f}},
    {PrimitiveKind::Cone, 16, true, kPi / 3.0f, {-1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    // The renderer draws cones squashed to a sliver with four sides: a square pyramid.
    {PrimitiveKind::Cone, 4, true, 2.0f / 3.0f, {-1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    {PrimitiveKind::Plane, 16, false, 0.0f, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
    {PrimitiveKind::Quad, 16, false, 0.0f, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
};

class PrimitiveMeshes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshes, AreWellFormedOutwardAndTheDocumentedSize) {
  const MeshCase& c = GetParam();
  const eng::MeshData m = eng::makePrimitive(c.kind, c.segments);
  // An empty mesh would run through the loops below without a single check, so it stops here. The
  // next assertion makes i + 1 and i + 2 valid positions in the index list.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // The bounds start inverted, so the first vertex replaces both of them. The comparison below is
  // two-sided: a mesh that is too small fails as surely as one that is too large.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const auto& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    EXPECT_TRUE(v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1);
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(lo[i], c.lo[i], 1e-4f) << "axis " << i;
    EXPECT_NEAR(hi[i], c.hi[i], 1e-4f) << "axis " << i;
  }
  // Signed volume by the divergence theorem: positive only when every face winds
  // outward, and near the smooth body's volume only when the surface is closed.
  double volume = 0.0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    const glm::vec3 a = m.vertices[m.indices[i]].position;
    const glm::vec3 b = m.vertices[m.indices[i + 1]].position;
    const glm::vec3 d = m.vertices[m.indices[i + 2]].position;
    // The cross product follows the winding order and is twice the triangle's area long. A
    // triangle with no area gives zero, so the strict comparison below rejects it along with an
    // inward one. The three vertex normals are summed because on round bodies no single one
    // matches the flat face.
    const glm::vec3 face = glm::cross(b - a, d - a);
    const glm::vec3 nsum = m.vertices[m.indices[i]].normal + m.vertices[m.indices[i + 1]].normal +
                           m.vertices[m.indices[i + 2]].normal;
    EXPECT_GT(glm::dot(face, nsum), 0.0f) << "triangle " << i / 3 << " winds inward";
    // This is the signed volume of the tetrahedron between the origin and the triangle. For the
    // unit box each face has area 1 at distance 0.5 and adds 1 * 0.5 / 3 = 1/6, so six faces give
    // 1.
    volume += glm::dot(a, glm::cross(b, d)) / 6.0;
  }
  // Plane and Quad have a border whose edges belong to one triangle, so neither check applies to
  // them. The 8 percent allowance covers flat facets: a 16-sided prism fills about 97.4 percent of
  // its cylinder, and a sphere loses more because it is faceted in two directions.
  if (c.closed) {
    // Low-poly bodies sit inside the smooth one, a little smaller.
    EXPECT_NEAR(volume, c.volume, c.volume * 0.08) << eng::primitiveKindName(c.kind);
    // Watertight: every edge (by position) is used once in each direction.
    auto q = [](glm::vec3 p) { return glm::ivec3(glm::round(p * 1e4f)); };
    // glm vectors have no ordering for std::map to use, so both end points are flattened into one
    // tuple. The order of a and b is kept, which makes a to b and b to a different keys.
    auto key = [](glm::ivec3 a, glm::ivec3 b) {
      return std::make_tuple(a.x, a.y, a.z, b.x, b.y, b.z);
    };
    std::map<std::tuple<int, int, int, int, int, int>, int> edges;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      for (int e = 0; e < 3; ++e) {
        // Edges go by rounded position, not by index, because vertices at one place may be
        // repeated with different normals or uvs. A coordinate of 0.5 becomes 5000, so differences
        // far below 0.0001 normally vanish and neighbouring faces meet on the same key.
        const glm::ivec3 a = q(m.vertices[m.indices[i + e]].position);
        const glm::ivec3 b = q(m.vertices[m.indices[i + (e + 1) % 3]].position);
        ++edges[key(a, b)];
      }
    }
    int bad = 0;
    // In a closed surface with consistent winding, two neighbouring triangles walk their shared
    // edge in opposite directions. A missing reverse means a hole or a flipped neighbour, and a
    // count above one means overlapping faces. Failures are counted so that a broken mesh gives
    // one message, not one per edge.
    for (const auto& [k, n] : edges) {
      const auto [ax, ay, az, bx, by, bz] = k;
      const auto back = edges.find(std::make_tuple(bx, by, bz, ax, ay, az));
      if (n != 1 || back == edges.end() || back->second != 1) ++bad;
    }
    EXPECT_EQ(bad, 0) << "open or doubled edges";
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PrimitiveMeshes, ::testing::ValuesIn(kMeshCases),
                         [](const auto& info) {
                           // Test names must be unique within the suite, and Cone appears twice in
                           // the table. Only a segment count other than 16 is appended, so the
                           // four-sided cone gets a 4 after its name.
                           const int n = info.param.segments;
                           return std::string(eng::primitiveKindName(info.param.kind)) +
                                  (n == 16 ? "" : std::to_string(n));
                         });

TEST(PrimitiveKindNames, RoundTripAndRejectUnknown) {
  // The cast relies on the enumerators running from 0 to kPrimitiveKindCount - 1 without gaps.
  for (int k = 0; k < eng::kPrimitiveKindCount; ++k) {
    PrimitiveKind parsed = PrimitiveKind::Box;
    ASSERT_TRUE(
        eng::parsePrimitiveKind(eng::primitiveKindName(static_cast<PrimitiveKind>(k)), parsed));
    EXPECT_EQ(static_cast<int>(parsed), k);
  }
  // A failed parse must leave its output alone, so the value set here has to survive both calls
  // below.
  PrimitiveKind out = PrimitiveKind::Sphere;
  EXPECT_FALSE(eng::parsePrimitiveKind("box", out));
  EXPECT_FALSE(eng::parsePrimitiveKind("", out));
  EXPECT_EQ(out, PrimitiveKind::Sphere);
}

// ---------------------------------------------------------------- camera

struct ProjectionCase {
  // Used directly as the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  glm::vec3 cameraEuler;
  glm::vec3 point;
  int side;  // -1 left half, 0 centre column, 1 right half
  int vert;  // -1 lower half, 0 centre row, 1 upper half
  // When false, only the sign of the depth is checked, and side and vert are ignored.
  bool ahead;
};

const ProjectionCase kProjectionCases[] = {
    {"straight_ahead", {0, 0, 0}, {0, 0, 10}, 0, 0, true},
    {"plus_x_is_right", {0, 0, 0}, {3, 0, 10}, 1, 0, true},
    {"minus_x_is_left", {0, 0, 0}, {-3, 0, 10}, -1, 0, true},
    {"plus_y_is_up", {0, 0, 0}, {0, 3, 10}, 0, 1, true},
    {"behind", {0, 0, 0}, {0, 0, -10}, 0, 0, false},
    // Heading 90 faces +X; its right is -Z.
    {"turned_ahead", {0, 90, 0}, {10, 0, 0}, 0, 0, true},
    {"turned_right", {0, 90, 0}, {10, 0, -3}, 1, 0, true},
    // Positive x pitches the view down: a point down the 45-degree line is straight ahead.
    {"pitched_down_sees_floor", {45, 0, 0}, {0, -10, 10}, 0, 0, true},
};

class CameraProjection : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(CameraProjection, PutsPointsWhereTheAxesSay) {
  const ProjectionCase& c = GetParam();
  eng::World world;
  eng::Object& o = world.createObject("cam");
  // The camera stays at the origin, so a case's point is also the vector from the camera to it.
  // The depth check below relies on that.
  o.transform().setEulerAngles(c.cameraEuler);
  auto& cam = o.add<eng::Camera>();
  const glm::vec2 vp(1080, 1920);
  const glm::vec3 s = cam.worldToScreen(c.point, vp);
  EXPECT_EQ(s.z > 0, c.ahead);
  if (!c.ahead) return;
  // Depth is measured along the view axis, not as straight distance. For the pitched case forward
  // is about (0, -0.707, 0.707), and its dot product with (0, -10, 10) is about 14.14.
  EXPECT_NEAR(s.z, glm::dot(c.point, o.transform().forward()), 1e-3f);
  // Within one pixel of the middle counts as centred, which absorbs rounding in the projection.
  // Screen y grows upwards here: plus_y_is_up expects a value above half the height.
  auto classify = [](float v, float size) {
    return std::abs(v - size / 2) < 1.0f ? 0 : (v > size / 2 ? 1 : -1);
  };
  EXPECT_EQ(classify(s.x, vp.x), c.side) << s.x;
  EXPECT_EQ(classify(s.y, vp.y), c.vert) << s.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraProjection, ::testing::ValuesIn(kProjectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraRay, PassesThroughTheProjectedPoint) {
  eng::World world;
  eng::Object& o = world.createObject("cam");
  o.transform().setPosition({1, 8, -5});
  o.transform().lookAt({0, 0, 3});
  auto& cam = o.add<eng::Camera>();
  cam.fieldOfView = 60;
  const glm::vec2 vp(540, 960);
  const glm::vec3 points[] = {{0, 0, 3}, {2, 0, 6}, {-3, 1, 0}, {0.5f, 2, 10}};
  for (const glm::vec3& p : points) {
    const glm::vec3 s = cam.worldToScreen(p, vp);
    ASSERT_GT(s.z, 0);
    const eng::Ray ray = cam.screenPointToRay({s.x, s.y}, vp);
    // Removing the part of toP that lies along the ray leaves the sideways miss, which is right
    // only if ray.direction has unit length. The miss may grow with distance, up to a thousandth
    // of it. The depth check uses the same vector, so a ray origin shifted forward by more than
    // 0.001 would fail there.
    const glm::vec3 toP = p - ray.origin;
    const float along = glm::dot(toP, ray.direction);
    EXPECT_LT(glm::length(toP - along * ray.direction), 1e-3f * glm::length(toP));
    // The reported depth is the distance along the camera's forward.
    EXPECT_NEAR(s.z, glm::dot(toP, o.transform().forward()), 1e-3f);
  }
}

TEST(CameraMain, IsTheActiveOneWithTheLowestDepth) {
  eng::World world;
  EXPECT_EQ(eng::Camera::main(world), nullptr);
  auto& a = world.createObject("a").add<eng::Camera>();
  auto& b = world.createObject("b").add<eng::Camera>();
  // Both cameras still have the default depth, and the tie goes to the one created first.
  EXPECT_EQ(eng::Camera::main(world), &a);
  b.depth = -1;
  EXPECT_EQ(eng::Camera::main(world), &b);
  // The lowest depth no longer counts once its object is inactive, so the choice falls back to a.
  b.object().setActive(false);
  EXPECT_EQ(eng::Camera::main(world), &a);
}

// ---------------------------------------------------------------- scene draw list

struct SceneFixture {
  eng::World world;
  // Points into world, which owns the component.
  eng::Camera* camera;
  // The camera sits at z = -10 and keeps its default rotation, looking along +z. An object at
  // height 0 on the axis therefore has depth z + 10.
  SceneFixture() {
    eng::Object& c = world.createObject("cam");
    c.transform().setPosition({0, 0, -10});
    camera = &c.add<eng::Camera>();
  }
  // Returns the new renderer so that a test can change it, or its object, in the same statement.
  eng::MeshRenderer& add(const char* name, glm::vec3 pos, bool transparent,
                         const char* texture = "") {
    eng::Object& o = world.createObject(name);
    o.transform().setPosition(pos);
    auto& r = o.add<eng::MeshRenderer>(PrimitiveKind::Box);
    r.material.transparent = transparent;
    r.material.texture = texture;
    return r;
  }
};

TEST(SceneDrawList, SortsTransparentBackToFrontAndSkipsWhatIsNotShown) {
  SceneFixture f;
  // Added in the order near, far, mid, with depths 10, 30 and 20, so insertion order alone cannot
  // pass for sorting.
  f.add("near", {0, 0, 0}, true);
  f.add("far", {0, 0, 20}, true);
  f.add("mid", {0, 0, 10}, true);
  // These three stand in plain view at depth 15, so only their switches can keep them out of the
  // list.
  f.add("hidden", {0, 0, 5}, false).visible = false;
  f.add("inactive", {0, 0, 5}, false).object().setActive(false);
  f.add("disabled", {0, 0, 5}, false).setEnabled(false);
  f.add("behind", {0, 0, -30}, false);
  f.add("opaque", {0, 0, 3}, false);
  eng::SceneDrawList list;
  eng::buildSceneDrawList(f.world, 9.0f / 16.0f, list);
  ASSERT_TRUE(list.hasCamera);
  ASSERT_EQ(list.transparent.size(), 3u);
  EXPECT_NEAR(list.transparent[0].depth, 30, 1e-3);
  EXPECT_NEAR(list.transparent[1].depth, 20, 1e-3);
  EXPECT_NEAR(list.transparent[2].depth, 10, 1e-3);
  ASSERT_EQ(list.opaque.size(), 1u);
  // Only "behind", at depth -20, counts as culled. The three that are switched off are left out
  // without being counted.
  EXPECT_EQ(list.culled, 1);
}

TEST(SceneDrawList, GroupsOpaqueByTextureNearestFirstWithin) {
  SceneFixture f;
  // The depths are c 13, b 12, a 11 and d 14. Sorting by distance alone would give a, b, c, d, so
  // the expected b, d, a, c shows that texture is compared before depth.
  auto& c = f.add("c", {0, 0, 3}, false, "tiles");
  auto& b = f.add("b", {0, 0, 2}, false, "");
  auto& a = f.add("a", {0, 0, 1}, false, "tiles");
  auto& d = f.add("d", {0, 0, 4}, false, "");
  eng::SceneDrawList list;
  eng::buildSceneDrawList(f.world, 1.0f, list);
  ASSERT_EQ(list.opaque.size(), 4u);
  // Untextured before "tiles"; nearest first inside each group.
  const eng::Material* order[] = {&b.material, &d.material, &a.material, &c.material};
  // Compares addresses: the list points at each renderer's own material and does not copy it, so
  // its entries are usable only while those renderers exist.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(list.opaque[static_cast<std::size_t>(i)].material, order[i]) << i;
}

TEST(SceneDrawList, EmptyWithoutACamera) {
  eng::World world;
  world.createObject("box").add<eng::MeshRenderer>();
  eng::SceneDrawList list;
  eng::buildSceneDrawList(world, 1.0f, list);
  EXPECT_FALSE(list.hasCamera);
  EXPECT_TRUE(list.opaque.empty());
}

TEST(SceneDrawList, KeepsALargeObjectWhoseCentreIsOffScreen) {
  SceneFixture f;
  // A floor whose centre is far to the side but which reaches into view.
  auto& floor = f.add("floor", {30, -2, 10}, false);
  // The box is one unit wide, so this scale makes it reach 35 units each way from its centre at x
  // = 30. It spans x from -5 to 65 and passes under the view axis, and a test of the centre point
  // alone would drop it.
  floor.object().transform().setLocalScale({70, 0.2f, 70});
  eng::SceneDrawList list;
  eng::buildSceneDrawList(f.world, 9.0f / 16.0f, list);
  EXPECT_EQ(list.opaque.size(), 1u);
}

// ---------------------------------------------------------------- canvas draw list

TEST(CanvasDrawList, FollowsLayerOrderAndAppliesGroupAlpha) {
  eng::World world;
  eng::Object& top = world.createObject("top");
  // The canvas created first gets the higher sortOrder, so creation order and draw order disagree
  // and only sortOrder can explain the result.
  top.add<eng::Canvas>().sortOrder = 5;
  eng::Object& bottom = world.createObject("bottom");
  bottom.add<eng::Canvas>().sortOrder = 1;

  eng::Object& a = eng::createUiObject(world, "a", &top);
  a.add<eng::Image>().color = {1, 0, 0, 1};
  eng::Object& b = eng::createUiObject(world, "b", &bottom);
  b.add<eng::Image>().color = {0, 1, 0, 1};
  // The group also covers the children of b. The label has no group of its own, yet its alpha of 1
  // comes out as 0.5.
  b.add<eng::CanvasGroup>().alpha = 0.5f;
  eng::Object& label = eng::createUiObject(world, "label", &b);
  label.add<eng::Text>("开始", 40).color = {0, 0, 1, 1};
  eng::Object& gone = eng::createUiObject(world, "gone", &bottom);
  gone.add<eng::Image>();
  // With a group alpha of 0 the image is left out of the list instead of being added as an
  // invisible item. The empty text below is left out too, so five elements give three items.
  gone.add<eng::CanvasGroup>().alpha = 0.0f;
  eng::Object& empty = eng::createUiObject(world, "empty", &bottom);
  empty.add<eng::Text>("", 40);

  std::vector<eng::CanvasDrawItem> items;
  eng::buildCanvasDrawList(world, items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].image, b.get<eng::Image>());
  EXPECT_NEAR(items[0].color.a, 0.5f, 1e-5f);
  EXPECT_EQ(items[1].text, label.get<eng::Text>());
  EXPECT_NEAR(items[1].color.a, 0.5f, 1e-5f);
  EXPECT_EQ(items[2].image, a.get<eng::Image>());
  EXPECT_EQ(items[2].canvas, top.get<eng::Canvas>());
}

TEST(CanvasDrawList, RotatesAboutThePivot) {
  eng::World world;
  eng::Object& canvas = world.createObject("c");
  canvas.add<eng::Canvas>();
  eng::Object& o = eng::createUiObject(world, "wheel", &canvas);
  o.get<eng::RectTransform>()->sizeDelta = {200, 100};
  o.add<eng::Image>();
  o.transform().setLocalEulerAngles({0, 0, 90});
  std::vector<eng::CanvasDrawItem> items;
  eng::buildCanvasDrawList(world, items);
  ASSERT_EQ(items.size(), 1u);
  // The pivot lies at the middle of the canvas. The element is 200 wide, so 100 to the right of
  // the pivot is the middle of its right edge, and that point should land 100 above the pivot.
  const glm::vec2 pivot(540, 960);
  const glm::vec3 p = items[0].transform * glm::vec3(pivot + glm::vec2(100, 0), 1);
  // +90 degrees about z turns +x onto +y.
  EXPECT_NEAR(p.x, 540, 1e-3);
  EXPECT_NEAR(p.y, 1060, 1e-3);
  // The pivot itself must not move. Turning about the canvas origin instead would send (540, 960)
  // to (-960, 540).
  const glm::vec3 c = items[0].transform * glm::vec3(pivot, 1);
  EXPECT_NEAR(c.x, 540, 1e-3);
  EXPECT_NEAR(c.y, 960, 1e-3);
}

// x is the expected left edge of the placed text, in the same coordinates as the enclosing
// rectangle.
struct PlaceCase {
  eng::TextAlign align;
  float x;
};

TEST(PlaceText, AlignsHorizontallyAndCentresVertically) {
  // Given as min and max corners, so it is 400 wide and 100 high. Text of 100 by 40 leaves 300
  // spare across: centred it starts at 100 + 150 = 250, and right-aligned at 500 - 100 = 400.
  // Vertically it starts at 100 + (100 - 40) / 2 = 130 for every alignment.
  const eng::Rect rect{{100, 100}, {500, 200}};
  const PlaceCase cases[] = {
      {eng::TextAlign::Left, 100}, {eng::TextAlign::Center, 250}, {eng::TextAlign::Right, 400}};
  for (const auto& c : cases) {
    const eng::Rect r = eng::placeText(rect, {100, 40}, c.align);
    EXPECT_FLOAT_EQ(r.min.x, c.x);
    EXPECT_FLOAT_EQ(r.min.y, 130);
    EXPECT_FLOAT_EQ(r.size().x, 100);
    EXPECT_FLOAT_EQ(r.size().y, 40);
  }
}

TEST(NullRenderer, GathersWhatWouldBeDrawn) {
  SceneFixture f;
  f.add("box", {0, 0, 0}, false);
  f.add("glass", {0, 0, 2}, true);
  eng::Object& canvas = f.world.createObject("c");
  canvas.add<eng::Canvas>();
  eng::createUiObject(f.world, "img", &canvas).add<eng::Image>();
  eng::NullRenderer r;
  // One object of each sort is in the world, so each counter must read 1. The counts are filled in
  // although there are no pixels to read back afterwards.
  r.render(f.world, {540, 960});
  EXPECT_EQ(r.stats().opaqueMeshes, 1);
  EXPECT_EQ(r.stats().transparentMeshes, 1);
  EXPECT_EQ(r.stats().canvasItems, 1);
  eng::RgbaImage image;
  EXPECT_FALSE(r.readPixels(image));
}

// ---------------------------------------------------------------- textures

TEST(GeneratedTextures, EveryNameGivesAPatternAndUnknownNamesFail) {
  // Holds each texture's complete pixel data, so two names that give identical bytes are caught
  // when the second insert fails.
  std::set<std::vector<std::uint8_t>> seen;
  for (std::string_view name : eng::generatedTextureNames()) {
    eng::TextureImage t;
    ASSERT_TRUE(eng::makeGeneratedTexture(name, t)) << name;
    ASSERT_GT(t.width, 0);
    ASSERT_EQ(t.rgba.size(), static_cast<std::size_t>(t.width * t.height * 4));
    std::set<std::uint8_t> reds;
    // Steps four bytes at a time to read only the red channel. A pattern must vary in red to pass;
    // a change in green, blue or alpha alone would count as flat.
    for (std::size_t i = 0; i < t.rgba.size(); i += 4) reds.insert(t.rgba[i]);
    EXPECT_GT(reds.size(), 1u) << name << " is flat";
    EXPECT_TRUE(seen.insert(t.rgba).second) << name << " repeats another texture";
  }
  eng::TextureImage t;
  // A marker value: an unknown name must return false and leave the caller's image as it was.
  t.width = 7;
  EXPECT_FALSE(eng::makeGeneratedTexture("marble", t));
  EXPECT_EQ(t.width, 7);
}

}  // namespace
