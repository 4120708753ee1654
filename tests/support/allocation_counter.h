#pragma once
// Counts the allocations of a test or benchmark program. Linking the object library
// quietus_allocation_counter into a program replaces its global allocation functions
// (every form of operator new and delete) and Bullet's allocator hook with counting
// ones; they forward to malloc and free, so nothing else changes. Other programs keep
// the standard ones.
namespace alloc_count {

// Calls of operator new in any form (plain, array, aligned, nothrow) so far.
long heap();
// Blocks Bullet allocated through its own hook so far.
long physics();
// True once Bullet's hook is installed (before main, so before any physics world).
bool physicsCounting();

}  // namespace alloc_count
