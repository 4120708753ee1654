#pragma once
// WideBackdrop: a column layer's backdrop carried on to the window's sides. A screen laid
// out in the centred column may have a backdrop meant to shade or hide the whole view
// (a dim, an opaque sheet); in a window wider than the column the stage beside it would
// show through. This component, on that backdrop, gives it (once the window is wider) a
// child that is a layer over the whole view (a WideCanvas at the column layer's sort
// order) with two panels, one each side of the column, drawn as the backdrop is drawn:
// its colour, sprite and tiling carried on across the seams, and its clicks taken. The
// backdrop and everything else of the screen stay in the column's layer, so the screen
// looks and hits as before; in a window no wider than the column (and headless) nothing
// is added. The sides follow the backdrop every frame (a scrolling texture, a fade of
// its colour); the screen's canvas groups and activity apply to them as to the backdrop.
// A landscape window has no sides: the screens cover it, and the backdrop stretched over
// it keeps its texture's size (its repeats grow with its rectangle).
// The sides are presentation only: isSide() lets the state digest leave them out, as
// it leaves out everything else that follows the window's size.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

class Image;
class Object;

class WideBackdrop : public Component {
 public:
  // Adds the component to `backdrop` (an object with an Image and a RectTransform inside
  // a Canvas layer); nullptr, with a warning, when it has none of those.
  static WideBackdrop* Attach(Object& backdrop);
  // True for the sides' layer and its panels.
  static bool isSide(const Object& object);

  // The sides' layer; null until the window has first been wider than the column.
  Object* sides() const { return layer_.get(); }

  std::string typeName() const override { return "WideBackdrop"; }

 protected:
  void onEnable() override { follow(); }
  void onLateUpdate() override { follow(); }

 private:
  void build();
  void follow();
  void keepTexture();

  Ref<Object> layer_;
  Ref<Image> left_, right_;
  glm::vec2 columnUv_{0.0f};  // the texture's repeats over the column, as first seen
  bool seen_ = false, widened_ = false;
};

}  // namespace eng
