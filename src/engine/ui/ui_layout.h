#pragma once
// UiElement: a user-interface tree as plain values (what a layout file says about each
// element: kind, name, place, look, text, whether the pointer hits it), and the builder
// that turns one into objects. engine/assets/ui_layout_reader.h reads them from JSON.
//
// Units are canvas units of the 1080x1920 reference canvas; y grows upwards. An element
// is placed as a RectTransform is (see rect_transform.h): `position` is where its pivot
// sits from its anchor box, `size` its sizeDelta. The builder adds components in a fixed
// order per kind, so two builds of one description give the same objects in the same
// order:
//   canvas  a root Canvas at `sortOrder` of the reference size the screen has now
//           (a ScreenCanvas: the column, or the wide canvas of a landscape window)
//   screen  fills its parent; a CanvasGroup (alpha, interactable, blocksClicks)
//   group   an empty rectangle; a CanvasGroup only when `hasGroup`
//   panel   an Image
//   label   a Text
//   button  an Image, a Button and a stretched child "Label" with the caption
//   toggle  an Image and a Toggle; `checkmark` names a child shown while on
// Children are built in order after their parent's components; `active` is applied last,
// so a hidden element's subtree is complete when it goes dark.
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/text.h"

namespace eng {

class Object;
class World;

enum class UiElementKind { Canvas, Screen, Group, Panel, Label, Button, Toggle };

struct UiElement {
  UiElementKind kind = UiElementKind::Group;
  std::string name;
  bool active = true;

  // ---- placement (every kind but canvas and screen)
  glm::vec2 anchorMin{0.0f};
  glm::vec2 anchorMax{0.0f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};
  float rotation = 0.0f;  // degrees about the screen normal, counter-clockwise
  // Where it goes instead in a landscape window (LandscapePlacement), in the units of the
  // wide canvas (UiSystem::reference); none keeps the place above in every window.
  std::optional<Placement> landscape;

  // ---- the Image of panels, buttons and toggles
  glm::vec4 color{1.0f};
  float cornerRadius = 0.0f;
  std::string sprite;  // a generated texture; empty draws flat colour
  glm::vec2 uvScale{1.0f};
  FillMethod fill = FillMethod::None;
  float fillAmount = 1.0f;
  bool takesClicks = false;  // the pointer hits the Image (or a label's Text)

  // ---- text: a label's own, a button's caption
  std::string text;
  std::string textKey;  // the key of a player-facing text; the caller fills `text` from it
  float fontSize = 40.0f;
  glm::vec4 textColor{1.0f};  // a button's caption; a label uses `color`
  bool bold = false;
  TextAlign align = TextAlign::Center;

  // ---- canvas
  int sortOrder = 0;

  // ---- the CanvasGroup of screens (always) and groups (when hasGroup)
  bool hasGroup = false;
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksClicks = true;

  // ---- buttons and toggles
  std::string action;     // a name the caller binds to the click (buttons); may be empty
  std::string checkmark;  // toggles: name of a child shown while on; may be empty

  std::vector<UiElement> children;
};

// Lower-case kind names as layout files spell them ("canvas", "screen", ...).
std::string_view uiElementKindName(UiElementKind kind);
const std::vector<std::string_view>& uiElementKindNames();

// Builds `element` and its subtree under `parent` (a root object when null) and returns
// the element's object. A canvas is always built as a root.
Object& buildUiElement(World& world, const UiElement& element, Object* parent);

// Calls `visit` on `element` and every descendant, parents first, with each one's path
// of names below `element` ("" for `element` itself, then "Coin", "Coin/Value", ...).
void forEachUiElement(const UiElement& element,
                      const std::function<void(const UiElement&, const std::string& path)>& visit);

}  // namespace eng
