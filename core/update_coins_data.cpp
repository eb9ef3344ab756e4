#include "core/update_coins_data.h"

void UpdateCoinsData::Refresh() {}
void UpdateCoinsData::OnEnable() {}
void UpdateCoinsData::OnDisable() {}
void UpdateCoinsData::Reflect(engine::Reflector& r) { Behaviour::Reflect(r); }

REGISTER_COMPONENT(UpdateCoinsData);
