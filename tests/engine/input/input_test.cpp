/*
 * Checks how key and pointer changes become held states and one-frame edges, and how held movement
 * keys reach the on-screen stick. Setters record a change at once, and its edge stays until
 * beginFrame() or the end of a world step clears it. movementKeyAxes() turns the held keys into a
 * vector, and driveStickFromKeys() applies it only when neither a finger nor a script has a better
 * claim to the stick.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/input/key_stick.h"
#include "engine/input/virtual_joystick.h"

namespace eng {
namespace {

TEST(InputKeys, EdgesLastUntilTheNextFrameBegins) {
  Input in;
  in.setKey(Key::Back, true);
  EXPECT_TRUE(in.down(Key::Back));
  EXPECT_TRUE(in.pressed(Key::Back));
  EXPECT_FALSE(in.released(Key::Back));
  // Comes before beginFrame(), so the edge from the first call is still set; the checks after the
  // new frame show that the repeat did not carry it over.
  in.setKey(Key::Back, true);  // auto-repeat: no new edge, still held
  in.beginFrame();
  EXPECT_TRUE(in.down(Key::Back));
  EXPECT_FALSE(in.pressed(Key::Back));
  in.setKey(Key::Back, false);
  EXPECT_TRUE(in.released(Key::Back));
  EXPECT_FALSE(in.down(Key::Back));
  in.beginFrame();
  EXPECT_FALSE(in.released(Key::Back));

  // A tap that goes down and up before one frame shows both edges in it.
  in.setKey(Key::Space, true);
  in.setKey(Key::Space, false);
  EXPECT_TRUE(in.pressed(Key::Space));
  EXPECT_TRUE(in.released(Key::Space));
  EXPECT_FALSE(in.down(Key::Space));
  EXPECT_FALSE(in.pressed(Key::Enter));  // keys are independent
}

// No beginFrame() call is needed here: stepping the world clears the edges of the Input it owns.
TEST(InputKeys, TheWorldClearsEdgesAtTheEndOfEachFrame) {
  World world;
  Input& in = world.system<Input>();
  in.setKey(Key::Back, true);
  in.setKey(Key::Back, false);
  EXPECT_TRUE(in.released(Key::Back));
  world.step(1.0f / 60);
  EXPECT_FALSE(in.released(Key::Back));  // one release, seen by one frame only
  EXPECT_FALSE(in.pressed(Key::Back));
}

TEST(InputKeys, ReleaseAllAndPointerEdges) {
  Input in;
  in.setKey(Key::W, true);
  in.setKey(Key::Left, true);
  in.beginFrame();
  // Releases held keys with a proper release edge, so code waiting for a key to come up still sees
  // it.
  in.releaseAllKeys();
  EXPECT_FALSE(in.down(Key::W));
  EXPECT_TRUE(in.released(Key::W));
  EXPECT_TRUE(in.released(Key::Left));
  EXPECT_FALSE(in.released(Key::D));  // was never down

  in.setPointerPosition({10, 20});
  in.setPointerButton(true);
  EXPECT_TRUE(in.pointerDown());
  EXPECT_TRUE(in.pointerPressed());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(10, 20));
  in.beginFrame();
  in.setPointerButton(false);
  EXPECT_TRUE(in.pointerReleased());
  EXPECT_FALSE(in.pointerPressed());
}

TEST(InputKeys, NamesRoundTripAndUnknownNamesAreRefused) {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    // The cast relies on the key values running from 0 to kKeyCount - 1 without gaps.
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  EXPECT_EQ(keyFromName("BACK"), Key::Back);
  // A second name for the same key, so going from name to key and back need not return the name
  // that was put in.
  EXPECT_EQ(keyFromName("Escape"), Key::Back);
  EXPECT_EQ(keyFromName("q"), std::nullopt);
  EXPECT_EQ(keyFromName(""), std::nullopt);
}

TEST(KeyStick, MovementKeysGiveAxesAndOppositeKeysCancel) {
  struct Case {
    std::vector<Key> held;
    glm::vec2 axes;
  };
  // Up is positive y. The diagonal stays at {1, 1} here; shortening it to length 1 is left to the
  // stick.
  const Case cases[] = {
      {{}, {0, 0}},
      {{Key::W}, {0, 1}},
      {{Key::Up}, {0, 1}},
      {{Key::S}, {0, -1}},
      {{Key::A}, {-1, 0}},
      {{Key::Right}, {1, 0}},
      {{Key::W, Key::D}, {1, 1}},
      {{Key::A, Key::D}, {0, 0}},
      {{Key::W, Key::Up}, {0, 1}},  // a key and its arrow count once
  };
  for (const Case& c : cases) {
    Input in;
    for (Key k : c.held) in.setKey(k, true);
    EXPECT_EQ(movementKeyAxes(in), c.axes);
  }
}

TEST(KeyStick, KeysDriveTheStickWithoutFightingFingersOrScripts) {
  World world;
  VirtualJoystick& stick = world.createObject("Operating").add<VirtualJoystick>();
  Input in;

  in.setKey(Key::W, true);
  in.setKey(Key::D, true);
  driveStickFromKeys(in, stick);
  EXPECT_TRUE(stick.pressed());
  EXPECT_EQ(stick.source(), VirtualJoystick::Source::Keys);
  // The keys give (1, 1) with length 1.414, which is scaled to about (0.707, 0.707).
  EXPECT_NEAR(stick.distance(), 1.0f, 1e-5f);  // the diagonal is clamped to length 1
  EXPECT_NEAR(stick.angleDegrees(), 45.0f, 1e-3f);

  in.releaseAllKeys();
  // With no key held, the stick is released because the keys were its source; the script's stick
  // below has another source and is left alone.
  driveStickFromKeys(in, stick);
  EXPECT_FALSE(stick.pressed());

  // A script's stick stays when no key is held...
  stick.setAxes(0.5f, 0);
  driveStickFromKeys(in, stick);
  EXPECT_TRUE(stick.pressed());
  EXPECT_EQ(stick.horizontal(), 0.5f);

  // ...and a finger outranks the keys.
  ASSERT_TRUE(stick.pointerDown({540, 500}));
  in.setKey(Key::S, true);
  driveStickFromKeys(in, stick);
  EXPECT_EQ(stick.source(), VirtualJoystick::Source::Pointer);
  // S would have given -1; 0 shows that the finger's centred position was kept.
  EXPECT_EQ(stick.vertical(), 0.0f);
}

}  // namespace
}  // namespace eng
