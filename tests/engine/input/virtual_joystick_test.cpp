/*
 * Tests the on-screen stick from the raw press to the axes it reports. A press inside the play
 * area moves the base under the finger, and drags then set the knob's displacement, divided by the
 * radius and limited to length 1. Scripts can set the axes directly, and the stick remembers which
 * source holds it, since lifting a finger ends only a finger's hold. Letting go, by whatever
 * route, brings base and knob back to the home position.
 */
#include "engine/input/virtual_joystick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace eng {
namespace {

class Joystick : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so `stick` is already bound. It needs
  // `world` to exist first, which the order of declaration below ensures.
  Joystick() {
    stick.radius = 100;
    stick.homePosition = {540, 300};
    stick.playArea = Rect{{0, 0}, {1080, 1200}};
  }
  World world;
  VirtualJoystick& stick = world.createObject("Operating").add<VirtualJoystick>();
};

TEST_F(Joystick, DragIsClampedToTheRadius) {
  // The press puts the base at (500, 500), so each case below is measured from there.
  ASSERT_TRUE(stick.pointerDown({500, 500}));
  struct Case {
    glm::vec2 finger;
    glm::vec2 axes;
    float distance;
    float angle;
  };
  // The last case: (530, 460) is (30, -40) from the base. Divided by the radius of 100 that is
  // (0.3, -0.4), with length 0.5 and an angle of about -53.13 degrees. (200, 200) is 300 away on
  // both axes and is shortened to length 1 with its direction kept.
  const Case cases[] = {
      {{500, 500}, {0, 0}, 0, 0},
      {{550, 500}, {0.5f, 0}, 0.5f, 0},
      {{500, 600}, {0, 1}, 1, 90},
      {{500, 900}, {0, 1}, 1, 90},                    // beyond the radius: knob stops at it
      {{400, 500}, {-1, 0}, 1, 180},                  // straight left is +180, never -180
      {{200, 200}, {-0.70711f, -0.70711f}, 1, -135},  // far diagonal, clamped to length 1
      {{530, 460}, {0.3f, -0.4f}, 0.5f, -53.1301f},
  };
  for (const Case& c : cases) {
    stick.pointerDrag(c.finger);
    EXPECT_NEAR(stick.horizontal(), c.axes.x, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(stick.vertical(), c.axes.y, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(stick.distance(), c.distance, 1e-4f);
    EXPECT_NEAR(stick.angleDegrees(), c.angle, 1e-3f);
    EXPECT_LE(glm::length(stick.knobPosition() - stick.basePosition()), 100.0f + 1e-3f);
  }
  // direction() is the unit vector of the displacement.
  EXPECT_NEAR(glm::length(stick.direction()), 1.0f, 1e-5f);
  // Left over from the last case: (30, -40) has length 50, so x is 30 / 50 = 0.6, independent of
  // the radius.
  EXPECT_NEAR(stick.direction().x, 0.6f, 1e-4f);
}

TEST_F(Joystick, SetAxesClampsEachAxisAndTheVector) {
  struct Case {
    float x, y;
    glm::vec2 axes;
  };
  // Each axis is limited to -1..1 first, then the vector to length 1: (3, -3) becomes (1, -1) and
  // then (0.707, -0.707). An axis that is not finite counts as 0, so infinity does not turn into
  // full deflection.
  const Case cases[] = {
      {0.3f, -0.2f, {0.3f, -0.2f}},
      {5, 0, {1, 0}},
      {0, -7, {0, -1}},
      {1, 1, {0.70711f, 0.70711f}},
      {3, -3, {0.70711f, -0.70711f}},
      {NAN, 0.5f, {0, 0.5f}},
      {INFINITY, -INFINITY, {0, 0}},
  };
  for (const Case& c : cases) {
    stick.setAxes(c.x, c.y);
    EXPECT_TRUE(stick.pressed());
    EXPECT_EQ(stick.source(), VirtualJoystick::Source::Script);
    EXPECT_NEAR(stick.horizontal(), c.axes.x, 1e-4f) << c.x << "," << c.y;
    EXPECT_NEAR(stick.vertical(), c.axes.y, 1e-4f) << c.x << "," << c.y;
    // Compared without a tolerance: rounding in the shortening must not push the length above 1.
    EXPECT_LE(stick.distance(), 1.0f);
  }
  stick.setAxes(0, 0);  // held at the centre: pressed with no direction
  EXPECT_TRUE(stick.pressed());
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  EXPECT_EQ(stick.angleDegrees(), 0.0f);
}

TEST_F(Joystick, PressReplacesTheBaseOnlyInsideThePlayArea) {
  EXPECT_EQ(stick.basePosition(), glm::vec2(540, 300));
  // A refused press returns false and leaves the stick unpressed, so the caller can tell that the
  // pointer was not taken.
  EXPECT_FALSE(stick.pointerDown({540, 1500}));  // above the play area
  EXPECT_FALSE(stick.pressed());
  EXPECT_FALSE(stick.pointerDown({NAN, 10}));
  stick.object().setActive(false);  // a hidden stick (menus) leaves the pointer alone
  EXPECT_FALSE(stick.pointerDown({540, 300}));
  stick.object().setActive(true);
  CanvasGroup& hud = stick.object().add<CanvasGroup>();  // so does one on a hidden screen
  // The object is still active here; a group that is not interactable is enough to refuse the
  // press.
  hud.interactable = false;
  EXPECT_FALSE(stick.pointerDown({540, 300}));
  hud.interactable = true;
  stick.pointerDrag({600, 1500});  // a drag of a pointer it never took does nothing
  EXPECT_EQ(stick.axes(), glm::vec2(0));

  ASSERT_TRUE(stick.pointerDown({200, 400}));
  EXPECT_EQ(stick.basePosition(), glm::vec2(200, 400));
  EXPECT_EQ(stick.axes(), glm::vec2(0));
  stick.pointerDrag({250, 400});
  EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-5f);
  // The bad position is dropped whole and the last good deflection of 50 / 100 stays.
  stick.pointerDrag({NAN, 400});  // ignored
  EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-5f);

  // A new press re-places the base again and starts centred.
  ASSERT_TRUE(stick.pointerDown({800, 100}));
  EXPECT_EQ(stick.basePosition(), glm::vec2(800, 100));
  EXPECT_EQ(stick.axes(), glm::vec2(0));
}

TEST_F(Joystick, ReleaseReturnsHomeWhateverHeldIt) {
  // The resting state shared by all ways of letting go: unpressed, zero axes, and base and knob
  // both at home.
  const auto check = [&](const char* label) {
    EXPECT_FALSE(stick.pressed()) << label;
    EXPECT_EQ(stick.axes(), glm::vec2(0)) << label;
    EXPECT_EQ(stick.distance(), 0.0f) << label;
    EXPECT_EQ(stick.basePosition(), stick.homePosition) << label;
    EXPECT_EQ(stick.knobPosition(), stick.homePosition) << label;
  };
  stick.pointerDown({100, 100});
  stick.pointerDrag({150, 150});
  stick.pointerUp();
  check("finger lifted");

  stick.setAxes(1, 0);
  stick.pointerUp();  // not a finger's stick: lifting a finger leaves it
  EXPECT_TRUE(stick.pressed());
  stick.release();
  check("script released");

  stick.pointerDown({100, 100});
  // Recomputing the placement also ends the finger's hold, because the old base position no longer
  // applies.
  stick.recomputePlacement();
  check("placement recomputed");
  stick.pointerDrag({150, 100});  // the finger was let go: later drags do nothing
  EXPECT_EQ(stick.axes(), glm::vec2(0));

  stick.setAxes(0, 1);
  // Deactivating releases the stick at once, without a frame being stepped, so a hidden stick does
  // not keep steering.
  stick.object().setActive(false);
  check("deactivated");
}

TEST_F(Joystick, ZeroRadiusNeverMakesNaN) {
  stick.radius = 0;
  stick.pointerDown({500, 500});
  // No displacement with no radius would be 0 / 0 if it were divided plainly.
  stick.pointerDrag({500, 500});
  EXPECT_FALSE(std::isnan(stick.horizontal()));
  // With no usable radius the smallest displacement gives full deflection: one unit to the right
  // is 1.
  stick.pointerDrag({501, 500});
  EXPECT_NEAR(stick.horizontal(), 1.0f, 1e-5f);
  // The radius changes in the middle of a drag and the next drag must cope with it. A radius that
  // is not a number acts like zero, so one unit to the left gives -1.
  stick.radius = NAN;
  stick.pointerDrag({499, 500});
  EXPECT_NEAR(stick.horizontal(), -1.0f, 1e-5f);
}

TEST_F(Joystick, VisualsFollowTheBaseAndKnob) {
  Object& canvasRoot = world.createObject("Canvas");
  Object& base = createUiObject(world, "Base", &canvasRoot);
  // As a child of the base, the knob would be moved twice if its position were written as an
  // offset without allowing for the parent.
  Object& knob = createUiObject(world, "Knob", &base);  // nested: still lands on canvas points
  stick.baseObject = &base;
  stick.knobObject = &knob;
  stick.pointerDown({300, 300});
  // 80 units is within the radius of 100, so the knob reaches the finger at y = 380 while the base
  // stays at 300.
  stick.pointerDrag({300, 380});
  EXPECT_NEAR(base.get<RectTransform>()->pivotPosition().x, 300, 1e-3f);
  EXPECT_NEAR(base.get<RectTransform>()->pivotPosition().y, 300, 1e-3f);
  EXPECT_NEAR(knob.get<RectTransform>()->pivotPosition().y, 380, 1e-3f);
  // Releasing must move the visuals as well, so both objects return to the home position (540,
  // 300).
  stick.pointerUp();
  EXPECT_NEAR(base.get<RectTransform>()->pivotPosition().x, 540, 1e-3f);
  EXPECT_NEAR(knob.get<RectTransform>()->pivotPosition().y, 300, 1e-3f);
}

}  // namespace
}  // namespace eng
