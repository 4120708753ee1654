/*
 * Turns key and pointer reports into held state plus edges for the current frame. The setters
 * compare a report with the stored state and raise an edge flag only on a change. A separate pair
 * of functions maps keys to names and back through one table.
 */
#include "engine/input/input.h"

#include <cctype>
#include <string>

namespace eng {
namespace {

// Indexed by the numeric value of Key, so the order must match the enum.
constexpr std::string_view kNames[kKeyCount] = {"back", "w",    "a",     "s",   "d",     "up",
                                                "down", "left", "right", "f12", "space", "enter"};

}  // namespace

std::string_view keyName(Key key) {
  const auto i = static_cast<std::size_t>(key);
  return i < kKeyCount ? kNames[i] : std::string_view("?");
}

std::optional<Key> keyFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An alias outside the table: "Escape" gives Key::Back, whose keyName is "back".
  if (lower == "escape") return Key::Back;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (kNames[i] == lower) return static_cast<Key>(i);
  }
  return std::nullopt;
}

void Input::beginFrame() {
  for (KeyState& k : keys_) k.pressed = k.released = false;
  pointerPressed_ = pointerReleased_ = false;
}

void Input::setKey(Key key, bool down) {
  if (index(key) >= kKeyCount) return;
  KeyState& k = keys_[index(key)];
  if (k.down == down) return;  // auto-repeat and duplicate events make no edge
  k.down = down;
  (down ? k.pressed : k.released) = true;
}

bool Input::down(Key key) const { return index(key) < kKeyCount && keys_[index(key)].down; }
bool Input::pressed(Key key) const { return index(key) < kKeyCount && keys_[index(key)].pressed; }
bool Input::released(Key key) const { return index(key) < kKeyCount && keys_[index(key)].released; }

void Input::releaseAllKeys() {
  // Going through setKey gives a released edge only to keys that were down.
  for (std::size_t i = 0; i < kKeyCount; ++i) setKey(static_cast<Key>(i), false);
}

void Input::setPointerButton(bool down) {
  if (pointerDown_ == down) return;
  pointerDown_ = down;
  (down ? pointerPressed_ : pointerReleased_) = true;
}

}  // namespace eng
