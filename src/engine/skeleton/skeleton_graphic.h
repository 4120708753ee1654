#pragma once
// SkeletonGraphic: a posed, animated skeleton drawn on a canvas.
//
// Its object carries a RectTransform; the skeleton's origin sits on that rect's
// pivot point and one skeleton unit is one canvas unit (scale the object to resize
// the drawing; tweens of its scale, rotation and group alpha apply as to any
// element). Each slot is drawn by a child object named after the slot, holding an
// Image, in slot order (back to front); a slot showing nothing has its image
// disabled. Slot images never take pointer hits.
//
// Every frame (onUpdate) the animation advances by the frame's game time times
// `timeScale`, is applied over the setup pose, and the slot images follow.
//
// Drawing limits: the canvas draws rectangles turned about their centre and scaled
// along their own axes, so an attachment under a parent scaled unevenly and turned
// loses the shear of that combination; a mirrored attachment (negative determinant)
// is drawn flipped vertically through its texture coordinates.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/skeleton/animation_player.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_pose.h"

namespace eng {

class Image;
class Object;

class SkeletonGraphic : public Component {
 public:
  std::shared_ptr<const SkeletonData> skeletonData;
  // What initialize() starts with: a skin (empty: "default" if any), an animation
  // (empty: none, the setup pose) and whether it loops.
  std::string initialSkinName;
  std::string startingAnimation;
  bool startingLoop = false;
  float timeScale = 1.0f;  // [Limits: >= 0] 0 holds the pose
  // Called for each animation event as the clock passes it.
  std::function<void(const EventKey&)> onEvent;

  // Starts over from skeletonData: a new pose in the setup pose, initialSkinName,
  // then startingAnimation from time 0 with startingLoop, drawn at once. Makes the
  // slot images on the first call (and again when the data changed). False, with a
  // warning naming the missing skin or animation, when a name is unknown: that part
  // is left out (no skin change, no animation), the rest still happens.
  bool initialize();
  // Starts `name` now from time 0; false (nothing changes) for an unknown name.
  bool setAnimation(std::string_view name, bool loop);
  // Swaps the skin now, keeping the animation where it is; false for an unknown name.
  bool setSkin(std::string_view name);

  // Null before the first initialize() with data.
  const SkeletonPose* pose() const { return pose_.get(); }
  const AnimationPlayer& player() const { return player_; }
  std::string_view skinName() const;
  std::string_view animationName() const { return player_.name(); }
  // The image drawing slot `slot`, or null.
  Image* slotImage(int slot) const;

  std::string typeName() const override { return "SkeletonGraphic"; }

 protected:
  void onEnable() override;
  void onUpdate() override;

 private:
  void buildSlots();
  void sync();
  std::unique_ptr<SkeletonPose> pose_;
  AnimationPlayer player_;
  std::vector<Ref<Object>> slotObjects_;
  const SkeletonData* builtFor_ = nullptr;  // data the slot objects were made for
};

}  // namespace eng
