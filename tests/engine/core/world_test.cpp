/*
 * Drives a World one frame at a time and checks which component hooks ran, in what order, and what
 * lookups and handles answer between frames. Recorder and small components local to some tests
 * append to the global g_events as their hooks fire, and the tests compare that log with the
 * expected order. WorldTest empties the log for each test; SceneTest adds two registered scenes
 * and a provider that builds others by name. Objects passed to destroy and scenes passed to
 * loadScene change over during a later world.step, so several tests look both before and after it.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/quiet_log.h"

namespace {

using eng::Object;
using eng::World;

// One log for all the recording components, so entries from different objects fall into a single
// sequence and their relative order can be compared.
std::vector<std::string> g_events;

class Recorder : public eng::Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  int updates = 0;
  int fixedUpdates = 0;

 protected:
  void onCreate() override { g_events.push_back(tag_ + ".create"); }
  void onEnable() override { g_events.push_back(tag_ + ".enable"); }
  void onStart() override { g_events.push_back(tag_ + ".start"); }
  // Counted but not logged, since frames differ in how many fixed steps they run and the expected
  // lists would depend on it.
  void onFixedUpdate() override { ++fixedUpdates; }
  void onUpdate() override {
    ++updates;
    if (updates == 1) g_events.push_back(tag_ + ".update");
  }
  // Relies on onUpdate having run earlier in the same frame: in the first frame updates is already
  // 1 and this logs, in the second it is 2 and this stays silent.
  void onLateUpdate() override {
    if (updates == 1) g_events.push_back(tag_ + ".late");
  }
  void onDisable() override { g_events.push_back(tag_ + ".disable"); }
  void onDestroy() override { g_events.push_back(tag_ + ".destroy"); }

 private:
  std::string tag_;
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log outlives each test, so entries left by an earlier one, or written while its world
    // was torn down, would otherwise lead this test's list.
    g_events.clear();
    eng::Log::clear();
  }
  QuietLog quiet_;
  // Members follow declaration order, so the world is built after quiet_ and destroyed before it.
  World world{7};
  static constexpr float kFrame = 1.0f / 60.0f;
};

TEST_F(WorldTest, HooksRunInTheDocumentedOrder) {
  Object& o = world.createObject("a");
  o.add<Recorder>("a");
  world.step(kFrame);
  world.step(kFrame);
  world.destroy(o);
  // The second frame logged nothing, as the Recorder was past its first update, so the last entry
  // is still the one from the first frame.
  EXPECT_EQ(g_events.back(), "a.late") << "destruction waits for the end of the frame";
  world.step(kFrame);
  const std::vector<std::string> expected = {"a.create", "a.enable",  "a.start",  "a.update",
                                             "a.late",   "a.disable", "a.destroy"};
  EXPECT_EQ(g_events, expected);
}

TEST_F(WorldTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : eng::Component {
    bool done = false;
    void onUpdate() override {
      if (done) return;
      done = true;
      // Created in the middle of the update pass: onCreate and onEnable run inside add, while
      // onStart and the first update are left for the next step.
      world().createObject("late").add<Recorder>("late");
    }
  };
  world.createObject("s").add<Spawner>();
  world.step(kFrame);
  EXPECT_EQ(g_events, (std::vector<std::string>{"late.create", "late.enable"}));
  world.step(kFrame);
  // Two entries from the first step, then start, update and late from the second.
  EXPECT_EQ(g_events.size(), 5u);
  EXPECT_EQ(g_events[2], "late.start");
}

// Each pass walks only the components that override its hook, in creation order; a
// component destroyed at once by an earlier one's hook is not called, and one whose
// object is switched off and on again is called again.
TEST_F(WorldTest, UpdatePassesKeepCreationOrderThroughDestructionAndReactivation) {
  struct Named : eng::Component {
    std::string tag;
    Object* victim = nullptr;  // destroyed at once on the second update
    int updates = 0;
    void onUpdate() override {
      g_events.push_back(tag);
      // The tag is logged before this, so "a" still appears in the frame in which it destroys "c".
      if (++updates == 2 && victim) world().destroyImmediate(*victim);
    }
  };
  struct Idle : eng::Component {};  // overrides no per-frame hook
  std::vector<Object*> objects;
  for (const char* tag : {"a", "b", "c", "d"}) {
    Object& o = world.createObject(tag);
    // An Idle on each side of Named checks that components without the hook do not disturb the
    // order of those with it.
    o.add<Idle>();
    o.add<Named>().tag = tag;
    o.add<Idle>();
    objects.push_back(&o);
  }
  objects[0]->get<Named>()->victim = objects[2];
  world.step(kFrame);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a", "b", "c", "d"}));
  g_events.clear();
  world.step(kFrame);  // "a" destroys "c" before its turn
  EXPECT_EQ(g_events, (std::vector<std::string>{"a", "b", "d"}));
  g_events.clear();
  objects[1]->setActive(false);
  world.step(kFrame);
  objects[1]->setActive(true);
  world.createObject("e").add<Named>().tag = "e";
  world.step(kFrame);
  world.step(kFrame);
  // Three frames in a row: "b" is off in the first (a, d), then it is back in its old place and
  // "e" joins at the end for the other two (a, b, d, e twice).
  EXPECT_EQ(g_events, (std::vector<std::string>{"a", "d", "a", "b", "d", "e", "a", "b", "d", "e"}));
}

// Hidden components leave the passes and come back in their creation place: one shown by
// a later component's hook waits for the next pass, one shown by an earlier component's
// hook runs in the same pass; shown for the first time, each starts before its first
// update, and the first pass it joins keeps the order.
TEST_F(WorldTest, ComponentsShownDuringAPassKeepTheirCreationPlace) {
  struct Shower : eng::Component {
    std::string tag;
    std::vector<Object*> show;  // switched on during the update after `at` updates
    // No count matches -1, as updates starts at 0, so nothing is switched on until the test sets
    // this.
    int at = -1;
    int updates = 0;
    void onStart() override { g_events.push_back(tag + ".start"); }
    void onUpdate() override {
      g_events.push_back(tag);
      // Compares the count from before this update and then raises it, so the switch happens in
      // one update and not again.
      if (updates++ == at) {
        for (Object* o : show) o->setActive(true);
      }
    }
  };
  std::vector<Object*> objects;
  for (const char* tag : {"a", "b", "c", "d", "e"}) {
    Object& o = world.createObject(tag);
    o.add<Shower>().tag = tag;
    objects.push_back(&o);
  }
  objects[4]->setActive(false);  // "e" is hidden before it ever starts
  world.step(kFrame);
  // All the starts come before the first update instead of alternating with the updates.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.start", "b.start", "c.start", "d.start", "a",
                                                "b", "c", "d"}));
  objects[1]->setActive(false);
  objects[3]->setActive(false);
  world.step(kFrame);
  world.step(kFrame);  // the hidden ones have left the passes
  g_events.clear();
  Shower& c = *objects[2]->get<Shower>();
  c.show = {objects[1], objects[3], objects[4]};
  // "c" has updated in three frames by now, so at becomes 3 and its very next update does the
  // switching.
  c.at = c.updates;
  world.step(kFrame);
  // "b" comes before "c": its update waits; "d" comes after: it runs now; "e" has not
  // started, so it starts and updates in the next frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a", "c", "d"}));
  g_events.clear();
  world.step(kFrame);
  // "e" starts before even "a" updates, yet its own update comes last, in its creation place.
  EXPECT_EQ(g_events, (std::vector<std::string>{"e.start", "a", "b", "c", "d", "e"}));
}

TEST_F(WorldTest, FixedStepRunsAtFiftyHertzOnSixtyHertzFrames) {
  Recorder& r = world.createObject("a").add<Recorder>("a");
  for (int i = 0; i < 60; ++i) world.step(kFrame);
  EXPECT_EQ(r.updates, 60);
  // 60 frames of 1/60 s make one second, which holds 50 fixed steps of 0.02 s. A frame is shorter
  // than a step, so some frames run none.
  EXPECT_EQ(r.fixedUpdates, 50);
  EXPECT_NEAR(world.time().time, 1.0, 1e-5);
}

TEST_F(WorldTest, FrameTimeIsCappedAndScaled) {
  world.step(5.0f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, world.time().maxDeltaTime);
  world.time().timeScale = 0.0f;
  const double before = world.time().time;
  world.step(kFrame);
  // With a time scale of 0 the step adds exactly nothing, so the doubles are compared without a
  // tolerance.
  EXPECT_EQ(world.time().time, before);
}

TEST_F(WorldTest, WeakHandleReadsNullOnceDestructionTakesEffect) {
  Object& parent = world.createObject("p");
  Object& child = world.createObject("c", &parent);
  Recorder& rec = child.add<Recorder>("c");
  eng::Ref<Object> parentRef(&parent);
  eng::Ref<Object> childRef(&child);
  eng::Ref<Recorder> recRef(&rec);
  world.destroy(parent);
  EXPECT_TRUE(childRef) << "still there until the end of the frame";
  // The mark reaches the child within the destroy call on its parent, although the handle stays
  // valid until the step.
  EXPECT_TRUE(childRef->isDestroyed());
  world.step(kFrame);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(recRef);
  // A new object reusing the slot does not answer for the old handle.
  Object& fresh = world.createObject("fresh");
  EXPECT_FALSE(childRef);
  EXPECT_EQ(eng::Ref<Object>(&fresh).get(), &fresh);
}

TEST_F(WorldTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
  Object& parent = world.createObject("p");
  Object& child = world.createObject("c", &parent);
  child.add<Recorder>("c");
  // Drops the create and enable entries that add has just produced, leaving those of the switches
  // below.
  g_events.clear();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.disable"}));
  parent.setActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.disable", "c.enable"}));
}

// activeInHierarchy follows every switch of an ancestor and every change of parent, by
// the object or by its transform.
TEST_F(WorldTest, ActiveInHierarchyFollowsSwitchesAndParents) {
  Object& top = world.createObject("top");
  Object& mid = world.createObject("mid", &top);
  Object& leaf = world.createObject("leaf", &mid);
  Object& other = world.createObject("other");
  struct Case {
    const char* what;
    std::function<void()> change;
    // The activeInHierarchy expected of each object once change has run.
    bool mid, leaf;
  };
  // The cases build on each other: each starts from the state the one before left, so their order
  // matters. "leaf on" expects true, for example, because "top on" came earlier.
  const Case cases[] = {
      {"top off", [&] { top.setActive(false); }, false, false},
      {"leaf off under an inactive top", [&] { leaf.setActive(false); }, false, false},
      {"top on, leaf still off", [&] { top.setActive(true); }, true, false},
      {"leaf on", [&] { leaf.setActive(true); }, true, true},
      {"other off", [&] { other.setActive(false); }, true, true},
      {"mid under other by its transform", [&] { mid.transform().setParent(&other.transform()); },
       false, false},
      {"mid back under top by the object", [&] { mid.setParent(&top); }, true, true},
      {"mid under other, then other on",
       [&] {
         // Moving under the inactive "other" makes both objects inactive for a moment; switching
         // it on has to bring both back before the check.
         mid.setParent(&other);
         other.setActive(true);
       },
       true, true},
      {"other off again", [&] { other.setActive(false); }, false, false},
      {"mid out to the root by its transform", [&] { mid.transform().setParent(nullptr); }, true,
       true},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(mid.activeInHierarchy(), c.mid) << c.what;
    EXPECT_EQ(leaf.activeInHierarchy(), c.leaf) << c.what;
  }
}

TEST_F(WorldTest, ComponentOnInactiveObjectIsCreatedOnFirstActivation) {
  Object& o = world.createObject("o");
  o.setActive(false);
  // On an inactive object add holds back onCreate as well as onEnable; both then run inside
  // setActive(true), with no step in between.
  o.add<Recorder>("o");
  EXPECT_TRUE(g_events.empty());
  o.setActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"o.create", "o.enable"}));
}

TEST_F(WorldTest, FindSkipsInactiveAndDestroyedObjects) {
  Object& a = world.createObject("same");
  Object& b = world.createObject("same");
  EXPECT_EQ(world.findObject("same"), &a);
  a.setActive(false);
  EXPECT_EQ(world.findObject("same"), &b);
  world.destroy(b);
  // No step has run since destroy, so the lookup has to skip an object that is marked but not yet
  // removed.
  EXPECT_EQ(world.findObject("same"), nullptr);
}

// get<T> answers the first component of T (or of a type derived from it) that is not
// being destroyed, however often it was asked before a component came or went.
struct Base : eng::Component {};
struct Derived : Base {};
struct Other : eng::Component {};
// Each N gives a separate component type, a short way to have more types to ask for.
template <int N>
struct Kind : eng::Component {};

TEST_F(WorldTest, ComponentLookupFollowsAddsAndDestroys) {
  Object& o = world.createObject("o");
  EXPECT_EQ(o.get<Base>(), nullptr);
  EXPECT_EQ(o.get<Base>(), nullptr) << "asked twice";
  Derived& first = o.add<Derived>();
  EXPECT_EQ(o.get<Base>(), &first) << "a miss is forgotten when a component comes";
  EXPECT_EQ(o.get<Derived>(), &first);
  EXPECT_EQ(o.get<Other>(), nullptr);
  Base& second = o.add<Base>();
  // Both components fit Base; the one added earlier wins, even though the later one is exactly a
  // Base.
  EXPECT_EQ(o.get<Base>(), &first);
  // More types asked than are remembered: each still answers right.
  Kind<1>& k1 = o.add<Kind<1>>();
  Kind<2>& k2 = o.add<Kind<2>>();
  // Six types are asked in turn, hits and misses mixed, so an answer displaced by later ones has
  // to be found again in the next round.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o.get<Kind<1>>(), &k1);
    EXPECT_EQ(o.get<Kind<2>>(), &k2);
    EXPECT_EQ(o.get<Kind<3>>(), nullptr);
    EXPECT_EQ(o.get<Other>(), nullptr);
    EXPECT_EQ(o.get<Derived>(), &first);
    EXPECT_EQ(o.get<Base>(), &first);
  }
  // Destroys a single component; its object lives on and answers with the next match at once,
  // before any step.
  world.destroy(first);
  EXPECT_EQ(o.get<Base>(), &second) << "a component being destroyed no longer answers";
  EXPECT_EQ(o.get<Derived>(), nullptr);
  world.step(kFrame);
  EXPECT_EQ(o.get<Base>(), &second);
  world.destroy(second);
  world.step(kFrame);
  EXPECT_EQ(o.get<Base>(), nullptr);
  EXPECT_EQ(o.get<Kind<2>>(), &k2);
}

TEST_F(WorldTest, FindByPathWalksNames) {
  Object& canvas = world.createObject("Canvas");
  Object& menu = world.createObject("Menu", &canvas);
  Object& start = world.createObject("Start", &menu);
  EXPECT_EQ(world.findByPath("Canvas/Menu/Start"), &start);
  EXPECT_EQ(world.findByPath("Canvas/Menu"), &menu);
  EXPECT_EQ(world.findByPath("Canvas/Nope"), nullptr);
  // path() is the reverse of findByPath: it joins the names from the root down to the object.
  EXPECT_EQ(start.path(), "Canvas/Menu/Start");
}

// ---------------------------------------------------------------- scenes

class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    world.registerScene(0, "Loading", [](World& w, eng::Scene&) {
      w.createObject("LoadingThing");
      return true;
    });
    world.registerScene(1, "Main", [](World& w, eng::Scene&) {
      w.createObject("MainThing");
      return true;
    });
    // Supplies a builder for a scene name; the scenes registered above load without an answer from
    // it.
    world.setSceneProvider([](const std::string& name) -> World::SceneBuilder {
      if (name == "Level_01") {
        return [](World& w, eng::Scene&) {
          w.createObject("Floor");
          return true;
        };
      }
      // Here the name is known but building fails, unlike the empty builder returned below for an
      // unknown name.
      if (name == "Broken") return [](World&, eng::Scene&) { return false; };
      return {};
    });
  }
};

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsSurvivors) {
  world.loadScene(0);
  world.step(kFrame);
  Object& keeper = world.createObject("Keeper");
  keeper.markSurviveSceneLoads();
  ASSERT_NE(world.findObject("LoadingThing"), nullptr);
  world.loadScene(1);
  world.step(kFrame);
  EXPECT_EQ(world.findObject("LoadingThing"), nullptr);
  EXPECT_NE(world.findObject("MainThing"), nullptr);
  EXPECT_NE(world.findObject("Keeper"), nullptr);
  // The surviving object does not keep its old scene in the list. ASSERT stops the test here if
  // the list is empty, before the index below.
  ASSERT_EQ(world.loadedScenes().size(), 1u);
  EXPECT_EQ(world.loadedScenes()[0]->name(), "Main");
}

TEST_F(SceneTest, AdditiveLoadAndAsyncUnloadFinishInALaterFrame) {
  world.loadScene("Main");
  world.step(kFrame);
  auto load = world.loadScene("Level_01", eng::LoadMode::Additive);
  EXPECT_FALSE(load->done);
  world.step(kFrame);
  EXPECT_TRUE(load->done);
  EXPECT_EQ(world.activeScene()->name(), "Main") << "additive loads keep the active scene";
  Object* floor = world.findObject("Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->scene()->name(), "Level_01");

  bool completed = false;
  auto unload = world.unloadSceneAsync("Level_01");
  // Can be set after the request because unloading does not finish inside the call; it takes two
  // steps.
  unload->completed = [&] { completed = true; };
  EXPECT_NE(world.findObject("Floor"), nullptr) << "the requesting frame still sees the stage";
  world.step(kFrame);
  EXPECT_NE(world.findObject("Floor"), nullptr) << "not finished in the next frame's start";
  world.step(kFrame);
  EXPECT_TRUE(unload->done);
  EXPECT_TRUE(completed);
  EXPECT_EQ(world.findObject("Floor"), nullptr);
  EXPECT_EQ(world.findScene("Level_01"), nullptr);
}

TEST_F(SceneTest, UnknownOrFailingScenesLoadNothingAndSayWhy) {
  world.loadScene("Main");
  world.step(kFrame);
  struct Case {
    std::string name;
  };
  for (const Case& c : {Case{"../etc/passwd"}, Case{"Nope"}, Case{"Broken"}}) {
    // Cleared for each case, so the count below is the one error that this load reported.
    eng::Log::clear();
    auto op = world.loadScene(c.name, eng::LoadMode::Additive);
    world.step(kFrame);
    EXPECT_TRUE(op->failed) << c.name;
    EXPECT_EQ(world.findScene(c.name), nullptr) << c.name;
    EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Error), 1u) << c.name;
  }
  auto op = world.loadScene(42);
  // An unregistered index has failed by the time the call returns; no step is needed.
  EXPECT_TRUE(op->failed);
}

}  // namespace
