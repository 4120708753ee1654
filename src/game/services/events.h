#pragma once
// The run's event channel: one part of the game says what happened, and every part that
// asked hears it, without either naming the other. One channel per run, in the run state
// (Events::Current()); the screen manager's ten notifications (UImanager) stay as they
// are, this carries everything else that crosses folders.
//
// - An event is a plain struct: the cross-folder ones are declared below; a folder may
//   declare its own for the folders that already include it (economy's lottery draws,
//   for the player).
// - on<E>(owner, fn) subscribes a component: the subscription ends with its owner (when
//   the component or its object is destroyed or marked for destruction, it is skipped
//   and then dropped); there is nothing to remove by hand.
// - emit(e) calls E's subscribers at once, in the order they subscribed, over the list
//   as it stood when the emit began: a subscriber added meanwhile hears the next emit.
//   It answers how many were called, for an emitter that has its own way when nobody
//   listens (a boss outside any stage).
//
// The events and when each is emitted, in the order a stage's play meets them:
//   LotteryOpened   the HUD's lottery opens for a draw (GameUiControl, on entering play
//                   with a draw due);
//   LotteryClosed   the lottery hands the screen back (LotteryManager: after the draw's
//                   prize is given, on a skip, or when the lottery cannot run);
//   GuardDied       a guard's first death, after its fall, blood and vanish are staged
//                   (EnemyControl::Death), once per guard;
//   BossDefeated    the boss's fatal hit, after it can no longer be seen and before it
//                   is switched off (BossControl::Death): the stage that holds it
//                   finishes as its exit lift would; heard by nobody, the boss opens the
//                   chest screen itself;
//   StageFinished   the wipe has closed over a finished stage (the exit lift's ride, or
//                   a store stage's lottery closed): the level manager finishes the
//                   stage behind it, before the wipe opens again.
#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

struct LotteryOpened {};
struct LotteryClosed {};
struct GuardDied {
  eng::Object* guard = nullptr;  // the guard's object (alive during the emit)
  glm::vec3 position{0.0f};      // where it fell, in world metres
};
struct BossDefeated {
  eng::Object* boss = nullptr;  // the boss's object (alive during the emit)
};
struct StageFinished {};

class Events {
 public:
  // The channel of the current world's run.
  static Events& Current();

  // Subscribes `owner` to E until it is destroyed.
  template <class E>
  void on(eng::Component& owner, std::function<void(const E&)> fn) {
    topic<E>().entries.push_back(Entry<E>{owner.handle(), std::move(fn)});
  }

  // Calls E's live subscribers in subscription order; answers how many were called.
  template <class E>
  std::size_t emit(const E& event) {
    Topic<E>& t = topic<E>();
    t.entries.erase(std::remove_if(t.entries.begin(), t.entries.end(),
                                   [](const Entry<E>& e) { return !live(e.owner); }),
                    t.entries.end());
    const std::vector<Entry<E>> snapshot = t.entries;
    std::size_t called = 0;
    for (const Entry<E>& e : snapshot) {
      if (!live(e.owner) || !e.fn) continue;
      e.fn(event);
      ++called;
    }
    return called;
  }

  // E's live subscribers (for tests).
  template <class E>
  std::size_t subscribers() {
    std::size_t n = 0;
    for (const Entry<E>& e : topic<E>().entries) n += live(e.owner) ? 1 : 0;
    return n;
  }

 private:
  template <class E>
  struct Entry {
    eng::Handle owner;
    std::function<void(const E&)> fn;
  };
  struct TopicBase {
    virtual ~TopicBase() = default;
  };
  template <class E>
  struct Topic : TopicBase {
    std::vector<Entry<E>> entries;
  };
  template <class E>
  static constexpr char kKey = 0;

  static bool live(eng::Handle owner) {
    auto* c = static_cast<eng::Component*>(eng::resolveHandle(owner));
    return c && !c->isDestroyed() && !c->object().isDestroyed();
  }

  template <class E>
  Topic<E>& topic() {
    const void* key = &kKey<E>;
    for (auto& [k, t] : topics_) {
      if (k == key) return static_cast<Topic<E>&>(*t);
    }
    auto made = std::make_unique<Topic<E>>();
    Topic<E>& ref = *made;
    topics_.emplace_back(key, std::move(made));
    return ref;
  }

  // Few event types: a linear search.
  std::vector<std::pair<const void*, std::unique_ptr<TopicBase>>> topics_;
};
