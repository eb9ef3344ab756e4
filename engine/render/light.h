// Lights (type, colour, intensity, range) and the scene's render settings (the skybox).
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace engine {

enum class LightType { Spot, Directional, Point };

class Light : public Behaviour {
 public:
  LightType type() const { return type_; }
  void SetType(LightType t) { type_ = t; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float v) { intensity_ = v < 0 ? 0 : v; }
  float range() const { return range_; }
  void SetRange(float v) { range_ = v < 0 ? 0 : v; }
  float spotAngle() const { return spotAngle_; }
  void SetSpotAngle(float v) { spotAngle_ = v; }

  // Scene data: "type", "color", "intensity", "range", "spotAngle".
  void Reflect(Reflector& r) override;

 private:
  LightType type_ = LightType::Point;
  Color color_ = Color::White();
  float intensity_ = 1;
  float range_ = 10;
  float spotAngle_ = 30;
};

// Scene-wide render settings; cleared by Runtime::Reset, set by the scene loader.
namespace RenderSettings {
Material* skybox();
void SetSkybox(Material* m);
}  // namespace RenderSettings

}  // namespace engine

ENGINE_ENUM_NAMES(engine::LightType, "Spot", "Directional", "Point")
