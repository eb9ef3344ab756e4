// Finding scene objects by a step's selector, and what a `probe` line shows of one.
//
// Selectors: a name (the first active object of that name; with `allowInactive`, else the first
// inactive one); "tag:T" (the first active object tagged T); "type:C" (the first active object
// with a component of class C); "type:C.f" (the object that field f of that component refers
// to; the first one, for a list). Objects are searched in creation order.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/gameobject.h"

namespace app {

// nullptr when nothing matches; `why` then says what was looked for. A selector that cannot be
// read (e.g. "type:" alone) also gives nullptr, with `why` saying so.
engine::GameObject* FindObject(const std::string& selector, bool allowInactive, std::string* why);

// The fields of a `probe` line for `selector` (found or not): the transform, and what a player
// sees (text, fill, alpha, audio, whether the body is kinematic). With `component`, also that
// component's declared fields under "fields" (null when the object has no such component).
nlohmann::json Probe(const std::string& selector, const std::string& component = "");

// A vector as a short JSON list (rounded to 1e-4, no negative zero).
nlohmann::json ShortVector(engine::Vector3 v);

}  // namespace app
