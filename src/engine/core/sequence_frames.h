#pragma once
// SequenceFramePool: keeps the memory of finished sequences' coroutine frames for the
// next sequence of the same frame size, so a weapon that starts a sequence per attack
// allocates nothing once it has fired a few times.
//
// Each World's scheduler holds one; a sequence's frame comes from the pool of the world
// current when its coroutine is called (see Sequence::promise_type). A frame records
// where it came from, so it can end anywhere, even after its world is gone: a pool
// lives on, emptied, until its last frame in use has returned.
//
// Only the coroutine machinery touches the memory: every frame is built fresh by its
// coroutine (parameters copied, promise and locals constructed), so nothing of an earlier
// sequence is ever seen by a later one. Main thread only, like every sequence.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class SequenceFramePool {
 public:
  // Spare frames kept, in bytes, beyond which finished frames go back to the heap.
  static constexpr std::size_t kMaxSpareBytes = std::size_t{1} << 20;
  // Distinct frame sizes pooled (a game has a few dozen sequence coroutines at most).
  static constexpr std::size_t kMaxSizes = 32;

  // A new pool, owned by the caller until release().
  static SequenceFramePool* create();
  // The owner lets go: spare frames are freed now, and the pool itself once the frames
  // still in use have ended.
  void release();

  // Memory for a coroutine frame of `size` bytes, from `pool` or (null) the heap.
  static void* allocate(SequenceFramePool* pool, std::size_t size);
  // Takes back a frame of `size` bytes that allocate() gave.
  static void deallocate(void* frame, std::size_t size) noexcept;

  // Finished frames waiting for a sequence of their size.
  std::size_t spareCount() const;
  // Frames handed out again instead of being allocated, since the pool was made.
  std::uint64_t reuseCount() const { return reused_; }

 private:
  struct Spare {
    Spare* next;
  };
  struct Bucket {
    std::size_t blockSize;  // bytes, header included
    Spare* spares = nullptr;
    std::size_t count = 0;
  };
  SequenceFramePool() = default;
  ~SequenceFramePool() = default;
  void drop();  // one user fewer; the last one deletes the pool
  void freeSpares();

  std::vector<Bucket> buckets_;  // one per frame size seen: a linear search over a few
  std::size_t spareBytes_ = 0;
  std::uint64_t reused_ = 0;
  std::size_t users_ = 1;  // the owner, then one per frame in use
  bool open_ = true;       // the owner still holds it: finished frames are kept
};

}  // namespace eng
