// The app's sign-in service: signs in as a guest or through the social network, remembers a
// social sign-in in the preferences ("login_page_authetication_type"), signs out, and sends the
// outcome out again through its own static events, which pages subscribe to while they are
// enabled (any thread may subscribe). While enabled it listens to the social network handler.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"

class LoginHandler : public engine::Behaviour {
 public:
  // TWITTER has no sign-in behind it: a login with it only records the type.
  enum class LoginType { GUEST = 0, FACEBOOK = 1, TWITTER = 2 };

  static inline engine::Ref<LoginHandler> Instance;  // the last one created

  static inline engine::Event<> Authenticated{"Authenticated"};            // a sign-in succeeded
  static inline engine::Event<> AuthenticateFailed{"AuthenticateFailed"};  // a social one failed
  static inline engine::Event<> Share{"Share"};  // forwarded from the social handler
  static inline engine::Event<engine::Sprite*> LoadPicture{"LoadPicture"};  // null for a guest
  static inline engine::Event<std::string> LoadName{"LoadName"};

  LoginType loginType = LoginType::GUEST;  // the type of the last Login

  // Signs in; the outcome comes through the events (at once for a guest). A type outside the
  // enum is an error line and nothing else.
  void Login(LoginType type);
  // The stored type (GUEST when none or when the stored value is no type); also logged.
  LoginType getAuthenticatedType();
  // Whether a type is stored.
  bool isAuthenticated();
  // Signs out of the social network when that was the stored type, deletes the stored type and
  // player name.
  void SignOut();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int authenticatedToken_ = 0, failedToken_ = 0, shareToken_ = 0, pictureToken_ = 0,
      nameToken_ = 0;
};

ENGINE_ENUM_NAMES(LoginHandler::LoginType, "GUEST", "FACEBOOK", "TWITTER")
