#pragma once
// WideBackdrop: a column layer's backdrop carried on to the window's sides. A screen laid
// out in the centred column may have a backdrop meant to shade or hide the whole view
// (a dim, an opaque sheet); in a window wider than the column the stage beside it would
// show through. Attach() gives the backdrop a child that is a layer over the whole view
// (a WideCanvas at the column layer's sort order) with two panels, one each side of the
// column, drawn as the backdrop is drawn: its colour, sprite and tiling carried on across
// the seams, and its clicks taken. The backdrop and everything else of the screen stay in
// the column's layer, so the screen looks and hits as before; a window no wider than the
// column gives the sides no width and nothing more is drawn. The sides follow the
// backdrop every frame (a scrolling texture, a fade of its colour); the screen's canvas
// groups and activity apply to them as to the backdrop.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

class Image;
class Object;

class WideBackdrop : public Component {
 public:
  // Adds the sides to `backdrop` (an object with an Image and a RectTransform inside a
  // Canvas layer); nullptr, with a warning, when it has none of those.
  static WideBackdrop* Attach(Object& backdrop);

  Ref<Image> left, right;

  std::string typeName() const override { return "WideBackdrop"; }

 protected:
  void onEnable() override { follow(); }
  void onLateUpdate() override { follow(); }

 private:
  void follow();
};

}  // namespace eng
