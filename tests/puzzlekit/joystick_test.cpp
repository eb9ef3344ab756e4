// Touch sticks: latching a finger inside the zone, deflection from where it came down, the dead
// zone with and without rescaling, releases, tap counting, and one finger for one stick.
#include "puzzlekit/mobile_joystick.h"

#include "kit_fixture.h"

namespace kittest {
namespace {

using engine::Input::FeedTouchDown;
using engine::Input::FeedTouchMove;
using engine::Input::FeedTouchUp;
using engine::Vector2;

class JoystickTest : public KitTest {
 protected:
  // A touch-pad stick over the zone [x, 0, 400, 400].
  MobileJoystick* Stick(float x, Vector2 dead = {0, 0}, bool normalize = false) {
    GameObject* g = GameObject::Create("Stick");
    auto* s = g->AddComponent<MobileJoystick>();  // hides its object at creation
    s->touchPad = true;
    s->deadZone = dead;
    s->normalize = normalize;
    engine::FieldList fields = engine::FieldList::Of(*s);
    fields.Find("touchZone")->Load(engine::json::array({x, 0, 400, 400}), ctx);
    g->SetActive(true);
    return s;
  }
  engine::PlainLoadContext ctx;
};

TEST_F(JoystickTest, HidesItselfAtCreation) {
  GameObject* g = GameObject::Create("Stick");
  g->AddComponent<MobileJoystick>();
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Joystick object requires a valid texture!"}));
}

TEST_F(JoystickTest, DeflectionWithDeadZoneAndRescaling) {
  struct Case {
    float travel;  // pixels from where the finger came down (full deflection at 200)
    float dead;
    bool normalize;
    float expected;
  };
  MobileJoystick* s = Stick(0);
  for (Case c : {Case{120, 0.2f, true, 0.5f}, Case{20, 0.2f, true, 0}, Case{200, 0.2f, true, 1},
                 Case{300, 0.2f, true, 1}, Case{-120, 0.2f, true, -0.5f},
                 Case{120, 0.2f, false, 0.6f}, Case{20, 0.2f, false, 0}, Case{100, 0, false, 0.5f}}) {
    SCOPED_TRACE(c.travel);
    s->deadZone = {c.dead, c.dead};
    s->normalize = c.normalize;
    FeedTouchDown(1, {200, 200});
    Frames(1);
    FeedTouchMove(1, {200 + c.travel, 200});
    Frames(1);
    EXPECT_NEAR(s->position().x, c.expected, 1e-5f);
    EXPECT_NEAR(s->position().y, 0, 1e-5f);
    EXPECT_TRUE(s->isFingerDown());
    FeedTouchUp(1);
    Frames(1);
  }
}

TEST_F(JoystickTest, LiftingTheFingerOrNoTouchesReturnToCentre) {
  MobileJoystick* s = Stick(0);
  FeedTouchDown(1, {100, 100});
  Frames(1);
  FeedTouchMove(1, {100, 200});
  Frames(1);
  EXPECT_NEAR(s->position().y, 0.5f, 1e-5f);
  FeedTouchUp(1);
  Frames(1);
  EXPECT_EQ(s->position(), Vector2(0, 0));
  EXPECT_FALSE(s->isFingerDown());
}

TEST_F(JoystickTest, FingersOutsideTheZoneAndZonesWithoutAreaAreIgnored) {
  MobileJoystick* s = Stick(0);
  FeedTouchDown(1, {600, 100});
  Frames(1);
  EXPECT_FALSE(s->isFingerDown());

  GameObject* g = GameObject::Create("Flat");
  auto* flat = g->AddComponent<MobileJoystick>();
  flat->touchPad = true;  // its zone stays [0, 0, 0, 0]
  g->SetActive(true);
  FeedTouchDown(2, {0, 0});
  Frames(2);
  EXPECT_FALSE(flat->isFingerDown());
  EXPECT_EQ(flat->position(), Vector2(0, 0));
}

TEST_F(JoystickTest, AFingerBelongsToOneStickAtATime) {
  MobileJoystick* left = Stick(0);
  MobileJoystick* right = Stick(500);
  FeedTouchDown(1, {100, 100});
  Frames(1);
  EXPECT_TRUE(left->isFingerDown());
  EXPECT_FALSE(right->isFingerDown());
  // The finger slides on into the other stick's zone: that stick takes it, the first lets go.
  FeedTouchMove(1, {600, 100});
  Frames(1);
  EXPECT_TRUE(right->isFingerDown());
  EXPECT_FALSE(left->isFingerDown());
  EXPECT_EQ(left->position(), Vector2(0, 0));
  left->latchedFinger(7);  // not its finger: no effect
  right->latchedFinger(1);
  EXPECT_FALSE(right->isFingerDown());
}

TEST_F(JoystickTest, TapsWithinTheWindowCount) {
  MobileJoystick* s = Stick(0);
  Frames(1);
  EXPECT_EQ(s->tapCount, 0);
  for (int tap = 1; tap <= 2; ++tap) {
    FeedTouchDown(1, {100, 100});
    Frames(1);
    EXPECT_EQ(s->tapCount, tap);
    FeedTouchUp(1);
    Frames(3);
  }
  Seconds(0.4f);
  EXPECT_EQ(s->tapCount, 0);  // the window has closed
}

}  // namespace
}  // namespace kittest
