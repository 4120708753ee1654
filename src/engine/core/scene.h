#pragma once
#include <string>
#include <vector>

namespace eng {

class Object;

// A loaded scene: a name, a build index (-1 for scenes loaded by name only) and the
// root objects that belong to it.
class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // True from load until an unload has finished.
  bool isLoaded() const { return loaded_; }
  bool isUnloading() const { return unloading_; }

 private:
  friend class World;
  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  bool unloading_ = false;
};

}  // namespace eng
