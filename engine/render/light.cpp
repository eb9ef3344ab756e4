/*
 * Lists a light's fields for scene data and holds the one skybox reference behind RenderSettings.
 * The reference is process-wide; a system added to the Runtime during static initialisation
 * empties it on reset, so no skybox carries over.
 */
#include "engine/render/light.h"

#include "engine/core/runtime.h"

namespace engine {

void Light::Reflect(Reflector& r) {
  r.f("type", type_);
  r.f("color", color_);
  r.f("intensity", intensity_);
  r.f("range", range_);
  r.f("spotAngle", spotAngle_);
}

REGISTER_COMPONENT(Light);

namespace {
Ref<Material>& Skybox() {
  static auto* s = new Ref<Material>();
  return *s;
}

class RenderSettingsSystem final : public EngineSystem {
 public:
  void OnReset() override { Skybox().Reset(); }
};
RenderSettingsSystem g_system;
struct Registrar {
  Registrar() { Runtime::Get().AddSystem(&g_system); }
} g_registrar;
}  // namespace

namespace RenderSettings {
Material* skybox() { return Skybox().get(); }
void SetSkybox(Material* m) { Skybox().Reset(m); }
}  // namespace RenderSettings

}  // namespace engine
