/*
 * Turns shared skeleton data into one pose that can be changed and drawn. The setup steps copy
 * local transforms and slot values out of the data, and updateWorldTransforms then combines the
 * local transforms down the bone tree. Edits to a bone reach attachmentWorld only after that
 * update, while slot and skin changes show at the next lookup.
 */
#include "engine/skeleton/skeleton_pose.h"

#include <cmath>

namespace eng {

glm::mat3 affine2d(glm::vec2 position, float degrees, glm::vec2 scale) {
  const float a = glm::radians(degrees);
  const float c = std::cos(a), s = std::sin(a);
  glm::mat3 m(1.0f);
  // glm matrices are column-major, so m[0] is where the x axis lands. With 90 degrees and scale
  // (2, 1) it is about (0, 2), and m[1] about (-1, 0).
  m[0] = {c * scale.x, s * scale.x, 0.0f};
  m[1] = {-s * scale.y, c * scale.y, 0.0f};
  m[2] = {position.x, position.y, 1.0f};
  return m;
}

SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  defaultSkin_ = data_->findSkin("default");
  if (defaultSkin_) {
    skin_ = defaultSkin_;
    skinName_ = "default";
  }
  // Sized before the setup calls, which loop over these vectors and would otherwise copy nothing.
  bones_.resize(data_->bones.size());
  slots_.resize(data_->slots.size());
  setToSetupPose();
  updateWorldTransforms();
}

bool SkeletonPose::setSkin(std::string_view name) {
  const SkinData* skin = data_->findSkin(name);
  if (!skin) return false;
  skin_ = skin;
  skinName_ = skin->name;
  return true;
}

void SkeletonPose::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

// Leaves world matrices stale until updateWorldTransforms runs.
void SkeletonPose::setBonesToSetupPose() {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& b = data_->bones[i];
    bones_[i].position = b.position;
    bones_[i].rotation = b.rotation;
    bones_[i].scale = b.scale;
  }
}

void SkeletonPose::setSlotsToSetupPose() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].attachment = data_->slots[i].attachment;
    slots_[i].color = data_->slots[i].color;
  }
}

void SkeletonPose::updateWorldTransforms() {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    BonePose& b = bones_[i];
    const glm::mat3 local = affine2d(b.position, b.rotation, b.scale);
    const int parent = data_->bones[i].parent;
    // A negative parent marks a root. Any other parent's world is already fresh because parents
    // have lower indices.
    b.world = parent < 0 ? local : bones_[static_cast<std::size_t>(parent)].world * local;
  }
}

const AttachmentData* SkeletonPose::attachment(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
  const std::string& key = slots_[static_cast<std::size_t>(slot)].attachment;
  if (key.empty()) return nullptr;
  if (skin_) {
    if (const AttachmentData* a = skin_->find(slot, key)) return a;
  }
  return defaultSkin_ ? defaultSkin_->find(slot, key) : nullptr;
}

glm::mat3 SkeletonPose::attachmentWorld(int slot) const {
  const AttachmentData* a = attachment(slot);
  if (!a) return glm::mat3(1.0f);
  // A non-null attachment proves slot is in range, so it needs no second check.
  const int bone = data_->slots[static_cast<std::size_t>(slot)].bone;
  return bones_[static_cast<std::size_t>(bone)].world *
         affine2d(a->position, a->rotation, a->scale);
}

}  // namespace eng
