/*
 * Resolves a selector to one live object and renders an object's state as JSON. FindObject scans
 * the runtime's live objects, stops at the first match and explains a failure through an optional
 * message. Probe builds on it, leaves the message out and writes "found": false instead, then adds
 * the visible state and, on request, the declared fields of one component. The numbers of the
 * transform and the visible state pass through Short, while declared fields are written as
 * DumpFields gives them.
 */
#include "app/objects.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace app {

using engine::GameObject;

namespace {

// Records the first object a field refers to (the field's references are visited in order).
class FirstReference : public engine::RemapContext {
 public:
  // Mutable because the interface makes Map const, yet the visit has to leave a result behind.
  mutable engine::Object* first = nullptr;
  engine::Object* Map(engine::Object* original) const override {
    if (!first && original) first = original;
    // Handing each reference back unchanged turns the remap into a plain read of the field.
    return original;
  }
};

// A field may refer to an object or to a component on one; both lead to the object. A null
// reference gives null, as dynamic_cast passes null through.
GameObject* OwnerOf(engine::Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<engine::Component*>(o)) return &c->gameObject();
  return nullptr;
}

// Matches on an equal TypeName() and passes over components that are marked for destruction but
// still in the list.
engine::Component* ComponentOf(GameObject* g, const std::string& cls) {
  for (auto& c : g->components())
    if (c->IsAlive() && !c->state().destroyRequested && c->TypeName() == cls) return c.get();
  return nullptr;
}

// Rounds in double, so that 0.1f is written as 0.1 and not as 0.10000000149. A value such as
// -0.00001 rounds to negative zero, which compares equal to 0 and is replaced by plain 0.0.
double Short(float v) {
  double r = std::round(static_cast<double>(v) * 1e4) / 1e4;
  return r == 0 ? 0.0 : r;
}

}  // namespace

GameObject* FindObject(const std::string& selector, bool allowInactive, std::string* why) {
  auto objects = engine::Runtime::Get().LiveObjects();
  // Stores the reason if the caller wants one and yields nullptr, so a failing branch can report
  // and return in one statement.
  auto say = [&](const std::string& s) {
    if (why) *why = s;
    return nullptr;
  };
  if (selector.rfind("tag:", 0) == 0) {
    std::string tag = selector.substr(4);
    for (GameObject* g : objects)
      if (g->activeInHierarchy() && g->tag() == tag) return g;
    return say("no active object tagged \"" + tag + "\"");
  }
  if (selector.rfind("type:", 0) == 0) {
    std::string target = selector.substr(5);
    std::string cls = target, field;
    if (auto dot = target.find('.'); dot != std::string::npos) {
      cls = target.substr(0, dot);
      field = target.substr(dot + 1);
    }
    if (cls.empty()) return say("selector \"" + selector + "\" names no class");
    for (GameObject* g : objects) {
      if (!g->activeInHierarchy()) continue;
      engine::Component* c = ComponentOf(g, cls);
      if (!c) continue;
      if (field.empty()) return g;
      // The first active object with the class settles the search: a missing field or an empty
      // reference fails here, without trying later objects. The object referred to is returned
      // even if it is inactive.
      auto fl = engine::FieldList::Of(*c);
      engine::FieldAccess* f = fl.Find(field);
      if (!f) return say("class " + cls + " has no field \"" + field + "\"");
      FirstReference ref;
      f->Remap(ref);
      if (GameObject* target = OwnerOf(ref.first)) return target;
      return say("field " + cls + "." + field + " of '" + g->name() + "' refers to no object");
    }
    return say("no active object with a component of class " + cls);
  }
  GameObject* inactive = nullptr;
  for (GameObject* g : objects) {
    if (g->name() != selector) continue;
    if (g->activeInHierarchy()) return g;
    // Only remembered, since an active object of the same name may still follow and takes
    // precedence.
    if (!inactive) inactive = g;
  }
  if (allowInactive && inactive) return inactive;
  return say(std::string(inactive ? "no active object" : "no object") + " named '" + selector +
             "'");
}

nlohmann::json ShortVector(engine::Vector3 v) {
  return nlohmann::json::array({Short(v.x), Short(v.y), Short(v.z)});
}

namespace {

// What a player sees of an object besides its transform: its label, its picture's fill and
// alpha, its sound, whether its body is driven by physics.
void AddVisibleState(GameObject& g, nlohmann::json& f) {
  // A key is written only if the object has the component behind it, so an absent "alpha" differs
  // from an alpha of 0.
  if (auto* text = g.GetComponent<engine::Text>()) {
    f["text"] = text->text();
  } else if (auto* text3d = g.GetComponent<engine::Text3D>()) {
    f["text"] = text3d->text();
  }
  if (auto* image = g.GetComponent<engine::Image>()) f["fill"] = Short(image->fillAmount());
  if (auto* graphic = g.GetComponent<engine::Graphic>()) f["alpha"] = Short(graphic->drawnAlpha());
  if (auto* audio = g.GetComponent<engine::AudioSource>())
    f["audio"] = {{"playing", audio->isPlaying()}, {"volume", Short(audio->volume())}};
  if (auto* body = g.GetComponent<engine::Rigidbody>()) {
    f["velocity"] = ShortVector(body->velocity());
    f["kinematic"] = body->isKinematic();
  }
}

}  // namespace

nlohmann::json Probe(const std::string& selector, const std::string& component) {
  // Inactive objects are accepted, and the "active" key tells which kind was found.
  GameObject* g = FindObject(selector, true, nullptr);
  if (!g) return {{"object", selector}, {"found", false}};
  auto& t = g->transform();
  nlohmann::json f = {{"object", selector},
                      {"found", true},
                      {"name", g->name()},
                      {"active", g->activeInHierarchy()},
                      {"position", ShortVector(t.position())},
                      {"rotation", ShortVector(t.eulerAngles())},
                      {"scale", ShortVector(t.localScale())},
                      {"tag", g->tag()}};
  AddVisibleState(*g, f);
  if (!component.empty()) {
    f["component"] = component;
    if (engine::Component* c = ComponentOf(g, component)) {
      auto fl = engine::FieldList::Of(*c);
      f["fields"] = engine::DumpFields(fl);
    } else {
      f["fields"] = nullptr;  // the object has no such component
    }
  }
  return f;
}

}  // namespace app
