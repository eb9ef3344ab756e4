#include "services/prompts/rate_pop_handler.h"

REGISTER_COMPONENT(RatePopHandler);

void RatePopHandler::Awake() { Instance.Reset(this); }

void RatePopHandler::ShowRatePopUp(int levelNumber) {
  engine::Trace::Emit("analytics", {{"kind", "prompt"}, {"name", "rate"}, {"level", levelNumber}});
}
