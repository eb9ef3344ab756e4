/*
 * Feeds raw touch, pointer, key, axis and button events and checks what scripts read after the
 * next frame. Fed events wait until a tick publishes them as that frame's state, which then stays
 * fixed while the frame runs. Most tests therefore feed, call Frame() and read, in that order. The
 * runtime is reset around each test, which also returns axes and acceleration to their defaults.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
  void Frame() { Runtime::Get().Tick(kFrame); }
  // Returns null when no touch of this frame has the id. Tests look the touch up again after each
  // Frame() instead of keeping the pointer.
  const Touch* Find(int id) {
    for (const Touch& t : Input::touches())
      if (t.fingerId == id) return &t;
    return nullptr;
  }
};

// Feeds a key from inside Update and reads it back in the same frame.
class FeedsDuringFrame : public Behaviour {
 public:
  // Starts as true, so the test also fails if Update never runs.
  bool sawInSameFrame = true;
  void Update() override {
    Input::FeedKey(KeyCode::Space, true);
    sawInSameFrame = Input::GetKey(KeyCode::Space);
  }
};

}  // namespace

TEST_F(InputTest, TouchesKeepFingerIdsAndPhasesAcrossFrames) {
  Input::FeedTouchDown(3, {100, 100});
  Input::FeedTouchDown(7, {500, 900});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
  EXPECT_EQ(Find(3)->phase, TouchPhase::Began);
  EXPECT_EQ(Find(7)->phase, TouchPhase::Began);

  Input::FeedTouchMove(3, {110, 130});
  Frame();
  EXPECT_EQ(Find(3)->phase, TouchPhase::Moved);
  // The delta is the new position minus the previous frame's: (110, 130) - (100, 100).
  EXPECT_EQ(Find(3)->deltaPosition, (Vector2{10, 30}));
  EXPECT_EQ(Find(7)->phase, TouchPhase::Stationary);

  Input::FeedTouchUp(3);
  Input::FeedTouchUp(7, /*cancelled=*/true);
  Frame();
  EXPECT_EQ(Find(3)->phase, TouchPhase::Ended);
  // An ended touch keeps its last position and stays listed for one frame; the next frame drops
  // it.
  EXPECT_EQ(Find(3)->position, (Vector2{110, 130}));
  EXPECT_EQ(Find(7)->phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), ScriptError);
}

TEST_F(InputTest, EventsFedBetweenFramesAreNeverLost) {
  // Down and up before one frame: a began frame, then an ended frame.
  Input::FeedTouchDown(0, {10, 10});
  // The move is held back behind the down event: the first frame still reports (10, 10), and (20,
  // 10) appears together with the ended phase.
  Input::FeedTouchMove(0, {20, 10});
  Input::FeedTouchUp(0);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 10}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{20, 10}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  // A key tapped between frames: down one frame, up the next.
  Input::FeedKey(KeyCode::Escape, true);
  Input::FeedKey(KeyCode::Escape, false);
  Frame();
  // "back" and both spellings of "escape" reach the same key, so name lookup ignores case.
  EXPECT_TRUE(Input::GetKeyDown("back"));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp("Escape"));
  EXPECT_FALSE(Input::GetKey("escape"));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, PrimaryPointerIsTheMouse) {
  Input::FeedPointerDown({300, 400});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vector3{300, 400, 0}));
  Input::FeedPointerMove({300, 500});
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), (Vector3{300, 500, 0}));
  // A second finger does not take the mouse over.
  Input::FeedTouchDown(1, {900, 900});
  Frame();
  EXPECT_EQ(Input::mousePosition(), (Vector3{300, 500, 0}));
  Input::FeedPointerUp();
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TapCountsQuickTapsAtOnePlace) {
  struct Case {
    const char* what;
    int gapFrames;
    Vector2 second;
    int taps;
  } cases[] = {
      {"quick and close", 6, {105, 100}, 2},
      {"too far", 6, {400, 100}, 1},
      {"too late", 30, {100, 100}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts afresh, since an earlier tap would otherwise count towards the next one.
    Runtime::Reset();
    Input::FeedTouchDown(0, {100, 100});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
    Input::FeedTouchUp(0);
    Frame();
    // At 60 frames a second, gaps of 6 and 30 frames are 0.1 s and 0.5 s, on top of the frame that
    // ended the first tap.
    for (int i = 0; i < c.gapFrames; ++i) Frame();
    Input::FeedTouchDown(0, c.second);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, c.taps);
  }
}

TEST_F(InputTest, AxesButtonsAndAcceleration) {
  // A known axis that was never fed reads 0, while an unknown name throws, as checked further
  // down.
  EXPECT_FLOAT_EQ(Input::GetAxis("Camera Horizontal"), 0);
  Input::FeedAxis("Camera Horizontal", 0.5f);
  Input::FeedButton("Control Camera", true);
  Input::FeedAcceleration({0.1f, 0.2f, -0.9f});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Camera Horizontal"), 0.5f);
  EXPECT_TRUE(Input::GetButtonDown("Control Camera"));
  EXPECT_EQ(Input::acceleration(), (Vector3{0.1f, 0.2f, -0.9f}));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Camera Horizontal"), 0.5f);  // stays until fed again
  EXPECT_FALSE(Input::GetButtonDown("Control Camera"));
  EXPECT_TRUE(Input::GetButton("Control Camera"));
  EXPECT_THROW(Input::GetAxis("Nope"), ScriptError);
  EXPECT_THROW(Input::GetButton("Nope"), ScriptError);
  EXPECT_THROW(Input::GetKey("no such key"), ScriptError);
  Runtime::Reset();
  EXPECT_FLOAT_EQ(Input::GetAxis("Camera Horizontal"), 0);
  // The resting value is one unit along negative z, not zero.
  EXPECT_EQ(Input::acceleration(), (Vector3{0, 0, -1}));
}

TEST_F(InputTest, OneFramesInputIsStableDuringThatFrame) {
  auto* f = GameObject::Create("Feeder")->AddComponent<FeedsDuringFrame>();
  Frame();
  // Checked after the first frame only: from the second on, the key fed earlier really is down and
  // the flag turns true.
  EXPECT_FALSE(f->sawInSameFrame);
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}
