#include "engine/core/handle.h"

#include <cstdlib>

namespace eng {

namespace handle_slots {
constinit Table table;
}  // namespace handle_slots

namespace {

using handle_slots::Slot;

// Doubles `capacity` (from 64) and moves the `used` items of `items` into new storage.
template <class T>
T* grown(T* items, std::uint32_t used, std::uint32_t& capacity) {
  const std::uint32_t wanted = capacity == 0 ? 64u : capacity * 2u;
  T* more = static_cast<T*>(std::malloc(sizeof(T) * wanted));
  if (!more) std::abort();  // out of memory: nothing sensible is left to do
  for (std::uint32_t i = 0; i < used; ++i) more[i] = items[i];
  std::free(items);
  capacity = wanted;
  return more;
}

}  // namespace

Trackable::Trackable() {
  handle_slots::Table& t = handle_slots::table;
  if (t.size == 0) {  // the unused slot 0
    if (t.capacity == 0) t.slots = grown(t.slots, 0, t.capacity);
    t.slots[t.size++] = Slot{};
  }
  std::uint32_t index;
  if (t.freeCount > 0) {
    index = t.freeList[--t.freeCount];
  } else {
    if (t.size == t.capacity) t.slots = grown(t.slots, t.size, t.capacity);
    index = t.size++;
    t.slots[index] = Slot{};
  }
  t.slots[index].target = this;
  handle_ = Handle{index, t.slots[index].generation};
}

Trackable::~Trackable() {
  handle_slots::Table& t = handle_slots::table;
  Slot& s = t.slots[handle_.index];
  s.target = nullptr;
  if (++s.generation == 0) s.generation = 1;
  if (t.freeCount == t.freeCapacity) t.freeList = grown(t.freeList, t.freeCount, t.freeCapacity);
  t.freeList[t.freeCount++] = handle_.index;
}

}  // namespace eng
