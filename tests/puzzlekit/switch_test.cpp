// Pressure switches: a press travels down and acts on the target once; a release travels up
// and, for a momentary switch, switches the target back; a cut-scene locks the kit and holds the
// ball still; anything resting on a switch is slowed, lock or no lock.
#include "puzzlekit/ip_switch.h"

#include "kit_fixture.h"

namespace kittest {
namespace {

class SwitchTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    Floor();
    MakeBall({0, 0.75f, 0});
    MakeScene({Spawn("Start", {0, 0, 0})});
    scene->player = nullptr;  // the ball stays where the test puts it
    scene->gameObject().SetActive(true);
    ballObject->SetActive(true);
    targetObject = GameObject::Create("Target")->AddComponent<IPSwitchableObject>();
    GameObject* g = GameObject::Create("Switch");
    g->SetActive(false);
    g->AddComponent<engine::BoxCollider>()->SetSize({1, 0.2f, 1});
    sw = g->AddComponent<IPSwitch>();
    g->AddComponent<engine::AudioSource>();
    sw->upPosition = {3, 0.1f, 0};  // beside the ball; tests press it by calling its routines
    sw->downPosition = {3, 0, 0};
    sw->moveTime = 0.5f;  // slow enough for a resting ball to follow it down
    sw->target = targetObject;
    g->SetActive(true);
    Frames(1);
    scene->inputLocked = false;
  }
  void Press() {
    sw->StartRoutine("MoveDown", ballObject);
    Seconds(0.6f);
  }
  void Release() {
    sw->StartRoutine("MoveUp", ballObject);
    Seconds(0.6f);
  }
  float SwitchY() const { return sw->transform().localPosition().y; }

  IPSwitch* sw = nullptr;
  IPSwitchableObject* targetObject = nullptr;
};

TEST_F(SwitchTest, ActionsOnPressAndRelease) {
  struct Case {
    SwitchAction action;
    bool startOn, afterPress, afterRelease;
  };
  for (Case c : {Case{SwitchAction::SwitchOn, false, true, true},
                 Case{SwitchAction::SwitchOff, true, false, false},
                 Case{SwitchAction::Toggle, true, false, false},
                 Case{SwitchAction::Momentary, true, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.action));
    sw->action = c.action;
    targetObject->activated = c.startOn;
    Press();
    EXPECT_NEAR(SwitchY(), 0, 1e-5f);
    EXPECT_TRUE(sw->SwitchDown());
    EXPECT_EQ(targetObject->activated, c.afterPress);
    Release();
    EXPECT_NEAR(SwitchY(), 0.1f, 1e-5f);
    EXPECT_FALSE(sw->SwitchDown());
    EXPECT_EQ(targetObject->activated, c.afterRelease);
  }
}

TEST_F(SwitchTest, TravelTakesMoveTimeAndAPressThatIsActedOnDoesNotActAgain) {
  sw->action = SwitchAction::Toggle;
  sw->StartRoutine("MoveDown", ballObject);
  Frames(5);  // a first step at once, then one a frame: 6/60 s, 20% of the way
  EXPECT_NEAR(SwitchY(), 0.1f - 0.02f, 1e-4f);
  Seconds(0.5f);
  EXPECT_FALSE(targetObject->activated);
  Press();  // pressed again while down: nothing more
  EXPECT_FALSE(targetObject->activated);
}

TEST_F(SwitchTest, RestoreWhilePressedKeepsThePressActedOn) {
  sw->action = SwitchAction::Momentary;
  Press();
  EXPECT_FALSE(targetObject->activated);
  IPCheckpointManager::RestoreCheckpointState();  // back up to its start position
  EXPECT_NEAR(SwitchY(), 0.1f, 1e-5f);
  EXPECT_TRUE(sw->SwitchDown());
  EXPECT_TRUE(targetObject->activated);  // the target's own start state
  Press();
  EXPECT_TRUE(targetObject->activated);  // switchDown still set: no new action
  Release();
  EXPECT_FALSE(sw->SwitchDown());
  EXPECT_FALSE(targetObject->activated);  // the momentary release toggles it
}

TEST_F(SwitchTest, TheBallRollingOnPressesItAndRestingBodiesAreSlowed) {
  sw->action = SwitchAction::Toggle;
  ballObject->transform().SetPosition({3, 0.75f, 0});
  Seconds(1.0f);  // the ball drops onto the switch and presses it
  EXPECT_TRUE(sw->SwitchDown());
  EXPECT_FALSE(targetObject->activated);

  scene->inputLocked = true;
  body->SetVelocity({1, 0, 0});
  Frames(1);  // one frame of 1/60 s holds at most one physics step of 0.02 s
  EXPECT_LT(body->velocity().x, 0.951f);
  EXPECT_GT(body->velocity().x, 0.5f);
}

TEST_F(SwitchTest, APressIsIgnoredWhileTheKitIsLocked) {
  scene->inputLocked = true;
  ballObject->transform().SetPosition({3, 0.75f, 0});
  Seconds(1.0f);
  EXPECT_FALSE(sw->SwitchDown());
  EXPECT_NEAR(SwitchY(), 0.1f, 1e-5f);
}

TEST_F(SwitchTest, CutSceneLocksTheKitAndHoldsTheBall) {
  GameObject* cut = GameObject::Create("CutCamera");
  auto* cutCamera = cut->AddComponent<engine::Camera>();
  cutCamera->set_enabled(false);
  sw->targetCamera = cutCamera;
  sw->cutsceneTime = 1;
  sw->action = SwitchAction::Toggle;
  Press();
  EXPECT_TRUE(scene->inputLocked);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(cutCamera->enabled());
  EXPECT_FALSE(camera->enabled());
  Seconds(1.0f);
  EXPECT_FALSE(scene->inputLocked);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(cutCamera->enabled());
  EXPECT_TRUE(camera->enabled());
  EXPECT_TRUE(sw->SwitchDown());  // the ball's lift-off during the cut-scene left it down
}

}  // namespace
}  // namespace kittest
