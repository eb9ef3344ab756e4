// The sign-in handler: guest, social and Twitter sign-ins, what it stores, its events forwarded
// from the social network handler while it is enabled, and sign-out.
#include <gtest/gtest.h>

#include "engine/storage/prefs.h"
#include "sdk/social/simulated_social.h"
#include "tests/services/signin_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using Type = LoginHandler::LoginType;
// Must match the handler's key letter for letter, odd spelling included. The value stored under it
// is the number of the LoginType, 1 for FACEBOOK.
constexpr const char* kTypeKey = "login_page_authetication_type";

// The fixture puts the social network handler and the login handler side by side. In `outcomes`,
// entries starting with "FB" come from the former and the plain ones from the latter, so their
// order shows what was forwarded and when.
class LoginHandlerTest : public SignInTest {
 protected:
  void SetUp() override {
    SignInTest::SetUp();
    Social();
    login = services->AddComponent<LoginHandler>();
  }
  // Recorded preference writes, so an empty list proves that nothing was stored, not just that a
  // key is absent now.
  std::vector<nlohmann::json> Prefs() const { return Events("pref"); }
  LoginHandler* login = nullptr;
};

TEST_F(LoginHandlerTest, AGuestIsSignedInAtOnceAndNothingIsStored) {
  login->Login(Type::GUEST);
  EXPECT_EQ(outcomes, (Strings{"authenticated", "name Guest", "no picture"}));
  EXPECT_TRUE(Prefs().empty());
  EXPECT_EQ(login->getAuthenticatedType(), Type::GUEST);
  // Being authenticated depends on a stored type. A guest stores none, and GUEST is also the type
  // read when there is none.
  EXPECT_FALSE(login->isAuthenticated());
  EXPECT_TRUE(SocialOps().empty());
}

TEST_F(LoginHandlerTest, ASocialSignInIsStoredAndItsOutcomesForwarded) {
  sdk::social::Simulated().Configure(
      nlohmann::json{{"graph", {{"me?fields=name", {{"name", "Dee"}}}}}});
  login->Login(Type::FACEBOOK);
  Frames(3);
  // Each event of the social handler comes directly before its forwarded twin.
  EXPECT_EQ(outcomes, (Strings{"FB authenticated 1", "authenticated", "FB share", "share",
                               "FB name Dee", "name Dee"}));
  EXPECT_EQ(Prefs(), (std::vector<nlohmann::json>{{{"key", kTypeKey}, {"value", 1}}}));
  EXPECT_EQ(login->getAuthenticatedType(), Type::FACEBOOK);
  EXPECT_TRUE(login->isAuthenticated());
  EXPECT_EQ(login->loginType, Type::FACEBOOK);
}

TEST_F(LoginHandlerTest, AFailedOrOfflineSocialSignIn) {
  sdk::social::Simulated().Configure(nlohmann::json{{"login", "cancel"}});
  login->Login(Type::FACEBOOK);
  Frames(1);
  EXPECT_EQ(outcomes, (Strings{"FB failed", "failed"}));
  EXPECT_TRUE(Prefs().empty());

  outcomes.clear();
  capture->ClearEvents();
  hub->isInternetAvailable = false;
  login->Login(Type::FACEBOOK);
  Frames(1);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(Toasts(), (Strings{"Network Not Available"}));
  EXPECT_TRUE(SocialOps().empty());
}

TEST_F(LoginHandlerTest, TwitterOnlyRecordsTheTypeAndAnUnknownTypeNothing) {
  login->Login(Type::TWITTER);
  EXPECT_EQ(login->loginType, Type::TWITTER);
  // A number outside the known types is logged and leaves the previous loginType in place.
  login->Login(static_cast<Type>(7));
  EXPECT_EQ(login->loginType, Type::TWITTER);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(capture->ErrorsContaining("sign-in type 7 is none of"), 1);
}

TEST_F(LoginHandlerTest, ADisabledHandlerForwardsNothing) {
  login->set_enabled(false);
  login->Login(Type::FACEBOOK);
  Frames(2);
  // The social sign-in itself succeeds, but storing the type hangs on the forwarded event, so
  // nothing is stored either.
  EXPECT_EQ(outcomes, (Strings{"FB authenticated 1", "FB share"}));
  EXPECT_TRUE(Prefs().empty());
}

TEST_F(LoginHandlerTest, SignOutDeletesBothKeysAndLeavesTheSocialNetworkForASocialSignInOnly) {
  engine::Prefs::SetString("player_name", "Guest");
  login->Login(Type::GUEST);
  login->SignOut();
  EXPECT_TRUE(SocialOps().empty());
  EXPECT_FALSE(engine::Prefs::HasKey(kTypeKey));
  EXPECT_FALSE(engine::Prefs::HasKey("player_name"));
  EXPECT_EQ(capture->ErrorsContaining("Sign OUt Successfully"), 1);

  login->Login(Type::FACEBOOK);
  Frames(1);
  ASSERT_EQ(login->getAuthenticatedType(), Type::FACEBOOK);
  capture->ClearEvents();
  login->SignOut();
  EXPECT_EQ(SocialOps(), (Strings{"logout"}));
  EXPECT_FALSE(login->isAuthenticated());

  // Without the social network handler the SDK is still told.
  login->Login(Type::FACEBOOK);
  Frames(1);
  engine::DestroyImmediate(Social());
  capture->ClearEvents();
  login->SignOut();
  EXPECT_EQ(SocialOps(), (Strings{"logout"}));
}

TEST_F(LoginHandlerTest, AStoredValueThatIsNoTypeReadsAsGuest) {
  engine::Prefs::SetInt(kTypeKey, 9);
  EXPECT_EQ(login->getAuthenticatedType(), Type::GUEST);
  EXPECT_EQ(capture->ErrorsContaining("stored sign-in type 9 is no sign-in type"), 1);
  // Only the presence of the key counts here: an unreadable type still means signed in, although
  // it reads as GUEST.
  EXPECT_TRUE(login->isAuthenticated());
}

}  // namespace
