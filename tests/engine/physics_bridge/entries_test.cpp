// Trigger and collision entries reach both objects' components, once per
// beginning of contact, within the layer matrix, and never from bodies that are
// gone or switched off.
#include "bridge_fixture.h"

namespace eng::test {
namespace {

// Checks which contacts are reported to components and how often, by moving objects into one
// another and comparing the names their logs collected. Physics steps find the contacts, and hooks
// on both objects hear of them: onTriggerEnter when a trigger is involved, onCollisionEnter for
// solid pairs. Lists are compared whole, so a repeated or foreign entry fails as surely as a
// missing one. Later tests destroy or switch off objects and components, between steps or from
// inside a hook. Movers start outside and a run() first gives them bodies, so the overlap that
// follows is a new contact.
enum class MoverKind { Kinematic, Character };

struct MoverCase {
  const char* name;
  MoverKind kind;
};

class TriggerTest : public BridgeTest, public ::testing::WithParamInterface<MoverCase> {
 protected:
  Object& mover(glm::vec3 at) {
    Object& o = GetParam().kind == MoverKind::Kinematic ? kinematicBox("Mover", at)
                                                        : character("Mover", at.x, at.z);
    // character() takes only x and z and puts the object at y = 0.9, so the position is set again
    // to honour the whole vector for both kinds.
    o.transform().setPosition(at);
    return o;
  }
};

TEST_P(TriggerTest, EnterOnceThenAgainAfterLeaving) {
  Object& zone = box("Zone", {0, 1, 0}, {1, 2, 1});
  zone.get<Collider>()->setTrigger(true);
  ContactLog& zoneLog = zone.add<ContactLog>();
  Object& m = mover({-4, 0.9f, 0});
  ContactLog& moverLog = m.add<ContactLog>();

  run(10);
  EXPECT_TRUE(zoneLog.triggers.empty());
  // Walk in over a few steps and stay inside.
  for (int i = 0; i < 40; ++i) {
    // Covers 0.2 m per frame and clamps at 0: the mover arrives at i = 20 and stays in the zone
    // for the remaining frames, which must not add entries.
    m.transform().setPosition({std::min(0.0f, -4.0f + 0.2f * i), 0.9f, 0});
    world.step(kFrame);
  }
  ASSERT_EQ(zoneLog.triggers, std::vector<std::string>{"Mover"});
  EXPECT_EQ(moverLog.triggers, std::vector<std::string>{"Zone"});
  EXPECT_TRUE(zoneLog.collisions.empty()) << "a trigger reports triggers only";

  // Leaving is silent, as the unchanged size shows, but it ends the contact, so the next move in
  // counts as a new one.
  m.transform().setPosition({-4, 0.9f, 0});
  run(10);
  EXPECT_EQ(zoneLog.triggers.size(), 1u);
  m.transform().setPosition({0, 0.9f, 0});
  run(10);
  EXPECT_EQ(zoneLog.triggers.size(), 2u) << "re-entering reports again";
  EXPECT_EQ(moverLog.triggers.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerTest,
                         ::testing::Values(MoverCase{"kinematic", MoverKind::Kinematic},
                                           MoverCase{"character", MoverKind::Character}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
  const char* name;
  std::uint32_t keyLayer;
  bool blocks;  // the key's layer stops the character
};

class CharacterCollisionTest : public BridgeTest, public ::testing::WithParamInterface<KeyCase> {};

// The key fills x from 1.5 to 2.5. Thirty moves of 0.1 m take the player from 0 to 3, past the
// key's centre, unless a blocking key stops it at 1.5 - 0.3 = 1.2. Either way the contact is due
// once, however long the pushing goes on.
TEST_P(CharacterCollisionTest, CharacterAndStaticKeyBothHearTheCollisionOnce) {
  const KeyCase& c = GetParam();
  floor();
  Object& key = box("Key1", {2, 0.5f, 0}, glm::vec3(1.0f), c.keyLayer);
  key.setTag("Key");
  ContactLog& keyLog = key.add<ContactLog>();
  Object& player = character("Player", 0, 0);
  ContactLog& playerLog = player.add<ContactLog>();

  run(5);
  EXPECT_TRUE(keyLog.collisions.empty());
  for (int i = 0; i < 30; ++i) {
    player.transform().translate({0.1f, 0, 0});  // keeps pushing towards and into the key
    world.step(kFrame);
  }
  ASSERT_EQ(keyLog.collisions, std::vector<std::string>{"Player"});
  // The player also stands on the floor, so this exact list requires that the floor adds no entry.
  EXPECT_EQ(playerLog.collisionTags, std::vector<std::string>{"Key"});
  const float x = player.transform().position().x;
  if (c.blocks) {
    EXPECT_LT(x, 1.5f - 0.3f + 1e-3f) << "stopped at the key's near face";
  } else {
    EXPECT_GT(x, 2.0f) << "walked into it";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, CharacterCollisionTest,
                         ::testing::Values(KeyCase{"walk_through", PhysicsLayers::kDefault, false},
                                           KeyCase{"blocking", PhysicsLayers::kObstacle, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each walks 30 * 0.06 = 1.8 m, which leaves the centres 0.4 m apart, less than the two capsule
// radii of 0.3 m together.
TEST_F(BridgeTest, TwoCharactersWalkingIntoEachOtherHearItOnceEach) {
  Object& a = character("A", -2, 0);
  Object& b = character("B", 2, 0);
  ContactLog& aLog = a.add<ContactLog>();
  ContactLog& bLog = b.add<ContactLog>();
  run(2);
  for (int i = 0; i < 30; ++i) {
    a.transform().translate({0.06f, 0, 0});
    b.transform().translate({-0.06f, 0, 0});
    world.step(kFrame);
  }
  EXPECT_EQ(aLog.collisions, std::vector<std::string>{"B"});
  EXPECT_EQ(bLog.collisions, std::vector<std::string>{"A"});
}

TEST_F(BridgeTest, CharacterHearsAProjectileHittingIt) {
  Object& player = character("Player", 0, 0);
  ContactLog& playerLog = player.add<ContactLog>();
  Object& shot = world.createObject("Shot");
  shot.setLayer(static_cast<int>(testlayers::kBullets));
  shot.transform().setPosition({-3, 1, 0});
  shot.add<Collider>().setSphere(0.1f);
  RigidBody& rb = shot.add<RigidBody>();
  rb.setUseGravity(false);
  // The sphere touches the capsule when its centre is at -0.3 - 0.1 = -0.4, after 2.6 m or 0.26 s,
  // well within the half second run below. Without gravity it keeps its height of 1 m, inside the
  // capsule's span of 0 to 1.8.
  rb.setVelocity({10, 0, 0});
  ContactLog& shotLog = shot.add<ContactLog>();
  run(30);
  EXPECT_EQ(playerLog.collisions, std::vector<std::string>{"Shot"});
  EXPECT_EQ(shotLog.collisions, std::vector<std::string>{"Player"});
}

TEST_F(BridgeTest, SensorUnderACharacterFollowsItAndIgnoresItsOwner) {
  floor();
  Object& coin = box("Coin", {3, 1, 0}, {1, 2, 1});
  ContactLog& coinLog = coin.add<ContactLog>();
  Object& player = character("Player", 0, 0);
  ContactLog& playerLog = player.add<ContactLog>();
  Object& sensor = world.createObject("Sensor", &player);
  Collider& sphere = sensor.add<Collider>();
  sphere.setSphere(0.5f, {0, 0.5f, 0});  // head height, clear of the floor
  sphere.setTrigger(true);
  ContactLog& sensorLog = sensor.add<ContactLog>();
  run(4);
  EXPECT_EQ(physics.physics().motionType(sphere.body()), MotionType::Kinematic);
  // Sensor and capsule overlap from the start, so only the exclusion of its own character keeps
  // both logs empty.
  EXPECT_TRUE(sensorLog.triggers.empty()) << "its own character is not reported";
  EXPECT_TRUE(playerLog.triggers.empty());

  // The coin's near face is at x = 2.5: the sensor reaches 2.1 + 0.5 = 2.6, the capsule only 2.1 +
  // 0.3 = 2.4.
  player.transform().setPosition({2.1f, 0.9f, 0});  // sensor reaches the coin, capsule does not
  run(4);
  EXPECT_EQ(sensorLog.triggers, std::vector<std::string>{"Coin"});
  EXPECT_EQ(coinLog.triggers, std::vector<std::string>{"Sensor"});
  EXPECT_TRUE(playerLog.collisions.empty()) << "the character itself has not reached the coin";
  EXPECT_NEAR(physics.physics().position(sphere.body()).x, 2.1f, 1e-4f);
}

struct MatrixCase {
  const char* name;
  std::uint32_t secondLayer;
  bool reported;
};

class LayerMatrixTest : public BridgeTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(LayerMatrixTest, OnlyPairsTheMatrixLetsTouchReport) {
  const MatrixCase& c = GetParam();
  physics.physics().setLayersCollide(testlayers::kBullets, testlayers::kBullets, false);
  // Makes a sphere in straight flight and returns its log. The reference to A's log is used after
  // B is created, so it relies on components keeping their address.
  auto shot = [&](const char* name, std::uint32_t layer, float x, float vx) -> ContactLog& {
    Object& o = world.createObject(name);
    o.setLayer(static_cast<int>(layer));
    o.transform().setPosition({x, 1, 0});
    o.add<Collider>().setSphere(0.2f);
    RigidBody& rb = o.add<RigidBody>();
    rb.setUseGravity(false);
    rb.setVelocity({vx, 0, 0});
    return o.add<ContactLog>();
  };
  // The spheres start 2 m apart and close at 10 m/s, so with radii of 0.2 they meet after about
  // 0.16 s.
  ContactLog& a = shot("A", testlayers::kBullets, -1, 5);
  ContactLog& b = shot("B", c.secondLayer, 1, -5);
  run(30);
  if (c.reported) {
    EXPECT_EQ(a.collisions, std::vector<std::string>{"B"});
    EXPECT_EQ(b.collisions, std::vector<std::string>{"A"});
  } else {
    EXPECT_TRUE(a.collisions.empty());
    EXPECT_TRUE(b.collisions.empty());
    EXPECT_GT(world.findObject("A")->transform().position().x, 1.5f) << "passed through";
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrixTest,
                         ::testing::Values(MatrixCase{"bullets_bullets", testlayers::kBullets,
                                                      false},
                                           MatrixCase{"bullets_enemy", testlayers::kEnemy, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Destroys whatever enters its trigger.
class Shredder : public Component {
 public:
  std::vector<std::string> eaten;
  // Copies the name before destroying, because other is not to be used afterwards. The hook runs
  // while the entries of a step are being delivered, so the object goes away in the middle of that
  // delivery.
  void onTriggerEnter(Object& other) override {
    eaten.push_back(other.name());
    world().destroy(other);
  }
};

TEST_F(BridgeTest, DestroyedObjectLosesItsBodyAtOnce) {
  Object& zone = box("Zone", {0, 0, 0}, glm::vec3(2.0f));
  zone.get<Collider>()->setTrigger(true);
  ContactLog& zoneLog = zone.add<ContactLog>();
  Object& m = kinematicBox("Mover", {-5, 0, 0});
  run(3);
  EXPECT_EQ(physics.physics().bodyCount(), 2u);

  // Moved inside and destroyed in the same frame: it never reaches the zone.
  m.transform().setPosition({0, 0, 0});
  world.destroy(m);
  run(2);
  EXPECT_TRUE(zoneLog.triggers.empty());
  EXPECT_EQ(physics.physics().bodyCount(), 1u);
  EXPECT_EQ(physics.colliderCount(), 1u);
  // kinematicBox puts the mover on the player layer and the zone is on the default one, so this
  // ray could only meet a leftover of the mover.
  EXPECT_EQ(physics.raycast({-5, 0, 0}, {5, 0, 0}, layerBit(testlayers::kPlayer)), nullptr);
  run(5);
  EXPECT_TRUE(zoneLog.triggers.empty());
}

// Only components are destroyed here. Without its collider the mover has no body to enter the zone
// with, while the crate keeps its collider and loses just its motion, so two bodies remain: the
// zone and a static crate.
TEST_F(BridgeTest, DestroyedComponentsTakeEffectAtTheNextStep) {
  Object& zone = box("Zone", {0, 0, 0}, glm::vec3(2.0f));
  zone.get<Collider>()->setTrigger(true);
  ContactLog& zoneLog = zone.add<ContactLog>();
  Object& m = kinematicBox("Mover", {-5, 0, 0});
  Object& crate = box("Crate", {5, 5, 0}, glm::vec3(1.0f));
  crate.add<RigidBody>();
  run(3);
  ASSERT_EQ(physics.physics().motionType(crate.get<Collider>()->body()), MotionType::Dynamic);

  m.transform().setPosition({0, 0, 0});
  world.destroy(*m.get<Collider>());
  world.destroy(*crate.get<RigidBody>());
  run(3);
  EXPECT_TRUE(zoneLog.triggers.empty());
  EXPECT_EQ(physics.physics().bodyCount(), 2u);
  EXPECT_EQ(physics.physics().motionType(crate.get<Collider>()->body()), MotionType::Static);
  EXPECT_NE(world.findObject("Mover"), nullptr) << "the object itself lives on";
}

TEST_F(BridgeTest, ObjectDestroyedByAnEarlierEntryOfTheStepIsSafe) {
  Object& zone = box("Zone", {0, 0, 0}, glm::vec3(2.0f));
  zone.get<Collider>()->setTrigger(true);
  Shredder& shredder = zone.add<Shredder>();
  std::vector<ContactLog*> logs;
  for (int i = 0; i < 3; ++i) {
    Object& m = kinematicBox("M" + std::to_string(i), {-5, 0, static_cast<float>(i) * 0.1f});
    logs.push_back(&m.add<ContactLog>());
  }
  run(2);
  for (const char* name : {"M0", "M1", "M2"}) {
    world.findObject(name)->transform().setPosition({0, 0, 0});
  }
  run(2);  // all three enter in one step; each is destroyed by its own entry
  // Order counts in this check: the entries of one step are expected in the order the movers were
  // created.
  EXPECT_EQ(shredder.eaten, (std::vector<std::string>{"M0", "M1", "M2"}));
  EXPECT_EQ(physics.physics().bodyCount(), 1u);
  EXPECT_EQ(world.findObject("M0"), nullptr);
  run(5);
  EXPECT_EQ(shredder.eaten.size(), 3u);
}

enum class SwitchOff { DeactivateObject, DisableCollider, DeactivateParent };

struct SwitchCase {
  const char* name;
  SwitchOff how;
};

class SwitchOffTest : public BridgeTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchOffTest, SwitchedOffColliderHasNoBodyUntilSwitchedOn) {
  Object& parent = world.createObject("Group");
  Object& zone = box("Zone", {0, 0, 0}, glm::vec3(2.0f));
  zone.setParent(&parent);
  zone.get<Collider>()->setTrigger(true);
  ContactLog& zoneLog = zone.add<ContactLog>();
  Object& m = kinematicBox("Mover", {-5, 0, 0});
  run(2);

  // Switches the zone in the way the case names, so the same sequence runs for each of them.
  auto set = [&](bool on) {
    switch (GetParam().how) {
      case SwitchOff::DeactivateObject:
        zone.setActive(on);
        break;
      case SwitchOff::DisableCollider:
        zone.get<Collider>()->setEnabled(on);
        break;
      case SwitchOff::DeactivateParent:
        parent.setActive(on);
        break;
    }
  };
  set(false);
  run(2);
  EXPECT_EQ(physics.physics().bodyCount(), 1u);
  // The zone is a trigger, which rays skip unless asked, so Include is needed for a null result to
  // prove that its body is gone.
  EXPECT_EQ(physics.raycast({0, 5, 0}, {0, -5, 0}, kAllLayers, nullptr, TriggerQuery::Include),
            nullptr);
  m.transform().setPosition({0, 0, 0});
  run(3);
  EXPECT_TRUE(zoneLog.triggers.empty());

  // The mover leaves before the zone comes back, so the entry checked at the end is a fresh one
  // and not an overlap that was already there.
  m.transform().setPosition({-5, 0, 0});
  run(2);
  set(true);
  // No step has run since the zone was switched on, yet the query must already find it.
  EXPECT_EQ(physics.raycast({0, 5, 0}, {0, -5, 0}, kAllLayers, nullptr, TriggerQuery::Include),
            &zone);
  m.transform().setPosition({0, 0, 0});
  run(2);
  EXPECT_EQ(zoneLog.triggers, std::vector<std::string>{"Mover"});
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchOffTest,
                         ::testing::Values(SwitchCase{"object", SwitchOff::DeactivateObject},
                                           SwitchCase{"collider", SwitchOff::DisableCollider},
                                           SwitchCase{"parent", SwitchOff::DeactivateParent}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, ColliderDisabledByAnEarlierEntryReportsNoMore) {
  // Two zones overlap the mover's landing spot; the first one's hook switches
  // the second zone's collider off, so the second never reports.
  class Disabler : public Component {
   public:
    // Must be set before the first entry arrives, since the hook dereferences it.
    Collider* target = nullptr;
    // Sits on the mover, so an entry from either zone would call it; the test depends on the entry
    // of First, created earlier, being delivered first.
    void onTriggerEnter(Object&) override { target->setEnabled(false); }
  };
  Object& first = box("First", {0, 0, 0}, glm::vec3(2.0f));
  first.get<Collider>()->setTrigger(true);
  Object& second = box("Second", {0, 0, 0}, glm::vec3(2.0f));
  second.get<Collider>()->setTrigger(true);
  ContactLog& secondLog = second.add<ContactLog>();
  Object& m = kinematicBox("Mover", {-5, 0, 0});
  m.add<Disabler>().target = second.get<Collider>();
  run(2);
  m.transform().setPosition({0, 0, 0});
  run(3);
  EXPECT_TRUE(secondLog.triggers.empty());
  // Shows that the hook did run, so the empty log is not just the result of no contact.
  EXPECT_FALSE(second.get<Collider>()->isActiveAndEnabled());
}

}  // namespace
}  // namespace eng::test
