#pragma once
// Runs the timed sequences and delayed calls of a World, in start order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace eng {

class Component;

class SequenceFramePool;

class SequenceScheduler {
 public:
  SequenceScheduler();
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Starts `seq` for `owner` and runs it up to its first await.
  std::uint64_t start(Component& owner, Sequence seq, double now, std::uint64_t frame);
  void stop(std::uint64_t id);
  void stopAllOf(const Component& owner);

  void invoke(Component& owner, const std::string& name, double at, std::uint64_t frame,
              std::function<void()> call);
  bool isInvoking(const Component& owner, const std::string& name) const;
  void cancelInvoke(const Component& owner, const std::string& name);

  // Resumes every sequence whose wait is over and runs due calls. Sequences whose owner
  // is no longer active and enabled are dropped; calls whose owner is gone are dropped.
  void tick(double now, std::uint64_t frame);

  std::size_t runningCount() const;
  // Recycled coroutine frames of this world's sequences (see sequence_frames.h).
  SequenceFramePool& frames() { return *frames_; }

 private:
  struct Running {
    std::uint64_t id;
    Ref<Component> owner;
    Sequence seq;
  };
  struct Call {
    Ref<Component> owner;
    std::string name;
    double at;
    std::uint64_t notBeforeFrame;
    std::function<void()> call;
    bool cancelled = false;
  };
  std::vector<Running> running_;
  std::vector<Call> calls_;
  std::uint64_t nextId_ = 1;
  SequenceFramePool* frames_;  // shared with the frames in use: released, not deleted
};

}  // namespace eng
