#pragma once
// Generation-checked weak handles. Objects and components register in one slot
// table; a handle reads null once its target is gone, and a reused slot never
// answers for an old handle because its generation moved on.
#include <cstdint>
#include <functional>

namespace eng {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 means null
  bool isNull() const { return generation == 0; }
  friend bool operator==(const Handle&, const Handle&) = default;
};

// Base of everything a handle can point at.
class Trackable {
 public:
  Trackable();
  virtual ~Trackable();
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

namespace handle_slots {
// The one slot table of the process, read inline: weak references resolve many times
// a frame. It is never freed (plain arrays, no destructor), so objects that outlive
// every other static still find it.
struct Slot {
  Trackable* target = nullptr;
  std::uint32_t generation = 1;
};
struct Table {
  Slot* slots = nullptr;  // [0] stays unused so a zero handle is null
  std::uint32_t size = 0, capacity = 0;
  std::uint32_t* freeList = nullptr;
  std::uint32_t freeCount = 0, freeCapacity = 0;
};
extern constinit Table table;
}  // namespace handle_slots

// Resolves a handle; null when the target was destroyed.
inline Trackable* resolveHandle(Handle h) {
  const handle_slots::Table& t = handle_slots::table;
  if (h.isNull() || h.index >= t.size) return nullptr;
  const handle_slots::Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}

// Weak reference to an object or component of type T.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Trackable*>(target)->handle() : Handle{}) {}
  T* get() const { return static_cast<T*>(resolveHandle(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

 private:
  Handle handle_;
};

}  // namespace eng
