// The desktop frontend with the real game: its menu on screen, window events
// turned into clicks, stick moves and keys, the focus pause, and screenshots.
#include "app/window_app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/state_dump.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/input/virtual_joystick.h"
#include "engine/render/gl_window.h"
#include "engine/ui/button.h"
#include "engine/ui/clickable.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/services/object_names.h"
#include "support/game_fixture.h"
#include "support/png_write.h"
#include "window/window_fixture.h"

namespace {

// Drives the game's window frontend in two ways. The in-process tests set options, open a
// WindowApp, queue synthetic SDL events and step frames, then read back game state or captured
// pixels. The tests near the end start the built executable through the shell instead, and judge
// it by its exit code, its output and the files it leaves. Options have to be set before open(),
// and a queued event has no effect until the app pumps its events. The frame length below turns
// frame counts into game time: 30 frames are half a second.
constexpr float kFrame = 1.0f / 60.0f;

// Opening is a separate step from SetUp, so that a test can first change the window size,
// recording file or screenshot options. The tests of the executable use just the temporary folder
// and never open a window in this process.
class WindowAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testwin::useTestDrivers();
    options_ = testOptions(data_.path());
    options_.headless = false;
  }

  void open() {
    std::string error;
    app_ = WindowApp::open(options_, error);
    if (!app_) GTEST_SKIP() << error;
  }

  void frames(int n) { testwin::stepFrames(*app_, n); }

  // Takes canvas units and converts them to window pixels, so tests can aim at a button's laid-out
  // rectangle whatever the window's size. SDL_Event is a union: a motion event has to fill
  // `motion` and a button event `button`, or the app would read the coordinates from the wrong
  // fields. The event is just queued here; pumpEvents or a stepped frame delivers it.
  void pushMouse(Uint32 type, glm::vec2 canvas) {
    const glm::vec2 w = app_->canvasToWindow(canvas);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(w.x);
      e.motion.y = static_cast<Sint32>(w.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(w.x);
      e.button.y = static_cast<Sint32>(w.y);
    }
    SDL_PushEvent(&e);
  }

  // Fills in the keycode alone; scancode, modifiers and repeat stay zero. A key binding that went
  // by scancode would not see these events. A key pushed down counts as held until a matching
  // release is pushed or the app drops it.
  void pushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }

  // Queues the notification without touching the real window, so focus loss and closing can be
  // tested without a window manager's help.
  void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }

  // Plays frames from start-up (the loading screen first) until the menu's start
  // button is fully shown; null when it never is within `seconds` of game time.
  eng::Object* untilMenu(float seconds = 15.0f) {
    // With the default 15 seconds this allows about 900 frames, and it stops at the first one that
    // passes the test below.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      frames(1);
      eng::Object* b = app_->game().world().findObject(object_names::kBtnStart);
      // Finding the object is not enough. The drawn alpha must have passed 0.999, so that a pixel
      // can be compared with the button's own colour, and the button must be clickable, so that a
      // click sent next is taken.
      if (b && eng::drawColor(*b->get<eng::Image>()).a > 0.999f && eng::isClickable(*b)) return b;
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, so the app goes first, while its options and its data
  // folder still exist. Keep app_ last.
  TempDir data_;
  AppOptions options_;
  std::unique_ptr<WindowApp> app_;
};

TEST_F(WindowAppTest, MenuShowsTheStartButtonColourWhereItsLayoutPutsIt) {
  open();
  eng::Object* start = untilMenu();
  ASSERT_NE(start, nullptr) << "the menu never showed its start button";
  eng::Object& button = *start;
  const eng::Rect r = button.get<eng::RectTransform>()->displayedRect();
  const glm::vec4 expected = eng::drawColor(*button.get<eng::Image>());
  eng::RgbaImage image;
  // Drawn, captured and presented by hand, because the capture belongs between the two: after a
  // buffer swap the contents of the back buffer are not guaranteed.
  app_->frame(kFrame);
  ASSERT_TRUE(app_->capture(image));
  app_->present();
  // Inside the button, left of its label; and just outside it.
  const glm::ivec2 inside =
      testwin::canvasToImage({r.min.x + 40, r.center().y}, {1080, 1920}, image);
  // The two limits work together. Within 3 inside the button shows that it is drawn there, and
  // more than 60 outside shows that the match is not just a background of the same colour.
  EXPECT_LE(testwin::colorDistance(testwin::rgbAt(image, inside.x, inside.y), expected), 3);
  const glm::ivec2 outside =
      testwin::canvasToImage({r.min.x - 20, r.center().y}, {1080, 1920}, image);
  EXPECT_GT(testwin::colorDistance(testwin::rgbAt(image, outside.x, outside.y), expected), 60);
}

// A landscape window: the stage fills its whole width and the screens are laid out on
// the wide canvas that covers it, at half a pixel a unit in 960 x 540 (a 28-unit text
// 14 px high), the start button drawn where that canvas puts it.
TEST_F(WindowAppTest, ALandscapeWindowShowsTheStageAcrossItsWholeWidth) {
  // Set before open(), which creates the window from these options.
  options_.windowWidth = 960;
  options_.windowHeight = 540;
  open();
  eng::Object* start = untilMenu();
  ASSERT_NE(start, nullptr);
  eng::RgbaImage image;
  app_->frame(kFrame);
  ASSERT_TRUE(app_->capture(image));
  ASSERT_EQ(image.width, 960);
  // Columns 8 px in from either side (959 - 8 = 951). A portrait 9:16 column in this window would
  // be about 304 px wide and leave some 328 px beside it on both sides, so both columns would lie
  // well inside such bars.
  for (int x : {8, 951}) {
    int black = 0, samples = 0;
    // Every sixth row of 540 gives 90 samples, and fewer than 22 of them may be black. A few dark
    // pixels of the stage itself therefore do not fail the test.
    for (int y = 0; y < image.height; y += 6, ++samples) {
      if (testwin::colorDistance(testwin::rgbAt(image, x, y), {0, 0, 0, 1}) <= 4) ++black;
    }
    EXPECT_LT(black, samples / 4) << "column " << x << " is a black bar, not the stage";
  }
  const eng::Rect r = start->get<eng::RectTransform>()->displayedRect();
  // Beside the label, which covers the button's centre at this scale.
  const glm::vec2 beside{r.min.x + 0.08f * (r.max.x - r.min.x), r.center().y};
  // The canvas size is read from the UI system and checked first, since the pixel lookup below
  // maps through it. With a wrong reference the button's colour would be sought in the wrong
  // place.
  const glm::vec2 wide = app_->game().world().system<eng::UiSystem>().reference();
  EXPECT_NEAR(wide.x, 1920.0f, 0.01f);
  EXPECT_NEAR(wide.y, 1080.0f, 0.01f);
  const glm::ivec2 at = testwin::canvasToImage(beside, wide, image);
  EXPECT_LE(testwin::colorDistance(testwin::rgbAt(image, at.x, at.y),
                                   eng::drawColor(*start->get<eng::Image>())),
            3)
      << "the start button is drawn where the wide canvas places it";
}

// WindowAppTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class WindowShapes : public WindowAppTest, public ::testing::WithParamInterface<glm::ivec2> {};

// The pointer maps through the fitted screen, bars and all, whatever the window's shape.
TEST_P(WindowShapes, MouseClickOnAButtonClicksIt) {
  options_.windowWidth = GetParam().x;
  options_.windowHeight = GetParam().y;
  open();
  eng::Object* start = untilMenu();
  ASSERT_NE(start, nullptr);
  eng::Object& button = *start;
  int clicks = 0;
  // Counts completed clicks, so the test can tell a press from a click: the count must still be 0
  // after the press and release outside, and exactly 1 after the pair inside.
  button.get<eng::Button>()->addListener([&] { ++clicks; });
  const eng::Rect r = button.get<eng::RectTransform>()->displayedRect();
  // A press just outside the button, then one inside it.
  pushMouse(SDL_MOUSEBUTTONDOWN, {r.max.x + 10, r.center().y});
  pushMouse(SDL_MOUSEBUTTONUP, {r.max.x + 10, r.center().y});
  frames(1);
  EXPECT_EQ(clicks, 0);
  pushMouse(SDL_MOUSEBUTTONDOWN, r.center());
  // A frame runs between press and release so that the held state can be checked. If the click is
  // lost, this tells whether the press or the release went missing.
  frames(1);
  EXPECT_TRUE(button.get<eng::Button>()->pressed()) << "the press did not reach the button";
  pushMouse(SDL_MOUSEBUTTONUP, r.center());
  frames(1);
  EXPECT_EQ(clicks, 1);
}

// A 9:16 window, a 16:9 one, and a 3:4 one that fits neither canvas exactly. At 720x960 a
// 1080x1920 canvas scales by 0.5 to 540 px wide, which leaves 90 px on either side for the pointer
// mapping to account for.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowShapes,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(960, 540),
                                           glm::ivec2(720, 960)),
                         [](const auto& info) {
                           // Gives names such as 540x960 in place of an index. Test names may hold
                           // only letters, digits and underscores, so the separator is an x.
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

TEST_F(WindowAppTest, PressOffTheButtonsDrivesTheStickInPlayOnly) {
  open();
  eng::Object* startButton = untilMenu();
  ASSERT_NE(startButton, nullptr);
  eng::VirtualJoystick* stick = app_->game().world().findComponent<eng::VirtualJoystick>();
  ASSERT_NE(stick, nullptr);
  // A point halfway across the 1080-unit canvas. The check below makes sure it lies in the stick's
  // play area, so that a stick that stays still is not explained by a press outside it.
  const glm::vec2 down(540, 1200);
  ASSERT_TRUE(stick->playArea.contains(down));
  // On the menu the stick's screen is hidden: the press moves nothing.
  pushMouse(SDL_MOUSEBUTTONDOWN, down);
  pushMouse(SDL_MOUSEBUTTONUP, down);
  app_->pumpEvents();
  EXPECT_FALSE(stick->pressed());

  const glm::vec2 start = startButton->get<eng::RectTransform>()->displayedRect().center();
  pushMouse(SDL_MOUSEBUTTONDOWN, start);
  pushMouse(SDL_MOUSEBUTTONUP, start);
  // The first start shows the weapon lottery; while it shows, a press moves nothing.
  frames(90);
  pushMouse(SDL_MOUSEBUTTONDOWN, down);
  // Dragged two radii sideways, twice what full deflection needs. The same gesture is repeated
  // after the lottery closes and must then give 1.0, so what differs between the two is the screen
  // showing and not the input.
  pushMouse(SDL_MOUSEMOTION, down + glm::vec2(stick->radius * 2, 0));
  app_->pumpEvents();
  EXPECT_FALSE(stick->pressed());
  // Ends this press before the next one, so that the press in play starts from a released button.
  pushMouse(SDL_MOUSEBUTTONUP, down);
  eng::Object* skip = eng::findClickable(app_->game().world(), "Btn_LotterySkip").valueOr(nullptr);
  ASSERT_NE(skip, nullptr);
  const glm::vec2 leave = skip->get<eng::RectTransform>()->displayedRect().center();
  pushMouse(SDL_MOUSEBUTTONDOWN, leave);
  pushMouse(SDL_MOUSEBUTTONUP, leave);
  frames(30);
  pushMouse(SDL_MOUSEBUTTONDOWN, down);
  pushMouse(SDL_MOUSEMOTION, down + glm::vec2(stick->radius * 2, 0));
  app_->pumpEvents();
  // The source shows that the pointer moved the stick and not the keys. The drag of two radii has
  // to be clamped to 1.0, with nothing on the other axis.
  EXPECT_EQ(stick->source(), eng::VirtualJoystick::Source::Pointer);
  EXPECT_NEAR(stick->horizontal(), 1.0f, 0.02f);
  EXPECT_NEAR(stick->vertical(), 0.0f, 0.02f);
  pushMouse(SDL_MOUSEBUTTONUP, down);
  app_->pumpEvents();
  EXPECT_FALSE(stick->pressed());
}

// A session played with the mouse and the keys, recorded, replays headless to the
// window's own end, twice over.
TEST_F(WindowAppTest, ARecordedSessionReplaysHeadlessToTheSameHash) {
  // The recording sits beside the session's data folder, not in it. The window session starts on a
  // data folder of its own, as the replays below do, so saved progress cannot make them differ.
  options_.recordFile = (data_.path() / "session.jsonl").string();
  options_.dataDir = (data_.path() / "window-data").string();
  open();
  eng::Object* startButton = untilMenu();
  ASSERT_NE(startButton, nullptr);
  const glm::vec2 start = startButton->get<eng::RectTransform>()->displayedRect().center();
  pushMouse(SDL_MOUSEBUTTONDOWN, start);
  pushMouse(SDL_MOUSEBUTTONUP, start);
  frames(60);
  eng::Object* skip = eng::findClickable(app_->game().world(), "Btn_LotterySkip").valueOr(nullptr);
  ASSERT_NE(skip, nullptr);
  const glm::vec2 leave = skip->get<eng::RectTransform>()->displayedRect().center();
  pushMouse(SDL_MOUSEBUTTONDOWN, leave);
  pushMouse(SDL_MOUSEBUTTONUP, leave);
  frames(30);
  eng::VirtualJoystick* stick = app_->game().world().findComponent<eng::VirtualJoystick>();
  ASSERT_NE(stick, nullptr);
  const glm::vec2 down(540, 1200);
  pushMouse(SDL_MOUSEBUTTONDOWN, down);
  pushMouse(SDL_MOUSEMOTION, down + glm::vec2(stick->radius * 2, 0));
  frames(40);
  // A move within the radius, 0.3 across and 0.7 along the other axis, so that the recording also
  // has to carry a partial deflection and not just the clamped extreme.
  pushMouse(SDL_MOUSEMOTION, down + glm::vec2(stick->radius * 0.3f, -stick->radius * 0.7f));
  frames(25);
  pushMouse(SDL_MOUSEBUTTONUP, down);
  frames(10);
  // The same session goes on to the keyboard, first a stick key and then Escape, so the replay
  // covers both kinds of input.
  pushKey(SDLK_d, true);
  frames(20);
  pushKey(SDLK_d, false);
  frames(5);
  pushKey(SDLK_ESCAPE, true);
  frames(3);
  pushKey(SDLK_ESCAPE, false);
  frames(40);
  // The state is taken before the recording is finished, with no frame in between, so it describes
  // the moment at which the recording ends. The check that play was reached keeps a session stuck
  // in the menu from passing as a match.
  const nlohmann::json end = dumpState(app_->game());
  ASSERT_EQ(end["GStat"], "OnGame") << "the session did not reach play";
  std::string error;
  // The file is read back only after the recording has been finished successfully.
  ASSERT_TRUE(app_->finishRecording(error)) << error;
  std::ifstream in(options_.recordFile);
  const std::string recording((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  // Input is recorded by its meaning and not by pixels: a click by its button's name, the
  // two-radius drag as the clamped [1.0,0.0], Escape as the back key. That is why a headless run,
  // which has no window coordinates, can replay it.
  for (const char* line : {R"({"click":"Btn_Start"})", R"({"click":"Btn_LotterySkip"})",
                           R"({"stick":[1.0,0.0]})", R"({"release":true})", R"({"key":"back"})"})
    EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;

  for (int run = 0; run < 2; ++run) {
    // A new folder for each run, so that what the first replay saves cannot change the second.
    TempDir fresh;
    // The added dump line makes the state after the last recorded step the final output, which is
    // what last() is compared with. Time and player are compared before the hash, because a
    // difference there says more than two unequal hashes.
    const ScriptResult replay =
        runScript(recording + "{\"dump\": true}\n", testOptions(fresh.path()));
    ASSERT_EQ(replay.exitCode, 0) << replay.err << "\n" << recording;
    EXPECT_EQ(replay.last()["time"], end["time"]);
    EXPECT_EQ(replay.last()["player"], end["player"]) << recording;
    EXPECT_EQ(replay.last()["hash"], end["hash"]) << "replay " << run << "\n" << recording;
  }
}

TEST_F(WindowAppTest, KeysDriveTheStickAndEscapeIsTheBackKey) {
  open();
  ASSERT_NE(untilMenu(), nullptr);
  eng::VirtualJoystick* stick = app_->game().world().findComponent<eng::VirtualJoystick>();
  ASSERT_NE(stick, nullptr);
  // Two keys held together give a diagonal, one from the letter keys and one from the arrows. The
  // limits of 0.5 leave room for a normalised diagonal, where both axes would be about 0.71.
  pushKey(SDLK_w, true);
  pushKey(SDLK_LEFT, true);
  frames(1);
  EXPECT_EQ(stick->source(), eng::VirtualJoystick::Source::Keys);
  EXPECT_LT(stick->horizontal(), -0.5f);
  EXPECT_GT(stick->vertical(), 0.5f);
  pushKey(SDLK_w, false);
  pushKey(SDLK_LEFT, false);
  frames(1);
  EXPECT_FALSE(stick->pressed());

  pushKey(SDLK_ESCAPE, true);
  // Pumps the event without a frame, so that the key press is read before any game step runs.
  app_->pumpEvents();
  EXPECT_TRUE(app_->game().world().system<eng::Input>().pressed(eng::Key::Back));
}

TEST_F(WindowAppTest, LosingFocusStopsTheClockAndMutesUntilItReturns) {
  open();
  frames(3);
  auto& audio = app_->game().world().system<eng::AudioSystem>().backend();
  const double before = app_->game().world().time().time;
  // Queued ahead of the focus loss, so that D is already held when focus goes. Its release would
  // go to another window, so the app has to let the key go by itself.
  pushKey(SDLK_d, true);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  frames(30);
  EXPECT_TRUE(app_->paused());
  EXPECT_TRUE(audio.muted());
  // Exact equality: 30 frames are stepped while paused, and not even one of them may reach the
  // game's clock.
  EXPECT_DOUBLE_EQ(app_->game().world().time().time, before);
  EXPECT_FALSE(app_->game().world().system<eng::Input>().down(eng::Key::D))
      << "a held key stayed down";
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  frames(30);
  EXPECT_FALSE(app_->paused());
  EXPECT_FALSE(audio.muted());
  // 30 frames add 0.5 s. The tolerance of 0.0001 s is far below one frame's 0.0167 s, so a lost
  // frame fails, and so does any catching up on the time spent paused.
  EXPECT_NEAR(app_->game().world().time().time, before + 30 * kFrame, 1e-4);
}

// The window dragged to other shapes while the menu shows, and once while the game is
// paused (the focus gone): at each size the screens are laid out for its shape in the
// first frame drawn at it (the start button drawn where that shape's canvas puts it),
// and a pause does not hold the old layout on screen.
TEST_F(WindowAppTest, AWindowResizedLiveLaysTheMenuOutForEachShapeAtOnce) {
  open();
  eng::Object* start = untilMenu();
  ASSERT_NE(start, nullptr);
  struct Step {
    glm::ivec2 size;
    bool paused;
  };
  // Neighbouring steps differ in size, so every step after the first is a real resize between
  // shapes. The last two go both ways while the game is paused.
  const Step steps[] = {{{720, 1280}, false},
                        {{960, 540}, false},
                        {{540, 960}, false},
                        {{960, 540}, true},
                        {{540, 960}, true}};
  for (const Step& step : steps) {
    const std::string name = std::to_string(step.size.x) + "x" + std::to_string(step.size.y) +
                             (step.paused ? "_paused" : "");
    SCOPED_TRACE(name);
    // Focus is taken away once; the later paused step relies on the app still being paused.
    if (step.paused && !app_->paused()) {
      pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      frames(1);
      ASSERT_TRUE(app_->paused());
    }
    SDL_SetWindowSize(app_->window().sdl(), step.size.x, step.size.y);
    // A display server may take a few frames to give the window its new size; the frame
    // checked is the first one drawn at it.
    app_->pumpEvents();
    // Stops as soon as the drawable has the asked size, or after 30 tries. Events are pumped last
    // in the loop, so the new size is noticed before any frame has been drawn at it, and the frame
    // captured below is the first.
    for (int i = 0; i < 30 && app_->window().drawableSize() != step.size; ++i) {
      app_->frame(kFrame);
      app_->present();
      app_->pumpEvents();
    }
    ASSERT_EQ(app_->window().drawableSize(), step.size) << "the window took its new size";
    eng::RgbaImage image;
    app_->frame(kFrame);
    ASSERT_TRUE(app_->capture(image));
    app_->present();
    ASSERT_EQ(glm::ivec2(image.width, image.height), step.size);
    const glm::vec2 reference = app_->game().world().system<eng::UiSystem>().reference();
    const bool landscape = step.size.x > step.size.y;
    // The canvas must have switched with the window in that one frame; no extra frame is allowed
    // for the layout to settle.
    EXPECT_EQ(reference,
              landscape ? eng::UiSystem::landscapeReference() : eng::UiSystem::portraitReference());
    // The rectangle is read again after the frame, because the same button object is moved by each
    // new layout. A rectangle kept from an earlier shape would point at the wrong pixels.
    const eng::Rect r = start->get<eng::RectTransform>()->displayedRect();
    const glm::vec2 beside{r.min.x + 0.08f * (r.max.x - r.min.x), r.center().y};
    const glm::ivec2 at = testwin::canvasToImage(beside, reference, image);
    EXPECT_LE(testwin::colorDistance(testwin::rgbAt(image, at.x, at.y),
                                     eng::drawColor(*start->get<eng::Image>())),
              3)
        << "the start button is drawn where this shape's canvas places it";
    // The button's own placement must agree with the shape too, not just the canvas size.
    EXPECT_EQ(start->get<eng::LandscapePlacement>()->wide(), landscape);
    // QUIETUS_SHOT_DIR keeps the frames for a look.
    if (const char* dir = std::getenv("QUIETUS_SHOT_DIR")) {
      std::string error;
      const auto file = std::filesystem::path(dir) / ("live_resize_" + name + ".png");
      EXPECT_TRUE(writePngFile(file.string(), image, error)) << error;
    }
  }
  EXPECT_TRUE(app_->paused()) << "the game stayed paused through the last resizes";
}

TEST_F(WindowAppTest, CloseButtonQuits) {
  open();
  frames(1);
  EXPECT_FALSE(app_->game().quitRequested());
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  // Closing sets a request on the game and leaves the app alive, so the flag can still be read
  // here.
  app_->pumpEvents();
  EXPECT_TRUE(app_->game().quitRequested());
}

TEST_F(WindowAppTest, ScreenshotIsTakenAfterTheGameTimeAsked) {
  options_.screenshotFile = (data_.path() / "shot.png").string();
  options_.screenshotAfter = 0.5f;
  open();
  // Four frames of 0.1 s reach 0.4 s, short of the 0.5 s asked, so there must be no file yet and
  // the exit code stays at -1, which means still running. The fifth frame reaches 0.5 s, saves the
  // picture and sets the exit code to 0.
  for (int i = 0; i < 4; ++i) app_->frame(0.1f);
  EXPECT_FALSE(std::filesystem::exists(options_.screenshotFile));
  EXPECT_EQ(app_->exitCode(), -1);
  app_->frame(0.1f);
  EXPECT_EQ(app_->exitCode(), 0);
  // The size limit rejects an empty or barely started file; it does not look at the picture.
  EXPECT_GT(std::filesystem::file_size(options_.screenshotFile), 1000u);
}

TEST_F(WindowAppTest, F12SavesATimestampedScreenshotInTheCurrentFolder) {
  open();
  frames(2);
  const auto previous = std::filesystem::current_path();
  // The shot goes to the process's current folder, so that is moved to the temporary one just for
  // this frame and then put back, since it is shared by the whole test program.
  std::filesystem::current_path(data_.path());
  pushKey(SDLK_F12, true);
  pushKey(SDLK_F12, false);
  frames(1);
  std::filesystem::current_path(previous);
  int shots = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data_.path())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start, which makes it a prefix test. The
    // timestamp in between is left unchecked, as it changes with each run.
    if (name.rfind("quietus-", 0) == 0 && entry.path().extension() == ".png") {
      ++shots;
      EXPECT_GT(entry.file_size(), 1000u);
    }
  }
  // Exactly one: the key's release must not take a second picture.
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(app_->exitCode(), -1) << "F12 must not end the game";
}

TEST_F(WindowAppTest, ScreenshotThatCannotBeWrittenFails) {
  // The parent folder does not exist, so the write fails. With a delay of 0 the very first frame
  // attempts it, and the failure shows as exit code 1.
  options_.screenshotFile = (data_.path() / "missing-folder" / "shot.png").string();
  options_.screenshotAfter = 0.0f;
  open();
  app_->frame(kFrame);
  EXPECT_EQ(app_->exitCode(), 1);
}

// ---------------------------------------------------------------- the executable

struct BinaryRun {
  int exitCode;
  std::string err;
};

// Runs the executable through the shell and waits for it. `env` goes in front of the command, so
// it may be plain assignments or a call of the env tool that also removes variables. Standard
// output is dropped. Standard error goes to a file in `dir`, which has to exist; a second run in
// the same folder overwrites it, after the first text has been returned.
BinaryRun runBinary(const std::string& env, const std::string& args,
                    const std::filesystem::path& dir) {
  const std::string errFile = (dir / "stderr.txt").string();
  const std::string cmd = env + " " + QUIETUS_BINARY + " " + args + " > /dev/null 2> " + errFile;
  const int status = std::system(cmd.c_str());
  std::ifstream in(errFile);
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // std::system returns a wait status and not the exit code: an exit with 1 usually arrives as
  // 256, and WEXITSTATUS takes the 1 out of it. -1 means that the shell did not end normally.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

// The last line of `text`, with its newline.
std::string lastLine(const std::string& text) {
  // The search starts at the last character but one, to step over the closing newline: in "a\nb\n"
  // it starts at index 2, finds the newline at 1 and returns "b\n". Shorter texts return early,
  // because size() - 2 is unsigned and would wrap round.
  if (text.size() < 2) return text;
  const std::size_t start = text.rfind('\n', text.size() - 2);
  return start == std::string::npos ? text : text.substr(start + 1);
}

std::string commonArgs(const std::filesystem::path& data) {
  return "--data-dir " + data.string() + " --content " + contentDir().string();
}

TEST_F(WindowAppTest, ExecutableSavesAScreenshotAndExits) {
  // Uses the real display where there is one and SDL's offscreen driver otherwise, so the
  // executable can open its window on a machine without a screen. Sound goes to the dummy driver
  // in both cases.
  const std::string env = eng::GlWindow::displayAvailable()
                              ? "SDL_AUDIODRIVER=dummy"
                              : "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen";
  const auto shot = data_.path() / "exe.png";
  const BinaryRun r =
      runBinary(env, commonArgs(data_.path()) + " --screenshot " + shot.string() + " --after 0",
                data_.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

TEST_F(WindowAppTest, BareWindowOpensAndClosesWithoutTheGameAndNeedsADisplay) {
  const std::string env = eng::GlWindow::displayAvailable()
                              ? "SDL_AUDIODRIVER=dummy"
                              : "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen";
  // No content folder at all: the bare window must not load the game.
  const BinaryRun bare = runBinary(
      env, "--bare-window --seconds 0 --content " + (data_.path() / "none").string(), data_.path());
  EXPECT_EQ(bare.exitCode, 0) << bare.err;
  EXPECT_EQ(bare.err, "");
  // The child inherits this process's environment, so the display variables are removed by name.
  // SDL_VIDEODRIVER goes as well, or a driver chosen there could still open a window without a
  // display.
  const BinaryRun noDisplay =
      runBinary("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                "--bare-window --seconds 0", data_.path());
  EXPECT_EQ(noDisplay.exitCode, 1);
  EXPECT_EQ(noDisplay.err, "quietus: cannot open a window: no display: DISPLAY is not set\n");
}

TEST_F(WindowAppTest, ExecutableWithoutADisplayExplainsInOneLine) {
  const std::string env =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy";
  const BinaryRun shot =
      runBinary(env, commonArgs(data_.path()) + " --screenshot x.png", data_.path());
  EXPECT_EQ(shot.exitCode, 1);
  // Compared whole, newline included, so any extra line on standard error fails the test.
  EXPECT_EQ(shot.err,
            "quietus: cannot open a window: no display: DISPLAY is not set (is an X display "
            "available? for a "
            "virtual one install xvfb)\n");
  // Plain play falls back to the headless demo, after saying so.
  const BinaryRun play = runBinary(env, commonArgs(data_.path()) + " --seconds 1", data_.path());
  EXPECT_EQ(play.exitCode, 0) << play.err;
  // Only the start is compared, since the demo may go on to print more after this notice.
  EXPECT_EQ(play.err.rfind(
                "quietus: no display: DISPLAY is not set: running the headless demo instead", 0),
            0u)
      << play.err;
}

TEST_F(WindowAppTest, ExecutableWithADeadDisplayOrOldGlFailsInOneLine) {
  const auto shot = (data_.path() / "never.png").string();
  // DISPLAY is set here, but to a server number at which none is expected to answer. This takes a
  // different path from the unset variable above and has a message of its own.
  const BinaryRun dead =
      runBinary("env -u SDL_VIDEODRIVER DISPLAY=:9876 SDL_AUDIODRIVER=dummy",
                commonArgs(data_.path()) + " --screenshot " + shot + " --after 0", data_.path());
  EXPECT_EQ(dead.exitCode, 1);
  // Our one line comes last (the system's display libraries may grumble before it).
  EXPECT_EQ(lastLine(dead.err),
            "quietus: cannot open a window: the display :9876 did not answer (is an X display "
            "available? for a "
            "virtual one install xvfb)\n");
  EXPECT_FALSE(std::filesystem::exists(shot));

  // Mesa can be told to offer less than 3.3.
  const std::string driver = eng::GlWindow::displayAvailable() ? "" : " SDL_VIDEODRIVER=offscreen";
  const BinaryRun old =
      runBinary("MESA_GL_VERSION_OVERRIDE=3.0 SDL_AUDIODRIVER=dummy" + driver,
                commonArgs(data_.path()) + " --screenshot " + shot + " --after 0", data_.path());
  EXPECT_EQ(old.exitCode, 1);
  const std::string line = lastLine(old.err);
  // Start and end are checked apart, because the text between them depends on the graphics driver.
  // The length test below keeps the substr position from wrapping round when the line is shorter
  // than the tail.
  EXPECT_EQ(line.rfind("quietus: needs OpenGL 3.3: ", 0), 0u) << old.err;
  const std::string tail = ": install libgl1-mesa-dri\n";
  EXPECT_TRUE(line.size() > tail.size() && line.substr(line.size() - tail.size()) == tail)
      << old.err;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace

// --dump-at-exit: a window session prints its last state, hash included, so a recording
// can be checked against its headless replay from outside the game.
TEST_F(WindowAppTest, ASessionPrintsItsLastStateAndItsRecordingReplaysToIt) {
  const std::string env = eng::GlWindow::displayAvailable()
                              ? "SDL_AUDIODRIVER=dummy"
                              : "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen";
  // Runs the executable and parses the last line it prints. Parsing is told not to throw, so
  // output that is not JSON gives a discarded value, which the is_object checks then report as a
  // failure. Unlike runBinary it keeps standard output and drops standard error.
  auto lastDump = [&](const std::string& args) {
    const std::string outFile = (data_.path() / "stdout.txt").string();
    const std::string cmd =
        env + " " + QUIETUS_BINARY + " " + args + " > " + outFile + " 2> /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(outFile);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return nlohmann::json::parse(lastLine(out), nullptr, false);
  };
  const auto rec = data_.path() / "session.jsonl";
  // The screenshot is here to end the session: the app exits once it is taken, at 1.5 s of game
  // time. The data folder differs from the replay's, and both runs skip the boot, so they start
  // from the same point.
  const nlohmann::json window = lastDump(
      commonArgs(data_.path() / "window") + " --skip-boot --record " + rec.string() +
      " --screenshot " + (data_.path() / "end.png").string() + " --after 1.5" + " --dump-at-exit");
  ASSERT_TRUE(window.is_object()) << "no dump line at the end";
  ASSERT_TRUE(window.contains("hash"));
  // 0.02 s is just over one frame of 0.0167 s, which allows the end to fall on the frame after the
  // time asked. The replay below gets no such room and must match the time exactly.
  EXPECT_NEAR(window["time"].get<double>(), 1.5, 0.02);
  const nlohmann::json replay =
      lastDump(commonArgs(data_.path() / "replay") +
               " --skip-boot --headless --dump-at-exit --script " + rec.string());
  ASSERT_TRUE(replay.is_object());
  EXPECT_EQ(replay["time"], window["time"]);
  EXPECT_EQ(replay["hash"], window["hash"]);
}
