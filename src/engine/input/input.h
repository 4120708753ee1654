#pragma once
// Input: keyboard and pointer state, fed by the window frontend or the headless
// runner and read by the game, reached through world.system<Input>().
//
// Edges: pressed() and released() report changes fed since the last beginFrame().
// The world also clears them at the end of every frame (late phase), so an edge fed
// before a frame is seen by exactly that frame even when nobody calls beginFrame.
// A key that goes down and up before one frame reports both edges in it.
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

#include "engine/core/world.h"

namespace eng {

// The keys the game uses. Back is Escape on a desktop (Android's back key).
enum class Key { Back, W, A, S, D, Up, Down, Left, Right, F12, Space, Enter };
inline constexpr std::size_t kKeyCount = 12;

// Lower-case name ("back", "w", "up", "f12", "space", "enter").
std::string_view keyName(Key key);
// Inverse of keyName, case-insensitive; nullopt for names we do not use.
std::optional<Key> keyFromName(std::string_view name);

class Input : public WorldSystem {
 public:
  Phase phase() const override { return Phase::Late; }
  void step(World& /*world*/, float /*dt*/) override { beginFrame(); }

  // Clears this frame's pressed/released edges; held state stays.
  void beginFrame();

  // ---- keys
  void setKey(Key key, bool down);
  bool down(Key key) const;      // held now
  bool pressed(Key key) const;   // went down since beginFrame
  bool released(Key key) const;  // went up since beginFrame
  // Lets go of every held key (window lost focus), with released edges.
  void releaseAllKeys();

  // ---- pointer (canvas units, origin bottom-left, y up)
  void setPointerPosition(glm::vec2 canvasPos) { pointer_ = canvasPos; }
  void setPointerButton(bool down);
  glm::vec2 pointerPosition() const { return pointer_; }
  bool pointerDown() const { return pointerDown_; }
  bool pointerPressed() const { return pointerPressed_; }
  bool pointerReleased() const { return pointerReleased_; }

 private:
  struct KeyState {
    bool down = false;
    bool pressed = false;
    bool released = false;
  };
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
  std::array<KeyState, kKeyCount> keys_{};
  glm::vec2 pointer_{0.0f};
  bool pointerDown_ = false;
  bool pointerPressed_ = false;
  bool pointerReleased_ = false;
};

}  // namespace eng
