#include "core/update_coins_data.h"

#include <string>

#include "core/static_variables.h"

#if __has_include("engine/ui/text.h")
#include "engine/ui/text.h"
#define COINS_HAS_TEXT 1
#endif

void UpdateCoinsData::Refresh() {
#ifdef COINS_HAS_TEXT
  textCoins->SetText(std::to_string(StaticVariables::TotalCoinsCollected()));
#endif
}

void UpdateCoinsData::OnEnable() {
#ifdef COINS_HAS_TEXT
  textCoins = GetComponent<engine::Text>();
#endif
  Refresh();
  if (token_ == 0) token_ = StaticVariables::UpdateTextData.Subscribe([this] { Refresh(); });
}

void UpdateCoinsData::OnDisable() {
  if (token_ != 0) StaticVariables::UpdateTextData.Unsubscribe(token_);
  token_ = 0;
}

void UpdateCoinsData::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
#ifdef COINS_HAS_TEXT
  r.f("textCoins", textCoins);
#endif
}

REGISTER_COMPONENT(UpdateCoinsData);
