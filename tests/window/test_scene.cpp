/*
 * Fills a world with a fixed stage of primitive shapes and a small menu canvas, so that pixel
 * tests know what should be drawn. The two builders do not depend on each other. The canvas
 * builder takes its colours from the TestScene, so a test must change them before the call; both
 * write back pointers to objects that the world created.
 */
#include "window/test_scene.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace testwin {

using eng::MeshRenderer;
using eng::PrimitiveKind;

namespace {
// Returns the renderer rather than the object, so that a caller can go on to set its material, as
// the floor and the cone do.
MeshRenderer& mesh(eng::World& w, const char* name, PrimitiveKind kind, glm::vec3 pos,
                   glm::vec3 scale, glm::vec4 color) {
  eng::Object& o = w.createObject(name);
  o.transform().setPosition(pos);
  o.transform().setLocalScale(scale);
  return o.add<MeshRenderer>(kind, color);
}
}  // namespace

void buildStage(eng::World& w, TestScene& s) {
  eng::Object& cam = w.createObject("Main Camera");
  cam.transform().setPosition({0.0f, 13.0f, -8.0f});
  cam.transform().lookAt({0.0f, 0.0f, 2.5f});
  cam.add<eng::Camera>().clearColor = {0.12f, 0.14f, 0.18f, 1.0f};
  s.camera = &cam;
  w.createObject("Light").add<eng::Light>();

  auto& floor =
      mesh(w, "Floor", PrimitiveKind::Plane, {0, 0, 3}, {12, 1, 22}, {0.86f, 0.84f, 0.78f, 1});
  floor.material.texture = "tiles";
  floor.material.worldUv = true;
  floor.material.uvScale = glm::vec2(0.5f);
  const glm::vec4 wall(0.55f, 0.58f, 0.66f, 1);
  // Positions are box centres: a height of 1.5 at y 0.75 stands the wall on the floor at y 0.
  mesh(w, "WallL", PrimitiveKind::Box, {-6, 0.75f, 3}, {0.4f, 1.5f, 22}, wall);
  mesh(w, "WallR", PrimitiveKind::Box, {6, 0.75f, 3}, {0.4f, 1.5f, 22}, wall);
  mesh(w, "WallMid", PrimitiveKind::Box, {-2.5f, 0.75f, 4}, {5, 1.5f, 0.4f}, wall);
  mesh(w, "Crate", PrimitiveKind::Box, {3, 0.5f, 1}, {1, 1, 1}, {0.72f, 0.52f, 0.32f, 1});
  mesh(w, "Player", PrimitiveKind::Capsule, {0, 0.6f, 0}, {0.6f, 0.6f, 0.6f},
       {0.2f, 0.5f, 0.95f, 1});
  mesh(w, "Guard", PrimitiveKind::Capsule, {2.5f, 0.6f, 7}, {0.6f, 0.6f, 0.6f},
       {0.85f, 0.22f, 0.2f, 1});
  auto& cone = mesh(w, "GuardCone", PrimitiveKind::Cone, {2.5f, 0.3f, 7}, {2.2f, 0.05f, 4.5f},
                    {1, 0.9f, 0.3f, 0.35f});
  // Half a turn about y points its local +z down world -z, to the side where the player and the
  // camera are.
  cone.object().transform().setEulerAngles({0, 180, 0});
  // The colour's alpha of 0.35 needs blending to let the floor show through, and unlit keeps the
  // light from changing the tint.
  cone.material.transparent = true;
  cone.material.unlit = true;
  cone.material.doubleSided = true;
  mesh(w, "Coin", PrimitiveKind::Cylinder, {-3, 0.4f, 1}, {0.5f, 0.08f, 0.5f}, {1, 0.8f, 0.1f, 1});
  mesh(w, "Key", PrimitiveKind::Sphere, {-1.5f, 0.4f, 8}, {0.5f, 0.5f, 0.5f},
       {0.3f, 0.9f, 0.9f, 1});
  mesh(w, "Exit", PrimitiveKind::Cylinder, {0, 0.02f, 11}, {2, 0.04f, 2}, {0.3f, 0.95f, 0.4f, 1});
}

void buildMenuCanvas(eng::World& w, TestScene& s) {
  eng::Object& canvas = w.createObject("Canvas");
  canvas.add<eng::Canvas>();

  eng::Object& button = eng::createUiObject(w, "Btn_Start", &canvas);
  auto& rt = *button.get<eng::RectTransform>();
  // Equal anchors make a single point, so sizeDelta is the button's whole size and not an addition
  // to the canvas size.
  rt.anchorMin = rt.anchorMax = {0.5f, 0.25f};
  rt.sizeDelta = {560, 160};
  auto& img = button.add<eng::Image>();
  img.color = s.buttonColor;
  img.cornerRadius = 40;
  button.add<eng::Button>();
  s.button = &button;

  eng::Object& label = eng::createUiObject(w, "Label", &button);
  label.get<eng::RectTransform>()->stretch();
  auto& text = label.add<eng::Text>("开始游戏", 72.0f);
  text.color = s.labelColor;
  s.label = &label;

  eng::Object& bar = eng::createUiObject(w, "Bar", &canvas);
  auto& brt = *bar.get<eng::RectTransform>();
  brt.anchorMin = brt.anchorMax = {0.5f, 0.9f};
  brt.sizeDelta = {800, 60};
  auto& bimg = bar.add<eng::Image>();
  bimg.color = s.barColor;
  // At 0.5 a horizontal fill draws 400 of the bar's 800 units.
  bimg.fillMethod = eng::FillMethod::Horizontal;
  bimg.fillAmount = 0.5f;
  s.bar = &bar;
}

}  // namespace testwin
