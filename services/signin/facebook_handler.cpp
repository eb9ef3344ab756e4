#include "services/signin/facebook_handler.h"

#include "sdk/social/social.h"

REGISTER_COMPONENT(FacebookHandler_Pelmora);

void FacebookHandler_Pelmora::Reflect(engine::Reflector& r) {
  r.m("Initialize", &FacebookHandler_Pelmora::Initialize);
}

void FacebookHandler_Pelmora::Awake() { Instance.Reset(this); }

void FacebookHandler_Pelmora::Initialize() {
  auto& social = sdk::social::Get();
  if (!social.IsInitialized()) {
    engine::Ref<FacebookHandler_Pelmora> self(this);
    social.Init([self] {
      sdk::social::Get().ActivateApp();
      if (FacebookHandler_Pelmora* h = self.get()) h->isInitialized = true;
    });
    return;
  }
  social.ActivateApp();
  isInitialized = true;
}

void FacebookHandler_Pelmora::LogEvent(const std::string& name) {
  auto& social = sdk::social::Get();
  if (social.IsInitialized()) social.LogAppEvent(name, 1.0f, {});
}

void FacebookHandler_Pelmora::LogEvent(const std::string& name, int level) {
  auto& social = sdk::social::Get();
  if (social.IsInitialized()) social.LogAppEvent(name, 1.0f, {{name, level}});
}
