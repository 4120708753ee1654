#pragma once
// Handle of a rigid body in a PhysicsWorld: a slot index and the generation of
// that slot. The all-zero handle is null; a handle to a destroyed body keeps
// its old generation and so reads invalid once the slot is reused or freed.
#include <compare>
#include <cstdint>

namespace eng {

struct BodyId {
  std::uint32_t index = 0;       // slot + 1; zero means null
  std::uint32_t generation = 0;  // bumped every time the slot's body is destroyed

  // True for the default-constructed handle (never names a body).
  constexpr bool isNull() const { return index == 0; }

  // Ordered by slot, then generation: the order contact entries are reported in.
  friend constexpr auto operator<=>(const BodyId&, const BodyId&) = default;
};

inline constexpr BodyId kNullBody{};

}  // namespace eng
