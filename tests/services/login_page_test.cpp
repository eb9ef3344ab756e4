// The login page's way on: the page's own next scene when the scene sets one, else the hub's;
// with neither, an error line and the page stays. Agreement toggles that are missing count as
// not ticked.
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "services/signin/login_scene_calls.h"
#include "tests/services/signin_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class LoginPageTest : public SignInTest {
 protected:
  void SetUp() override {
    SignInTest::SetUp();
    Scenes({{"Login", "[]"}, {"Hub", "[]"}, {"Own", "[]"}});
    services->AddComponent<LoginHandler>();
    MakePage();
  }
  // A page with both agreements ticked (a scene load removes the page: make it again).
  void MakePage() {
    page = engine::GameObject::Create("LoginPage")->AddComponent<LoginSceneCalls>();
    for (auto* box : {&page->privacyPolicyCheckbox, &page->userAgreementCheckbox}) {
      engine::Toggle* t = engine::GameObject::Create("Box")->AddComponent<engine::Toggle>();
      t->SetIsOn(true);
      box->Reset(t);
    }
  }
  std::string Loaded() const {
    auto loads = Events("scene_loaded");
    return loads.empty() ? "" : loads.back().value("name", "");
  }
  LoginSceneCalls* page = nullptr;
};

TEST_F(LoginPageTest, TheWayOnIsThePagesOwnSceneElseTheHubs) {
  struct Case {
    const char* own;
    const char* hub;
    const char* want;  // "" stays
  } cases[] = {{"Own", "Hub", "Own"}, {"", "Hub", "Hub"}, {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    MakePage();
    page->NextScene = c.own;
    hub->NextScene = c.hub;
    capture->ClearEvents();
    capture->ClearLogs();
    page->Guest();
    Frames(1);
    EXPECT_EQ(Loaded(), c.want);
    if (!*c.want) {
      EXPECT_EQ(Errors(), (Strings{"login page: no next scene named; staying on the page"}));
    }
  }
}

TEST_F(LoginPageTest, AMissingToggleCountsAsNotTicked) {
  page->NextScene = "Own";
  page->userAgreementCheckbox.Reset();
  EXPECT_FALSE(page->CheckAgreements());
  page->Guest();
  Frames(1);
  EXPECT_EQ(Toasts(), (Strings{"Please Agree User Agreement", "Please Agree User Agreement"}));
  EXPECT_EQ(Loaded(), "");
}

}  // namespace
