/*
 * Turns a reward placement into text by indexing the registered enum names, which must follow the
 * enum's order.
 */
#include "services/ads/reward_type.h"

#include <string>

std::string RewardTypeName(RewardType_Pelmora placement) {
  const auto& names = engine::EnumNames<RewardType_Pelmora>::names();
  auto i = static_cast<size_t>(placement);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(placement));
}
