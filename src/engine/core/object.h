#pragma once
// Object: a named thing in a scene with a transform and components.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace eng {

class Scene;
class World;

class Object : public Trackable {
 public:
  Object(World& world, Scene* scene, std::string name);
  ~Object() override;

  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  // Tag changes so far in the process (any object, any world): a grouping of objects
  // by tag holds while this stays.
  static std::uint64_t tagEdits();
  // tag() == other.tag(), asked of every target by every watcher every frame: tags of up
  // to 15 letters are also kept packed in two words and compared at once.
  bool sameTag(const Object& other) const {
    if (tagKey_[0] != other.tagKey_[0] || tagKey_[1] != other.tagKey_[1]) return false;
    return tag_.size() <= 15 || tag_ == other.tag_;  // equal keys: equal lengths
  }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date as objects are switched on and off and moved between parents.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation walks the subtree and calls onEnable/onDisable as components change.
  void setActive(bool active);

  bool isDestroyed() const { return destroyed_; }
  // Keeps the object (and its children) alive across replacing scene loads.
  void markSurviveSceneLoads();
  bool survivesSceneLoads() const;

  Object* parent() const;
  void setParent(Object* parent, bool keepWorld = true);
  // Descendant by slash-separated path of names.
  Object* find(std::string_view path) const;
  std::string path() const;  // names from the root, joined by '/'

  // Adds a component; its onCreate (and onEnable) run at once when the object is active.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }

  // First component of type T not being destroyed, in component order, or null. The
  // answers for the last few types asked are remembered (a miss too), so a lookup made
  // every frame costs a compare instead of a cast per component; adding or destroying a
  // component forgets them.
  template <class T>
  T* get() const {
    const std::type_info* type = &typeid(T);
    for (const Lookup& l : lookups_) {
      if (l.type == type) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if ((found = dynamic_cast<T*>(c.get()))) break;
    }
    remember(type, found);
    return found;
  }

  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }

  // Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* getInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = get<T>()) return t;
    for (Transform* c : transform_.children()) {
      if (T* t = c->object().getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : getAll<T>()) out.push_back(t);
    for (Transform* c : transform_.children())
      c->object().collectInChildren<T>(out, includeInactive);
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Component;
  void attach(std::unique_ptr<Component> component);
  void refreshActivation();
  // Works activeInHierarchy out again here and below (after a switch or a new parent).
  friend class Transform;
  void refreshActiveInHierarchy();
  // A type's answer to get(), keyed by its type_info's address: two addresses for one
  // type only cost a second entry, and two types never share one.
  struct Lookup {
    const std::type_info* type = nullptr;
    void* found = nullptr;
  };
  void remember(const std::type_info* type, void* found) const;
  void forgetLookups() const { lookups_.fill(Lookup{}); }

  World* world_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  // The tag's first 15 bytes, zero-padded, then its length (kLongTag past 15).
  static constexpr std::uint64_t kLongTag = 0xff;
  std::array<std::uint64_t, 2> tagKey_{};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ here and on every ancestor
  bool destroyed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::array<Lookup, 4> lookups_{};
  mutable std::uint8_t nextLookup_ = 0;  // the entry replaced next, round robin
};

}  // namespace eng
