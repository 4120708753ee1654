#include "support/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free; GCC cannot see that and warns where it
// inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> g_heap{0};
// Bullet allocates through its own hooks, not operator new: counted apart.
std::atomic<long> g_physics{0};

void* counted(std::size_t size) noexcept {
  g_heap.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

void* countedOrThrow(std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}

void* countedAligned(std::size_t size, std::align_val_t alignment) noexcept {
  g_heap.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(alignment);
  return std::aligned_alloc(a, ((size ? size : 1) + a - 1) / a * a);
}

void* countedAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  if (void* p = countedAligned(size, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedOrThrow(size); }
void* operator new[](std::size_t size) { return countedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
// Over-aligned types take these forms, which the standard library does not route
// through the ones above: counted too.
void* operator new(std::size_t size, std::align_val_t a) { return countedAlignedOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) {
  return countedAlignedOrThrow(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return countedAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return countedAligned(size, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// Bullet's allocator hook (LinearMath/btAlignedAllocator.h), declared here so the
// counter needs no Bullet include path.
using btAllocFunc = void*(std::size_t size);
using btFreeFunc = void(void* memblock);
void btAlignedAllocSetCustom(btAllocFunc* allocFunc, btFreeFunc* freeFunc);

namespace {

void* countedPhysics(std::size_t size) {
  g_physics.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}

// Installed before main, so before any world exists: every Bullet block goes through it.
const bool g_physicsCounting = [] {
  btAlignedAllocSetCustom(countedPhysics, std::free);
  return true;
}();

}  // namespace

namespace alloc_count {

long heap() { return g_heap.load(std::memory_order_relaxed); }
long physics() { return g_physics.load(std::memory_order_relaxed); }
bool physicsCounting() { return g_physicsCounting; }

}  // namespace alloc_count
