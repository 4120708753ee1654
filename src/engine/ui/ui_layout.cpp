/*
 * Turns a UiElement description into live objects, depth first. buildUiElement() lets buildOwn()
 * create one object with its components, recurses into the children, and only then applies what
 * depends on the finished subtree: a toggle's checkmark and the inactive state. forEachUiElement()
 * walks the same description, also parents first, without building anything.
 */
#include "engine/ui/ui_layout.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_canvas.h"
#include "engine/ui/toggle.h"

namespace eng {
namespace {

// Canvas and screen elements do not come through here, so their placement fields, `landscape`
// included, are not read.
void place(RectTransform& rt, const UiElement& e) {
  rt.setAnchors(e.anchorMin, e.anchorMax);
  rt.pivot = e.pivot;
  rt.anchoredPosition = e.position;
  rt.sizeDelta = e.size;
  if (e.landscape) rt.object().add<LandscapePlacement>(*e.landscape);
}

Image& addImage(Object& o, const UiElement& e) {
  Image& img = o.add<Image>();
  img.color = e.color;
  img.cornerRadius = e.cornerRadius;
  // takesClicks is false by default, so a button or toggle description has to set it for its Image
  // to be a raycast target.
  img.raycastTarget = e.takesClicks;
  img.sprite = e.sprite;
  img.uvScale = e.uvScale;
  img.fillMethod = e.fill;
  img.fillAmount = e.fillAmount;
  return img;
}

void addGroup(Object& o, const UiElement& e) {
  CanvasGroup& group = o.add<CanvasGroup>();
  group.alpha = e.alpha;
  group.interactable = e.interactable;
  group.blocksRaycasts = e.blocksClicks;
}

// The element's own object and components, children not yet built.
Object& buildOwn(World& world, const UiElement& e, Object* parent) {
  // A canvas drops the parent it was given, so one nested among another element's children still
  // becomes a root.
  Object& o = createUiObject(world, e.name, e.kind == UiElementKind::Canvas ? nullptr : parent);
  RectTransform& rt = *o.get<RectTransform>();
  switch (e.kind) {
    case UiElementKind::Canvas: {
      Canvas& c = o.add<Canvas>();
      c.sortOrder = e.sortOrder;
      rt.setAnchors({0, 0}, {0, 0});
      rt.pivot = {0, 0};
      rt.anchoredPosition = {0, 0};
      // Read before ScreenCanvas is added, so this is the size the Canvas was created with.
      rt.sizeDelta = c.referenceResolution;
      o.add<ScreenCanvas>();
      break;
    }
    case UiElementKind::Screen:
      rt.stretch();
      addGroup(o, e);
      break;
    case UiElementKind::Group:
      place(rt, e);
      if (e.hasGroup) addGroup(o, e);
      break;
    case UiElementKind::Panel:
      place(rt, e);
      addImage(o, e);
      break;
    case UiElementKind::Label: {
      place(rt, e);
      Text& t = o.add<Text>(e.text, e.fontSize);
      t.key = e.textKey;
      t.color = e.color;
      t.bold = e.bold;
      t.align = e.align;
      t.raycastTarget = e.takesClicks;
      break;
    }
    case UiElementKind::Button: {
      place(rt, e);
      addImage(o, e);
      o.add<Button>();
      // Made before the described children, so the caption is the button's first child. Its Text
      // keeps raycastTarget at false, which leaves the Image as the button's own hit target.
      Object& caption = createUiObject(world, "Label", &o);
      caption.get<RectTransform>()->stretch();
      Text& t = caption.add<Text>(e.text, e.fontSize);
      t.key = e.textKey;
      t.color = e.textColor;
      t.bold = e.bold;
      t.align = e.align;
      break;
    }
    case UiElementKind::Toggle:
      place(rt, e);
      addImage(o, e);
      o.add<Toggle>();
      break;
  }
  if (e.rotation != 0.0f) o.transform().setLocalEulerAngles({0.0f, 0.0f, e.rotation});
  return o;
}

// The starting element's name never enters a path. An empty path adds no slash, so a child "A" is
// visited as "A" and its child "B" as "A/B".
void visitAll(const UiElement& e, const std::string& path,
              const std::function<void(const UiElement&, const std::string&)>& visit) {
  visit(e, path);
  for (const UiElement& c : e.children)
    visitAll(c, path.empty() ? c.name : path + "/" + c.name, visit);
}

}  // namespace

std::string_view uiElementKindName(UiElementKind kind) {
  return uiElementKindNames()[static_cast<std::size_t>(kind)];
}

const std::vector<std::string_view>& uiElementKindNames() {
  // The order must match UiElementKind, because uiElementKindName() indexes by the enum's value:
  // Toggle is 6 and finds "toggle". A new kind needs its name at the same position.
  static const std::vector<std::string_view> names = {"canvas", "screen", "group", "panel",
                                                      "label",  "button", "toggle"};
  return names;
}

Object& buildUiElement(World& world, const UiElement& element, Object* parent) {
  Object& o = buildOwn(world, element, parent);
  for (const UiElement& child : element.children) buildUiElement(world, child, &o);
  // The lookup has to follow the loop above, as the named child does not exist before it.
  if (element.kind == UiElementKind::Toggle && !element.checkmark.empty()) {
    o.get<Toggle>()->checkmark = o.find(element.checkmark);
  }
  if (!element.active) o.setActive(false);
  return o;
}

void forEachUiElement(const UiElement& element,
                      const std::function<void(const UiElement&, const std::string&)>& visit) {
  visitAll(element, "", visit);
}

}  // namespace eng
