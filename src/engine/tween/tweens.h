#pragma once
// Tweens: the World system that runs every tween, once per frame after the timed
// sequences (see world.h).
//
// Timing. A tween runs on the game time of its World (time().deltaTime), so a time
// scale of 0 freezes it; an unscaled tween reads unscaledDeltaTime instead. A tween
// counts its time from the moment it was created: made at game time T with delay d
// and duration D, it starts (onStart) in the first step at or after T + d and ends
// (final value, onUpdate, onComplete) in the first step at or after T + d + D.
// Duration 0 ends in the first step after creation. Tweens are stepped in creation
// order, so of two tweens on one value the newer one writes last.
//
// Steps. A tween made before this frame's tween step (in an onUpdate hook or a
// sequence) takes part in it; one made inside a tween callback starts in the next
// frame's step. Killing, pausing or making tweens inside any callback is safe.
//
// Targets. Each tween belongs to an object or component. When that is destroyed the
// tween ends silently: no callback runs and nothing is written again. A destroyed
// target counts as gone from the moment destruction is requested.
//
// Sequences. When a tween that a sequence awaits (waitFor, wait_tween.h) ends during
// the tween step, the World's sequences get a second pass in the same frame, so the
// sequence continues in the frame the tween ended. That pass resumes only sequences
// whose wait is over by then: other `until` waits that tween callbacks satisfied
// continue in it too, a frame earlier than they would have.
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace eng {

class Object;
class Component;

// What a tween writes.
enum class TweenChannel : std::uint8_t {
  Position,       // world position of an object
  LocalPosition,  // position relative to the parent
  Rotation,       // world rotation, shortest turn
  LocalRotation,  // rotation relative to the parent, shortest turn
  Scale,          // local scale
  Value,          // anything else, through a getter and a setter
};

// The object or component a tween lives and dies with.
struct TweenTarget {
  enum class Kind : std::uint8_t { Object, Component };
  Handle handle;
  Kind kind = Kind::Object;

  static TweenTarget of(const Object& object);
  static TweenTarget of(const Component& component);
  // Still there and not being destroyed.
  bool alive() const;
  // The object itself, or the component's object; null when not alive.
  Object* object() const;
};

class Tweens : public WorldSystem {
 public:
  using Getter = std::function<glm::vec4()>;
  using Setter = std::function<void(const glm::vec4&)>;

  Phase phase() const override { return Phase::Frame; }
  void step(World& world, float dt) override;

  // ---- by id (every tween carrying the tag; a tween made by a callback of one of
  // them during the call is not affected)
  void pause(std::string_view id);
  void resume(std::string_view id);
  // Ends them; with `complete`, each first jumps to its end value and runs onUpdate and
  // onComplete (see Tween::kill).
  void kill(std::string_view id, bool complete = false);
  // True while a tween with the tag is not finished; paused tweens count.
  bool isTweening(std::string_view id) const;
  // Ends every tween, without callbacks.
  void killAll();
  // Tweens not yet finished.
  std::size_t activeCount() const;

  // Curve of tweens that name none.
  Ease defaultEase = Ease::OutQuad;

  // ---- making tweens (the typed factories in transform_tweens.h and value_tweens.h
  // are the friendly way in)
  // A tween of `channel` on `target` to `to` over `seconds` (negative counts as 0).
  // Value tweens need `get` (reads the start) and `set`; other channels ignore them.
  // A target that is not alive gives a null tween.
  TweenId create(const World& world, TweenChannel channel, TweenTarget target, const glm::vec4& to,
                 float seconds, Getter get = {}, Setter set = {});

 private:
  friend class Tween;
  friend class WaitTween;

  enum class State : std::uint8_t { Waiting, Running, Done };

  struct Record {
    std::uint32_t generation = 1;
    State state = State::Done;
    TweenChannel channel = TweenChannel::Value;
    TweenTarget target;
    bool paused = false;
    bool relative = false;
    bool fromSet = false;
    bool unscaled = false;
    bool firstStep = true;
    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultOvershoot;
    int loops = 1;
    LoopMode loopMode = LoopMode::Restart;
    float duration = 0.0f;
    float delay = 0.0f;
    double elapsed = 0.0;  // seconds counted since creation, delay included
    double createdAt = 0.0;
    double createdAtUnscaled = 0.0;
    glm::vec4 given{0.0f};  // the value the caller asked for
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    std::uint32_t waiters = 0;  // sequences suspended on it
    std::string id;
    Getter get;
    Setter set;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void(const glm::vec4&)> onUpdateValue;
    std::function<void()> onComplete;
  };

  Record* find(TweenId id);
  const Record* find(TweenId id) const;
  bool isLive(const Record& r) const { return r.state != State::Done && r.target.alive(); }
  template <class Fn>
  void eachWithId(std::string_view id, Fn&& fn);

  void advance(Record& r, Object& object, double seconds);
  bool begin(Record& r, Object& object);  // false when a callback ended the tween
  void applyAt(Record& r, Object& object, double active);
  void complete(Record& r);  // end value, onUpdate, onComplete
  void setFrom(Record& r, Object& object, const glm::vec4& value);
  void end(Record& r);  // finished, no callbacks

  glm::vec4 read(const Record& r, Object& object) const;
  void write(Record& r, Object& object, const glm::vec4& v);
  glm::vec4 interpolate(const Record& r, float eased) const;
  void callUpdate(Record& r, const glm::vec4& v);

  void addWaiter(TweenId id);
  void removeWaiter(TweenId id);

  std::deque<Record> slots_;  // a deque keeps records in place while callbacks add more
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;   // stepped this frame, creation order
  std::vector<std::uint32_t> pending_;  // made since the last step began
  bool waiterEnded_ = false;
};

}  // namespace eng
