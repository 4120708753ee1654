// A used floor switch shows it: the real game, headless, walks the hero onto one of two
// switches; that one's button sinks to a low disc in the pressed colour and stays so,
// the other keeps its height and colour.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/game_app.h"
#include "app/script_runner.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "game/levels/stage_objects.h"
#include "support/game_fixture.h"

namespace {

// A copy of the values, not a handle to the object, so a look taken earlier can be compared after
// the game has run on.
struct Button {
  float top = 0.0f;  // height of its top above the floor
  glm::vec4 color{0.0f};
  bool pressed = false;
};

class SwitchPressTest : public ::testing::Test {
 protected:
  // Both switches open the same barrier, so a press that spread through the shared id would show
  // on the second one. They stand 6 m apart, and the straight walk from the spawn point to
  // Switch_1 stays clear of Switch_2.
  SwitchPressTest()
      : game_({{"Test_Press_O", walledRoom("Test_Press_O", 10, 10, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 2]},
                   {"template": "switch", "name": "Switch_1", "position": [2, 0, 5], "fields": {"opens": "B1"}},
                   {"template": "switch", "name": "Switch_2", "position": [8, 0, 5], "fields": {"opens": "B1"}},
                   {"template": "barrier", "name": "Barrier_1", "position": [5, 0, 8], "size": [2, 1.3, 0.3], "fields": {"id": "B1"}},
                   {"template": "exit_lift", "name": "ExitLift", "position": [8, 0, 8.5]}])")}},
              {{"Test_Press_O", "Level_03_S"}}) {}

  // A fatal failure here keeps the test body from running on a game that didn't open. ASSERT needs
  // a function that returns void, so this can't be done in the constructor.
  void SetUp() override { ASSERT_TRUE(game_.open()) << game_.err(); }

  int run(const std::string& script) { return game_.run(script); }

  // It returns a value, so it can't use ASSERT: each missing piece is reported with EXPECT and
  // then ends the look with a default Button.
  Button button(const std::string& name) {
    Button b;
    eng::Object* o = game_.world().findObject(name);
    const SwitchControl* s = o ? o->get<SwitchControl>() : nullptr;
    EXPECT_NE(s, nullptr) << name;
    if (!s) return b;
    eng::Object* model = s->Model.get();
    EXPECT_NE(model, nullptr) << name << " has no button drawn";
    if (!model) return b;
    const eng::Transform& t = model->transform();
    // The position is the button's centre, so half its height is added: a button 1.0 tall centred
    // at 0.5 has its top at 1.0. The room's floor has its upper face at y = 0, which makes this
    // the height above the floor.
    b.top = t.position().y + 0.5f * t.localScale().y;
    b.color = model->get<eng::MeshRenderer>()->material.color;
    b.pressed = s->pressed();
    return b;
  }

  LiveGame game_;
};

TEST_F(SwitchPressTest, TheUsedSwitchSinksAndChangesColourTheOtherStaysUp) {
  ASSERT_EQ(
      run(R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Test_Press_O"}, "timeout": 10}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.2}
)"),
      0)
      << game_.err();
  const Button before = button("Switch_1");
  EXPECT_FALSE(before.pressed);
  EXPECT_NEAR(before.top, 1.0f, 1e-3f) << "the template's full height before use";

  // Scripts run on the same live game, so this one carries on from where the last left the hero.
  ASSERT_EQ(run(R"({"walk_to": "Switch_1", "radius": 0.3, "timeout": 10}
{"wait": 0.5}
)"),
            0)
      << game_.err();
  const Button used = button("Switch_1");
  const Button other = button("Switch_2");
  EXPECT_TRUE(used.pressed);
  EXPECT_NEAR(used.top, SwitchControl::kPressedHeight, 1e-3f) << "sunk to a low disc";
  EXPECT_NEAR(used.color.g, SwitchControl::kPressedColor.g, 1e-3f);
  EXPECT_NEAR(used.color.b, SwitchControl::kPressedColor.b, 1e-3f);
  EXPECT_FALSE(other.pressed);
  // Both switches come from one template, so the look of Switch_1 before its use serves as the
  // reference for Switch_2.
  EXPECT_NEAR(other.top, before.top, 1e-3f);
  EXPECT_EQ(other.color, before.color) << "an unused switch keeps its own look";

  // Walking off and back on changes nothing more: it stays down, it does not sink further.
  ASSERT_EQ(run(R"({"walk_to": "SpawnPoint", "radius": 0.5, "timeout": 10}
{"walk_to": "Switch_1", "radius": 0.3, "timeout": 10}
{"wait": 0.5}
)"),
            0)
      << game_.err();
  const Button again = button("Switch_1");
  EXPECT_NEAR(again.top, SwitchControl::kPressedHeight, 1e-3f);
  EXPECT_EQ(again.color, used.color);
}

}  // namespace
