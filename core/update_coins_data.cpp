/*
 * Writes the coin total into its text on enable and at each coin-text event after that, holding
 * one subscription until it is disabled.
 */
#include "core/update_coins_data.h"

#include <string>

#include "core/static_variables.h"
#include "engine/ui/text.h"

void UpdateCoinsData::Refresh() {
  textCoins->SetText(std::to_string(StaticVariables::TotalCoinsCollected()));
}

void UpdateCoinsData::OnEnable() {
  textCoins = GetComponent<engine::Text>();
  Refresh();
  // A token already held means a repeated enable does not subscribe twice.
  if (token_ == 0) token_ = StaticVariables::UpdateTextData.Subscribe([this] { Refresh(); });
}

void UpdateCoinsData::OnDisable() {
  if (token_ != 0) StaticVariables::UpdateTextData.Unsubscribe(token_);
  token_ = 0;
}

void UpdateCoinsData::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("textCoins", textCoins);
}

REGISTER_COMPONENT(UpdateCoinsData);
