/*
 * Keeps one child image per skeleton slot in step with an animated pose. Starting, changing the
 * animation and the frame update share one order: the player writes bone and slot values, the pose
 * recomputes its world transforms, then sync() copies the result to the images. A skin change
 * needs only the last step. The slot objects are held through Ref handles, and sync() skips one
 * that is gone.
 */
#include "engine/skeleton/skeleton_graphic.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng {

bool SkeletonGraphic::initialize() {
  if (!skeletonData) {
    Log::warning("SkeletonGraphic on '" + object().path() + "' has no skeleton data to show");
    return false;
  }
  bool ok = true;
  pose_ = std::make_unique<SkeletonPose>(skeletonData);
  if (!initialSkinName.empty() && !pose_->setSkin(initialSkinName)) {
    Log::warning("SkeletonGraphic on '" + object().path() + "': no skin \"" + initialSkinName +
                 "\"");
    ok = false;
  }
  // Clearing first means an unknown starting animation leaves the setup pose instead of the
  // animation that played before.
  player_.clear();
  if (!startingAnimation.empty() && !player_.play(*skeletonData, startingAnimation, startingLoop)) {
    Log::warning("SkeletonGraphic on '" + object().path() + "': no animation \"" +
                 startingAnimation + "\"");
    ok = false;
  }
  // Starting over with the same data object keeps the existing slot images.
  if (builtFor_ != skeletonData.get()) buildSlots();
  player_.apply(*pose_);
  pose_->updateWorldTransforms();
  sync();
  return ok;
}

bool SkeletonGraphic::setAnimation(std::string_view name, bool loop) {
  // The name is looked up in the data the pose was made from, which may differ from skeletonData
  // if that was reassigned without a new initialize().
  if (!pose_ || !player_.play(pose_->data(), name, loop)) return false;
  player_.apply(*pose_);
  pose_->updateWorldTransforms();
  sync();
  return true;
}

bool SkeletonGraphic::setSkin(std::string_view name) {
  if (!pose_ || !pose_->setSkin(name)) return false;
  sync();
  return true;
}

std::string_view SkeletonGraphic::skinName() const {
  return pose_ ? std::string_view(pose_->skinName()) : std::string_view();
}

Image* SkeletonGraphic::slotImage(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(slotObjects_.size())) return nullptr;
  Object* o = slotObjects_[static_cast<std::size_t>(slot)].get();
  return o ? o->get<Image>() : nullptr;
}

void SkeletonGraphic::onEnable() {
  // An existing pose is kept, so enabling the object again does not restart the animation.
  if (!pose_ && skeletonData) initialize();
}

void SkeletonGraphic::onUpdate() {
  if (!pose_) return;
  const float dt = world().time().deltaTime * (timeScale > 0.0f ? timeScale : 0.0f);
  player_.update(dt, onEvent);
  player_.apply(*pose_);
  pose_->updateWorldTransforms();
  sync();
}

void SkeletonGraphic::buildSlots() {
  for (Ref<Object>& o : slotObjects_) {
    if (Object* old = o.get()) world().destroy(*old);
  }
  slotObjects_.clear();
  for (const SlotData& slot : skeletonData->slots) {
    Object& o = createUiObject(world(), slot.name, &object());
    Image& image = o.add<Image>();
    image.raycastTarget = false;
    slotObjects_.emplace_back(&o);
  }
  builtFor_ = skeletonData.get();
}

void SkeletonGraphic::sync() {
  const RectTransform* own = object().get<RectTransform>();
  // Anchoring each child at the parent's own pivot makes an anchored position of (0, 0) the
  // skeleton's origin.
  const glm::vec2 anchor = own ? own->pivot : glm::vec2(0.5f);
  for (std::size_t i = 0; i < slotObjects_.size(); ++i) {
    Object* o = slotObjects_[i].get();
    if (!o) continue;
    Image* image = o->get<Image>();
    auto* rt = o->get<RectTransform>();
    const int slot = static_cast<int>(i);
    const AttachmentData* a = pose_->attachment(slot);
    if (!a || !image || !rt) {
      if (image) image->setEnabled(false);
      continue;
    }
    // Decompose the attachment's affine into a turn and two axis scales.
    const glm::mat3 m = pose_->attachmentWorld(slot);
    const glm::vec2 xAxis(m[0]), yAxis(m[1]);
    const float sx = glm::length(xAxis);
    const float det = xAxis.x * yAxis.y - xAxis.y * yAxis.x;
    // Dividing the determinant by the x length gives the height perpendicular to the x axis, with
    // its sign. Scales 2 and 3 turned by 90 degrees give axes (0, 2) and (-3, 0), determinant 6,
    // so sy = 3 and the angle is 90.
    const float sy = sx > 0.0f ? det / sx : 0.0f;
    const float angle = sx > 0.0f ? glm::degrees(std::atan2(xAxis.y, xAxis.x)) : 0.0f;

    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = glm::vec2(0.5f);
    rt->anchoredPosition = glm::vec2(m[2]);
    rt->sizeDelta = a->size;
    o->transform().setLocalScale({sx, std::abs(sy), 1.0f});
    o->transform().setLocalEulerAngles({0.0f, 0.0f, angle});

    const glm::vec4 color = pose_->slots()[i].color * a->color;
    image->setEnabled(sx > 0.0f && sy != 0.0f && color.a > 0.0f);
    image->color = color;
    if (image->sprite != a->image) image->sprite = a->image;
    // The local scale above took the absolute value of sy, so its sign is carried here as a
    // vertical flip.
    image->uvOffset = {0.0f, sy < 0.0f ? 1.0f : 0.0f};
    image->uvScale = {1.0f, sy < 0.0f ? -1.0f : 1.0f};
  }
}

}  // namespace eng
