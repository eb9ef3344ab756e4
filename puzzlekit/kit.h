// What every kit object shares: how the kit ball is recognised (its object's name contains
// "IPPlayer"), the kit lock, and reads of the published managers. Kit objects read the scene
// manager and the game manager through these helpers: a missing manager is one error line per
// reader until the next runtime reset, and the read gives nothing, so the step that needed it
// does nothing.
#pragma once

#include <string>

#include "engine/core/engine.h"

class MKSceneManager;
class MKGameManager;

namespace engine {
class AudioSource;
class Collider;
struct Collision;
}

namespace kit {

// The part of the kit ball's object name that every kit object looks for.
inline constexpr const char* kBallName = "IPPlayer";

bool IsKitBall(const engine::GameObject* g);
bool IsKitBall(const engine::Collider* c);

// The published scene manager / game manager, or nullptr after one error line naming the reader.
MKSceneManager* Scene(const char* reader);
MKGameManager* Game(const char* reader);

// True while the kit is locked; also true (frozen) when the scene has no scene manager.
bool Locked(const char* reader);

// Fraction of a timed travel: clamp(timer / duration, 0, 1); a duration of 0 or less is done.
float Progress(float timer, float duration);

// The vector with its vertical part dropped, normalised (zero when it was vertical).
engine::Vector3 Flat(engine::Vector3 v);

// Half the height of the object's collider bounding box; 0 without a collider.
float HalfHeight(const engine::GameObject& g);

// Plays the audio source if there is one.
void Play(engine::AudioSource* source);

// A number as the kit's log lines write it: the shortest decimal form ("90", "45.5").
std::string Decimal(float v);

// An Euler angle as read back (0..360) taken into (-180, 180].
float SignedAngle(float degrees);

// The object of a contact's other body (the collider's object when it has no body).
engine::GameObject* BodyObject(const engine::Collision& c);

// Squared distance below 1e-5 squared: a travel has arrived.
bool Arrived(engine::Vector3 a, engine::Vector3 b);

}  // namespace kit
