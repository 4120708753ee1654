#include "engine/core/handle.h"

#include <vector>

namespace eng {
namespace {

struct Slot {
  Trackable* target = nullptr;
  std::uint32_t generation = 1;
};

struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // index 0 stays unused so a zero handle is null
  std::vector<std::uint32_t> freeList;
};

SlotTable& table() {
  static SlotTable t;
  return t;
}

}  // namespace

Trackable::Trackable() {
  SlotTable& t = table();
  std::uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].target = this;
  handle_ = Handle{index, t.slots[index].generation};
}

Trackable::~Trackable() {
  SlotTable& t = table();
  Slot& s = t.slots[handle_.index];
  s.target = nullptr;
  if (++s.generation == 0) s.generation = 1;
  t.freeList.push_back(handle_.index);
}

Trackable* resolveHandle(Handle h) {
  if (h.isNull()) return nullptr;
  const SlotTable& t = table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}

}  // namespace eng
