// Checkpoint state: kit objects register when they start, keep their start state until the
// first save, and a restore puts back pose, active flag and the switched-on flag; destroyed
// objects are skipped by the walk.
#include "puzzlekit/checkpoints.h"

#include "kit_fixture.h"

namespace kittest {
namespace {

class CheckpointTest : public KitTest {
 protected:
  IPSwitchableObject* Make(const std::string& name, Vector3 at) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    return g->AddComponent<IPSwitchableObject>();
  }
};

TEST_F(CheckpointTest, RestoreBeforeAnySaveGivesTheStartState) {
  IPSwitchableObject* a = Make("A", {1, 2, 3});
  Frames(1);
  a->transform().SetPosition({5, 5, 5});
  a->transform().SetEulerAngles({0, 90, 0});
  a->activated = false;
  IPCheckpointManager::RestoreCheckpointState();
  EXPECT_EQ(a->transform().position(), Vector3(1, 2, 3));
  EXPECT_NEAR(a->transform().eulerAngles().y, 0, 1e-3f);
  EXPECT_TRUE(a->activated);
}

TEST_F(CheckpointTest, SaveThenRestoreKeepsTheSavedState) {
  IPSwitchableObject* a = Make("A", {0, 0, 0});
  Frames(1);
  a->transform().SetPosition({2, 0, 0});
  a->SwitchToggle();
  IPCheckpointManager::SaveCheckpointState();
  a->transform().SetPosition({9, 0, 0});
  a->SwitchToggle();
  IPCheckpointManager::RestoreCheckpointState();
  EXPECT_EQ(a->transform().position(), Vector3(2, 0, 0));
  EXPECT_FALSE(a->activated);
  a->SwitchToggle();
  a->SwitchToggle();
  EXPECT_FALSE(a->activated);  // toggled twice: as it was
}

TEST_F(CheckpointTest, RestoreBringsBackTheActiveFlagOfTheSave) {
  IPSwitchableObject* a = Make("A", {0, 0, 0});
  IPSwitchableObject* b = Make("B", {0, 0, 0});
  Frames(1);
  a->gameObject().SetActive(false);
  IPCheckpointManager::SaveCheckpointState();
  a->gameObject().SetActive(true);
  b->gameObject().SetActive(false);
  IPCheckpointManager::RestoreCheckpointState();
  EXPECT_FALSE(a->gameObject().activeSelf());  // inactive at the save: deactivated again
  EXPECT_TRUE(b->gameObject().activeSelf());   // deactivated after it: reactivated
}

TEST_F(CheckpointTest, RegistryHoldsEachObjectOnceAndSkipsDestroyedOnes) {
  IPSwitchableObject* a = Make("A", {0, 0, 0});
  IPSwitchableObject* b = Make("B", {0, 0, 0});
  IPSwitchableObject* c = Make("C", {0, 0, 0});
  Frames(1);
  IPCheckpointManager::AddIPGameObject(a);
  EXPECT_EQ(IPCheckpointManager::Registered(), (std::vector<IPGameObject*>{a, b, c}));

  engine::Destroy(&b->gameObject());
  Frames(1);
  a->transform().SetPosition({1, 0, 0});
  c->transform().SetPosition({3, 0, 0});
  IPCheckpointManager::RestoreCheckpointState();
  EXPECT_EQ(a->transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(c->transform().position(), Vector3(0, 0, 0));  // the walk went past the dead entry
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace kittest
