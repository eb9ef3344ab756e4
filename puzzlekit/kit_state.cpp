// What the runner's state line shows of the kit's level objects: under
// `static.IPCheckpointManager`, each registered object by name with its active flag, its
// switched-on flag and what its kind keeps moving (a switch's press, a mover's next stop and
// pause, a rotator's step angle, a cannon's muzzle light, a fan's blade speed, ...).
#include <nlohmann/json.hpp>

#include "engine/core/state_dump.h"
#include "engine/render/light.h"
#include "puzzlekit/checkpoints.h"
#include "puzzlekit/ip_bomb.h"
#include "puzzlekit/ip_cannon.h"
#include "puzzlekit/ip_catapult.h"
#include "puzzlekit/ip_collapser.h"
#include "puzzlekit/ip_fan.h"
#include "puzzlekit/ip_mover.h"
#include "puzzlekit/ip_rotator.h"
#include "puzzlekit/ip_switch.h"
#include "puzzlekit/mk_teleporter.h"

namespace {

nlohmann::json Describe(IPGameObject* o) {
  nlohmann::json out{{"active", o->gameObject().activeSelf()}};
  if (auto* s = dynamic_cast<IPSwitchableObject*>(o)) out["activated"] = s->activated;
  if (auto* sw = dynamic_cast<IPSwitch*>(o)) out["switchDown"] = sw->SwitchDown();
  if (auto* m = dynamic_cast<IPMover*>(o)) {
    out["currStop"] = m->currStop;
    out["delayed"] = m->delayed;
    out["finished"] = m->finished;
  }
  if (auto* r = dynamic_cast<IPRotator*>(o)) {
    out["angle"] = r->angle;
    out["delayed"] = r->delayed;
  }
  if (auto* c = dynamic_cast<IPCannon*>(o)) {
    engine::Light* light = c->smokeHolder ? c->smokeHolder->GetComponent<engine::Light>() : nullptr;
    out["lightRange"] = light ? light->range() : 0.0f;
  }
  if (auto* c = dynamic_cast<IPCatapult*>(o)) out["launching"] = c->Launching();
  if (auto* c = dynamic_cast<IPCollapser*>(o)) out["falling"] = c->Falling();
  if (auto* b = dynamic_cast<IPBomb*>(o)) out["exploded"] = b->Exploded();
  if (auto* f = dynamic_cast<IPFan*>(o)) out["bladeSpeed"] = f->BladeSpeed();
  if (auto* t = dynamic_cast<MKTeleporter*>(o)) out["destination"] = t->destination;
  return out;
}

const bool kRegistryDump = [] {
  engine::StateDump::Register("IPCheckpointManager", [] {
    nlohmann::json out = nlohmann::json::object();
    for (IPGameObject* o : IPCheckpointManager::Registered()) out[o->gameObject().name()] = Describe(o);
    return out;
  });
  return true;
}();

}  // namespace
