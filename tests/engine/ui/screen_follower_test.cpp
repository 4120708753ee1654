// The components laid out by the screen hear of its changes from UiSystem: the enabled
// ones at once, a hidden one when it shows again, and one that is gone never.
#include "engine/ui/screen_follower.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen_canvas.h"
#include "engine/ui/ui_system.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

class ScreenFollowerTest : public UiFixture {
 protected:
  // A layer of the screens' size.
  Canvas& layer(const std::string& name) {
    Object& o = world.createObject(name);
    Canvas& c = o.add<Canvas>();
    o.add<ScreenCanvas>();
    return c;
  }
  void screen(glm::vec2 pixels) { world.system<UiSystem>().setScreenPixels(pixels); }
};

TEST_F(ScreenFollowerTest, ShownLayersTurnAtOnceAndAHiddenOneWhenItShows) {
  Canvas& shown = layer("Shown");
  Canvas& hidden = layer("Hidden");
  hidden.object().setActive(false);
  screen({960, 540});
  EXPECT_EQ(shown.referenceResolution, UiSystem::landscapeReference()) << "no frame needed";
  EXPECT_EQ(hidden.referenceResolution, UiSystem::portraitReference()) << "not told while hidden";
  hidden.object().setActive(true);
  EXPECT_EQ(hidden.referenceResolution, UiSystem::landscapeReference()) << "fitted as it shows";
  screen({1280, 540});
  const glm::vec2 wider = world.system<UiSystem>().reference();
  EXPECT_GT(wider.x, UiSystem::landscapeReference().x);
  EXPECT_EQ(shown.referenceResolution, wider);
  EXPECT_EQ(hidden.referenceResolution, wider);
}

// A layer destroyed between two changes is not told of the second (its memory is gone
// by then), and the others still are.
TEST_F(ScreenFollowerTest, ALayerThatIsGoneIsNotToldAndTheOthersStillAre) {
  Canvas& gone = layer("Gone");
  Canvas& kept = layer("Kept");
  screen({960, 540});
  world.destroy(gone.object());
  frames(1);
  screen({540, 960});
  EXPECT_EQ(kept.referenceResolution, UiSystem::portraitReference());
}

}  // namespace
}  // namespace eng::test
