/*
 * Turns the social handler's events into this class's own static events, so that pages need to
 * know only this one. A guest login raises its events directly, while a social login goes to the
 * social handler and its outcome returns through the subscriptions made in OnEnable; the handler
 * therefore has to be enabled before Login is called. The stored sign-in type is written on social
 * success and removed by SignOut.
 */
#include "services/signin/login_handler.h"

#include "engine/storage/prefs.h"
#include "services/config/game_constants.h"
#include "services/signin/facebook_handler.h"
#include "services/signin/sign_in_support.h"

REGISTER_COMPONENT(LoginHandler);

void LoginHandler::Reflect(engine::Reflector& r) {
  r.m("Login", &LoginHandler::Login);
  r.m("SignOut", &LoginHandler::SignOut);
}

void LoginHandler::Awake() { Instance.Reset(this); }

// Each forward runs only while this handler lives (a handler destroyed without being disabled
// forwards nothing).
void LoginHandler::OnEnable() {
  using FB = FacebookHandler_Pelmora;
  engine::Ref<LoginHandler> self(this);
  authenticatedToken_ = FB::FacebookAuthenticated.Subscribe([self](LoginType) {
    if (!self) return;
    // Stored before the event goes out, so that a subscriber asking isAuthenticated or
    // getAuthenticatedType already gets the new answer.
    engine::Prefs::SetInt(GameConstants::LOGIN_TYPE, static_cast<int>(LoginType::FACEBOOK));
    Authenticated.Raise();
  });
  failedToken_ = FB::FacebookAuthenticateFailed.Subscribe([self] {
    if (self) AuthenticateFailed.Raise();
  });
  nameToken_ = FB::FacebookLoadName.Subscribe([self](std::string name) {
    if (self) LoadName.Raise(name);
  });
  pictureToken_ = FB::FacebookLoadPicture.Subscribe([self](engine::Sprite* picture) {
    if (self) LoadPicture.Raise(picture);
  });
  shareToken_ = FB::FacebookShare.Subscribe([self] {
    if (self) Share.Raise();
  });
}

void LoginHandler::OnDisable() {
  using FB = FacebookHandler_Pelmora;
  // Each token belongs to the event that returned it in OnEnable, so a new forward needs its own
  // token and its own line here.
  FB::FacebookAuthenticated.Unsubscribe(authenticatedToken_);
  FB::FacebookAuthenticateFailed.Unsubscribe(failedToken_);
  FB::FacebookLoadName.Unsubscribe(nameToken_);
  FB::FacebookLoadPicture.Unsubscribe(pictureToken_);
  FB::FacebookShare.Unsubscribe(shareToken_);
}

void LoginHandler::Login(LoginType type) {
  switch (type) {
    // Nothing is stored for a guest, so isAuthenticated does not become true through this login.
    // The null picture tells subscribers that there is none to show.
    case LoginType::GUEST:
      loginType = type;
      Authenticated.Raise();
      LoadName.Raise("Guest");
      LoadPicture.Raise(nullptr);
      return;
    case LoginType::FACEBOOK: {
      loginType = type;
      // Offline, the toast is the only outcome: neither Authenticated nor AuthenticateFailed is
      // raised, though loginType has already changed.
      if (!signin::IsOnline()) {
        signin::ShowToast("Network Not Available");
        return;
      }
      FacebookHandler_Pelmora* social = FacebookHandler_Pelmora::Instance.get();
      if (!social) {
        engine::Log::Error("no Facebook handler in the scene; the sign-in does not start");
        return;
      }
      social->Login();
      return;
    }
    case LoginType::TWITTER:
      loginType = type;
      return;
  }
  engine::Log::Error("sign-in type " + std::to_string(static_cast<int>(type)) +
                     " is none of GUEST, FACEBOOK or TWITTER; no sign-in");
}

LoginHandler::LoginType LoginHandler::getAuthenticatedType() {
  int stored = engine::Prefs::GetInt(GameConstants::LOGIN_TYPE, 0);
  engine::Log::Diagnostic(std::to_string(stored));
  // The preference is a plain integer, so it is checked before the cast: 2 is returned as TWITTER,
  // 3 is logged and read as GUEST. A missing key gives 0, also GUEST; only isAuthenticated tells
  // that case apart.
  if (stored < 0 || stored > static_cast<int>(LoginType::TWITTER)) {
    engine::Log::Error("stored sign-in type " + std::to_string(stored) +
                       " is no sign-in type; read as GUEST");
    return LoginType::GUEST;
  }
  return static_cast<LoginType>(stored);
}

bool LoginHandler::isAuthenticated() { return engine::Prefs::HasKey(GameConstants::LOGIN_TYPE); }

void LoginHandler::SignOut() {
  // The type has to be read before the keys are deleted below; afterwards it would read as GUEST
  // and the social sign-out would be skipped.
  if (getAuthenticatedType() == LoginType::FACEBOOK) {
    if (FacebookHandler_Pelmora* social = FacebookHandler_Pelmora::Instance.get()) {
      social->SignOut();
    } else if (sdk::social::Get().IsLoggedIn()) {
      // Without the handler the SDK is told directly, so that the sign-out really happens.
      sdk::social::Get().LogOut();
    }
  }
  engine::Prefs::DeleteKey(GameConstants::LOGIN_TYPE);
  engine::Prefs::DeleteKey(GameConstants::PLAYER_NAME);
  engine::Log::Diagnostic("Sign OUt Successfully");
}
