#include "services/ads/iron_source_handler.h"

REGISTER_COMPONENT(IronSourceHandler);

void IronSourceHandler::Awake() { Instance.Reset(this); }

void IronSourceHandler::ShowBanner(bool isShow, sdk::ads::BannerPosition position) {
  engine::Trace::Emit("ad",
                      {{"op", isShow ? "banner_show" : "banner_hide"},
                       {"format", "banner"},
                       {"position", position == sdk::ads::BannerPosition::Top ? "Top" : "Bottom"}});
}
