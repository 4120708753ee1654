#include "engine/core/sequence_frames.h"

#include <new>

namespace eng {
namespace {

// Put before every frame: where it goes back to. Its size keeps the frame at the
// alignment operator new gives.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) FrameHeader {
  SequenceFramePool* pool;  // null: the heap's
};

// Frame sizes are rounded up to this, so near sizes share a bucket.
constexpr std::size_t kGrain = 32;

std::size_t blockSizeOf(std::size_t frameSize) {
  const std::size_t total = frameSize + sizeof(FrameHeader);
  return (total + kGrain - 1) / kGrain * kGrain;
}

}  // namespace

SequenceFramePool* SequenceFramePool::create() {
  auto* pool = new SequenceFramePool();
  pool->buckets_.reserve(kMaxSizes);
  return pool;
}

void SequenceFramePool::release() {
  open_ = false;
  freeSpares();
  drop();
}

void SequenceFramePool::drop() {
  if (--users_ == 0) delete this;
}

void SequenceFramePool::freeSpares() {
  for (Bucket& b : buckets_) {
    while (Spare* s = b.spares) {
      b.spares = s->next;
      ::operator delete(static_cast<void*>(s));
    }
    b.count = 0;
  }
  spareBytes_ = 0;
}

std::size_t SequenceFramePool::spareCount() const {
  std::size_t n = 0;
  for (const Bucket& b : buckets_) n += b.count;
  return n;
}

void* SequenceFramePool::allocate(SequenceFramePool* pool, std::size_t size) {
  const std::size_t blockSize = blockSizeOf(size);
  void* block = nullptr;
  if (pool) {
    for (Bucket& b : pool->buckets_) {
      if (b.blockSize != blockSize || !b.spares) continue;
      Spare* s = b.spares;
      b.spares = s->next;
      --b.count;
      pool->spareBytes_ -= blockSize;
      ++pool->reused_;
      block = s;
      break;
    }
    ++pool->users_;
  }
  if (!block) block = ::operator new(blockSize);
  auto* header = ::new (block) FrameHeader{pool};
  return header + 1;
}

void SequenceFramePool::deallocate(void* frame, std::size_t size) noexcept {
  FrameHeader* header = static_cast<FrameHeader*>(frame) - 1;
  SequenceFramePool* pool = header->pool;
  void* block = header;
  if (!pool) {
    ::operator delete(block);
    return;
  }
  const std::size_t blockSize = blockSizeOf(size);
  bool kept = false;
  if (pool->open_ && pool->spareBytes_ + blockSize <= kMaxSpareBytes) {
    Bucket* bucket = nullptr;
    for (Bucket& b : pool->buckets_) {
      if (b.blockSize == blockSize) bucket = &b;
    }
    // Buckets were reserved up front: a new size never allocates here (and past
    // kMaxSizes sizes, frames of the newer ones simply go back to the heap).
    if (!bucket && pool->buckets_.size() < kMaxSizes) {
      bucket = &pool->buckets_.emplace_back(Bucket{blockSize});
    }
    if (bucket) {
      bucket->spares = ::new (block) Spare{bucket->spares};
      ++bucket->count;
      pool->spareBytes_ += blockSize;
      kept = true;
    }
  }
  if (!kept) ::operator delete(block);
  pool->drop();
}

}  // namespace eng
