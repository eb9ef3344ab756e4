/*
 * Turns scene and prefab JSON files into game objects. BuildScene and PrefabTemplate each give
 * their nodes to a Builder, which works in two passes: BuildNode makes objects and components and
 * queues their field data, then LoadFields fills the fields once the ids of the whole build are
 * known. If either pass throws, the caller runs Rollback to destroy what was made. The scene list,
 * parsed prefab files and prefab templates share one cache, tied to the data folder path and
 * emptied when FollowFolder sees that path change.
 */
#include "engine/scene/scene_loader.h"

#include <map>
#include <set>
#include <unordered_map>

#include "engine/app/application.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/scene/assets.h"
#include "engine/scene/data_files.h"
#include "engine/storage/json/json_record.h"

namespace engine {

namespace {

using json = nlohmann::json;

// prefabFiles holds parsed JSON, built afresh for every prefab instance; templates holds built
// objects, which {"prefab": ...} references point at. A std::map keeps its elements in place while
// others are added, so a reference from PrefabFile survives the reading of nested prefabs, until
// Forget clears the map.
struct Cache {
  std::string folder;
  // True once a read was attempted, even a failed one.
  bool listRead = false;
  std::vector<std::string> list;
  std::string listProblem;  // why the list is empty
  std::map<std::string, json> prefabFiles;
  std::map<std::string, Ref<GameObject>> templates;
};

// The cache is never deleted, so the refs in it are not released during static destruction at
// exit.
Cache& C() {
  static Cache* c = new Cache();
  return *c;
}

// Must run before a cache lookup. A changed path empties the cache, so a reference from PrefabFile
// must not be held across a change of folder.
void FollowFolder() {
  std::string f = Application::dataPath();
  if (f != C().folder) {
    SceneFiles::Forget();
    // Forget leaves the folder alone; without this line each later call would empty the cache
    // again.
    C().folder = f;
  }
}

// Keeps error messages short: a 200-byte dump becomes its first 60 bytes and "...".
std::string Shown(const json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 60) + "..." : s;
}

// An unreadable file and bad JSON both end as SceneLoadError, prefixed with the relative path.
json ParseFile(const std::string& rel) {
  auto text = DataFiles::Read(DataFiles::PathOf(rel));
  if (!text) throw SceneLoadError(rel + ": file not found");
  json j;
  std::string why;
  if (!jsonrec::Parse(*text, &j, &why)) throw SceneLoadError(rel + ": " + why);
  return j;
}

// A failed read is not cached, so the next call tries the file again. The name check can follow
// the lookup because a cached name passed it when first read.
const json& PrefabFile(const std::string& name) {
  FollowFolder();
  auto& c = C();
  auto it = c.prefabFiles.find(name);
  if (it != c.prefabFiles.end()) return it->second;
  if (!Assets::IsSafeName(name)) throw SceneLoadError("prefab name '" + name + "' is not allowed");
  std::string rel = "prefabs/" + name + ".json";
  json j = ParseFile(rel);
  // contains must come before [], which would add a missing key to a non-const json. The size test
  // refuses extra keys next to "root".
  if (!j.is_object() || !j.contains("root") || !j["root"].is_object() || j.size() != 1)
    throw SceneLoadError(rel + ": a prefab file is {\"root\": {object}}");
  return c.prefabFiles.emplace(name, std::move(j)).first->second;
}

// Objects nested in objects (prefab instances counted as a level): far above any real scene,
// and a bound on every recursive walk of a hierarchy.
constexpr int kMaxObjectDepth = 128;
// Objects one build makes (a scene file, or a prefab template, with every prefab instance in
// it): fifty times the largest shipped scene, and a bound on what a small chain of prefabs, each
// holding the next several times, can make.
constexpr size_t kMaxObjectsPerBuild = 10000;

// A key outside this set fails the build, so a misspelt key is reported, not ignored. A new key
// read in BuildNode must be added here too.
const std::set<std::string> kObjectKeys = {"id",     "name",      "tag",        "layer",
                                           "active", "transform", "components", "children",
                                           "prefab", "overrides"};

// Used for one build, then dropped. Ids are kept as paths, so several instances of one prefab do
// not clash: object 2 inside instance 5 is "5/2", and object 2 of the outer file is "2".
class Builder {
 public:
  explicit Builder(int scene) : scene_(scene) {}

  // Phase 1: objects and components; phase 2: fields.
  // `via` names the prefab instance (and its file) that a prefab's objects are built for.
  GameObject* BuildNode(const json& node, Transform* parent, const std::string& file,
                        const std::string& prefix, const std::string& via = "") {
    // Grows into the full trail for error messages, for example "a.json: object 'Door' (id 3),
    // prefab 'P' > prefabs/P.json: object 'Root'".
    std::string where = via + file + ": object";
    // Tested before the increment, so 128 nested levels pass and the next is refused. A prefab
    // instance uses two levels: its own node and the root node in the prefab's file.
    if (depth_ >= kMaxObjectDepth) {
      throw SceneLoadError(file + ": objects nested deeper than " +
                           std::to_string(kMaxObjectDepth) + " levels (prefab instances included)");
    }
    ++depth_;
    // Restores the depth on a normal return and on a throw alike.
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth_};
    if (!node.is_object())
      throw SceneLoadError(where + " entry " + Shown(node) + " is not an object");
    std::string id;
    if (node.contains("id")) {
      // Numbers and strings share one key space: 5 and "5" in the same file count as a duplicate.
      // A slash is refused because it separates the parts of an id path.
      const json& j = node["id"];
      if (j.is_number_integer())
        id = std::to_string(j.get<long long>());
      else if (j.is_string() && !j.get<std::string>().empty() &&
               j.get<std::string>().find('/') == std::string::npos)
        id = j.get<std::string>();
      else
        throw SceneLoadError(where + " id " + Shown(j) + " is not a number or a plain name");
    }
    std::string name = "GameObject";
    if (node.contains("name")) {
      if (!node["name"].is_string()) throw SceneLoadError(where + ": name is not a string");
      name = node["name"].get<std::string>();
    }
    where += " '" + name + "'" + (id.empty() ? "" : " (id " + id + ")");
    for (auto it = node.begin(); it != node.end(); ++it)
      if (!kObjectKeys.count(it.key()))
        throw SceneLoadError(where + ": unknown key '" + it.key() + "'");

    GameObject* g = nullptr;
    std::string innerPrefix;
    if (node.contains("prefab")) {
      const json& p = node["prefab"];
      if (!p.is_string()) throw SceneLoadError(where + ": prefab is not a name");
      std::string pname = p.get<std::string>();
      // The stack holds just the prefabs now being built, so using one prefab twice side by side
      // is fine; meeting it inside itself is the error.
      for (auto& s : stack_)
        if (s == pname) throw SceneLoadError(where + ": prefab '" + pname + "' contains itself");
      const json* pf;
      try {
        pf = &PrefabFile(pname);
      } catch (const SceneLoadError& e) {
        throw SceneLoadError(where + ": prefab '" + pname + "': " + e.what());
      }
      // With prefix "5/", an instance with id 3 gives "5/3/". Instances without an id get "#1/",
      // "#2/" and so on, numbered across the build.
      innerPrefix = prefix + (id.empty() ? "#" + std::to_string(++anon_) : id) + "/";
      stack_.push_back(pname);
      // The instance node makes no object of its own: the prefab's root goes directly under this
      // node's parent, and the steps below then apply to that root.
      g = BuildNode((*pf)["root"], parent, "prefabs/" + pname + ".json", innerPrefix,
                    where + ", prefab '" + pname + "' > ");
      stack_.pop_back();
      // Without a "name" key the prefab root keeps its own name, not the "GameObject" default.
      if (node.contains("name")) g->SetName(name);
    } else {
      if (node.contains("overrides"))
        throw SceneLoadError(where + ": overrides belong to prefab instances");
      // Counted where an object is really made, so 10000 succeed and the next is refused. Five
      // prefabs, each holding the next ten times, would otherwise make 1 + 10 + 100 + 1000 + 10000
      // = 11111 objects.
      if (made_.size() >= kMaxObjectsPerBuild) {
        throw SceneLoadError(where + ": the file builds more than " +
                             std::to_string(kMaxObjectsPerBuild) +
                             " objects (prefab instances included)");
      }
      g = Runtime::Get().NewObject(name, scene_);
      made_.push_back(g);
      if (parent) g->transform().SetParent(parent, false);
    }
    if (!id.empty()) {
      // A prefab root can be known by two keys: with id 1 in its own file and instance id 5, both
      // "5/1" and "5" lead to it.
      if (!ids_.emplace(prefix + id, g).second)
        throw SceneLoadError(where + ": id " + id + " is used twice");
    }
    ObjectProps(g, node, where);
    // Overrides run before this node's own components are added, so they match components that
    // came from the prefab.
    if (node.contains("overrides")) Overrides(g, node["overrides"], where, prefix, innerPrefix);
    if (node.contains("components")) Components(g, node["components"], where, prefix);
    if (node.contains("children")) {
      const json& ch = node["children"];
      if (!ch.is_array()) throw SceneLoadError(where + ": children is not a list");
      // Children listed on an instance belong to the file that holds the instance, so they take
      // prefix, not innerPrefix.
      for (const json& c : ch) BuildNode(c, &g->transform(), file, prefix, via);
    }
    return g;
  }

  // Call after the last BuildNode, so a field can refer to an object that appears later in the
  // file. Entries load in queue order: a prefab's own fields are queued before the overrides of
  // its instance, so the override is applied last and wins.
  void LoadFields() {
    for (auto& p : pending_) {
      Ctx ctx(*this, p.prefix);
      try {
        auto fl = FieldList::Of(*p.component);
        // Qualified because this method's own name hides the engine function.
        engine::LoadFields(fl, p.fields, ctx);
      } catch (const FieldError& e) {
        throw SceneLoadError(p.where + ": " + e.what());
      } catch (const SceneLoadError& e) {
        throw SceneLoadError(p.where + ": " + e.what());
      } catch (const nlohmann::json::exception& e) {
        throw SceneLoadError(p.where + ": " + e.what());
      }
    }
  }

  // Parents are made before their children, so the reverse order destroys children first. The
  // alive check skips objects that are already gone.
  void Rollback() {
    auto& rt = Runtime::Get();
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
      if ((*it)->IsAlive()) rt.DestroyNow(*it);
  }

 private:
  // Field data waiting for the second pass. The prefix records which file's ids the references in
  // it mean.
  struct Pending {
    Component* component;
    json fields;
    std::string prefix;
    std::string where;
  };

  class Ctx : public LoadContext {
   public:
    Ctx(Builder& b, std::string prefix) : b_(b), prefix_(std::move(prefix)) {}
    Object* Resolve(const json& v, const std::function<bool(Object*)>& accepts) override {
      return b_.ResolveRef(v, prefix_, accepts);
    }

   private:
    Builder& b_;
    std::string prefix_;
  };

  // Can run in the first pass because these values refer to no other objects. Keys that are absent
  // leave their part as it was: an instance giving just "position" keeps the prefab's rotation and
  // scale.
  static void Transform_(GameObject* g, const json& t, const std::string& where) {
    if (!t.is_object()) throw SceneLoadError(where + ": transform is not an object");
    PlainLoadContext ctx;
    Transform& tr = g->transform();
    for (auto it = t.begin(); it != t.end(); ++it) {
      try {
        if (it.key() == "position") {
          Vector3 v;
          FieldCodec<Vector3>::Load(*it, v, ctx);
          tr.SetLocalPosition(v);
        } else if (it.key() == "rotation") {
          Quaternion q;
          FieldCodec<Quaternion>::Load(*it, q, ctx);
          tr.SetLocalRotation(q);
        } else if (it.key() == "scale") {
          Vector3 v;
          FieldCodec<Vector3>::Load(*it, v, ctx);
          tr.SetLocalScale(v);
        } else {
          throw FieldError("unknown key");
        }
      } catch (const FieldError& e) {
        throw SceneLoadError(where + ", transform '" + it.key() + "': " + e.what());
      }
    }
  }

  static void ObjectProps(GameObject* g, const json& node, const std::string& where) {
    if (node.contains("tag")) {
      if (!node["tag"].is_string()) throw SceneLoadError(where + ": tag is not a string");
      g->SetTag(node["tag"].get<std::string>());
    }
    if (node.contains("layer")) {
      const json& l = node["layer"];
      if (!l.is_number_integer() || l.get<long long>() < 0 || l.get<long long>() > 31)
        throw SceneLoadError(where + ": layer is not a number from 0 to 31");
      g->SetLayer(l.get<int>());
    }
    if (node.contains("active")) {
      if (!node["active"].is_boolean())
        throw SceneLoadError(where + ": active is not true or false");
      g->SetActiveSelfNoCallbacks(node["active"].get<bool>());
    }
    if (node.contains("transform")) Transform_(g, node["transform"], where);
  }

  void Components(GameObject* g, const json& list, const std::string& where,
                  const std::string& prefix) {
    if (!list.is_array()) throw SceneLoadError(where + ": components is not a list");
    for (const json& c : list) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw SceneLoadError(where + ": component entry " + Shown(c) + " has no \"type\"");
      std::string type = c["type"].get<std::string>();
      std::string cw = where + ", component '" + type + "'";
      for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
          throw SceneLoadError(cw + ": unknown key '" + it.key() + "'");
      if (type == "Transform")
        throw SceneLoadError(cw + ": the transform is given by \"transform\"");
      auto made = TypeRegistry::Create(type);
      if (!made) throw SceneLoadError(cw + ": unknown component class");
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) throw SceneLoadError(cw + ": enabled is not true or false");
        made->set_enabled(c["enabled"].get<bool>());
      }
      Component* comp = g->AddComponentInstance(std::move(made));
      if (c.contains("fields")) {
        if (!c["fields"].is_object()) throw SceneLoadError(cw + ": fields is not an object");
        // The JSON is copied, so the queue does not depend on the parsed file staying in memory.
        pending_.push_back({comp, c["fields"], prefix, cw});
      }
    }
  }

  // The two prefixes serve different lookups. For instance 5, an override with object 2 and value
  // {"id": 7} finds its target at "5/2" but resolves the value as "7", an object of the file that
  // wrote the override.
  void Overrides(GameObject* root, const json& list, const std::string& where,
                 const std::string& scenePrefix, const std::string& innerPrefix) {
    if (!list.is_array()) throw SceneLoadError(where + ": overrides is not a list");
    for (const json& o : list) {
      if (!o.is_object() || !o.contains("component") || !o["component"].is_string() ||
          !o.contains("field") || !o["field"].is_string() || !o.contains("value"))
        throw SceneLoadError(where + ": override " + Shown(o) +
                             " needs \"component\", \"field\" and \"value\"");
      GameObject* target = root;
      std::string tw = where;
      if (o.contains("object")) {
        const json& id = o["object"];
        std::string key = id.is_number_integer() ? std::to_string(id.get<long long>())
                          : id.is_string()       ? id.get<std::string>()
                                                 : "";
        // A string id may be a path: "3/2" reaches object 2 inside the nested instance 3.
        auto it = ids_.find(innerPrefix + key);
        if (key.empty() || it == ids_.end())
          throw SceneLoadError(where + ": override names no object " + Shown(id) +
                               " of the prefab");
        target = it->second;
        tw += " > '" + target->name() + "'";
      }
      std::string type = o["component"].get<std::string>();
      Component* comp = nullptr;
      // Takes the first component of that class; further ones of the same class on the object are
      // not reached. The transform is skipped, since an instance places itself through its
      // "transform" key.
      for (auto& c : target->components())
        if (!c->state().isTransform && c->TypeName() == type) {
          comp = c.get();
          break;
        }
      std::string cw = tw + ", component '" + type + "'";
      if (!comp) throw SceneLoadError(cw + ": override of a component the prefab object lacks");
      // Wrapped as an object with one field, so it loads the same way as ordinary component
      // fields.
      pending_.push_back(
          {comp, json{{o["field"].get<std::string>(), o["value"]}}, scenePrefix, cw});
    }
  }

  // Returns an object that passed accepts, or throws FieldError; it does not return null.
  Object* ResolveRef(const json& v, const std::string& prefix,
                     const std::function<bool(Object*)>& accepts) {
    const char* form =
        "a reference is {\"id\": ...}, {\"prefab\": \"Name\"} or {\"asset\": \"Name\"}, "
        "with an optional \"component\": \"Class\"";
    if (!v.is_object()) throw FieldError(std::string(form) + "; got " + Shown(v));
    // Exactly one form must be present: {"id": 5, "prefab": "P"} counts 2 and is refused. An
    // unknown key sets the count to 0, which ends in the same error.
    int forms = static_cast<int>(v.contains("id")) + static_cast<int>(v.contains("prefab")) +
                static_cast<int>(v.contains("asset"));
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "id" && it.key() != "prefab" && it.key() != "asset" &&
          it.key() != "component")
        forms = 0;
    if (forms != 1) throw FieldError(std::string(form) + "; got " + Shown(v));
    std::string cls;
    if (v.contains("component")) {
      if (!v["component"].is_string()) throw FieldError(std::string(form) + "; got " + Shown(v));
      cls = v["component"].get<std::string>();
    }
    if (v.contains("asset")) {
      if (!v["asset"].is_string()) throw FieldError(std::string(form) + "; got " + Shown(v));
      std::string n = v["asset"].get<std::string>();
      Object* a = Assets::Resolve(n, accepts);
      if (!a) throw FieldError("no asset named '" + n + "' of the wanted kind");
      return a;
    }
    GameObject* g = nullptr;
    if (v.contains("id")) {
      const json& id = v["id"];
      std::string key = id.is_number_integer() ? std::to_string(id.get<long long>())
                        : id.is_string()       ? id.get<std::string>()
                                               : "";
      auto it = ids_.find(prefix + key);
      if (key.empty() || it == ids_.end())
        throw FieldError("no object with id " + Shown(id) + " in this file");
      g = it->second;
    } else {
      if (!v["prefab"].is_string()) throw FieldError(std::string(form) + "; got " + Shown(v));
      try {
        // Gives the shared template, not a new instance. This may start another Builder while this
        // one is in LoadFields; that one has its own queue and ids, so the loop here is not
        // disturbed.
        g = SceneFiles::PrefabTemplate(v["prefab"].get<std::string>());
      } catch (const SceneLoadError& e) {
        throw FieldError(std::string("prefab '") + v["prefab"].get<std::string>() +
                         "': " + e.what());
      }
    }
    // Without a "component" key the object itself is tried first, then its components in order.
    // With one, just components of that class are tried.
    if (cls.empty() && accepts(g)) return g;
    for (auto& c : g->components()) {
      if (!cls.empty() && c->TypeName() != cls) continue;
      if (accepts(c.get())) return c.get();
    }
    throw FieldError("object '" + g->name() + "' has no " +
                     (cls.empty() ? std::string("component of the wanted type")
                                  : "'" + cls + "' of the wanted type"));
  }

  int scene_;
  int depth_ = 0;  // nodes being built, prefab roots included
  int anon_ = 0;
  std::vector<std::string> stack_;  // prefab files being built (a prefab inside itself)
  std::vector<GameObject*> made_;
  std::unordered_map<std::string, GameObject*> ids_;
  std::vector<Pending> pending_;
};

}  // namespace

namespace SceneFiles {

// The list is empty after a failure, and SceneListProblem then gives the reason.
const std::vector<std::string>& SceneList() {
  FollowFolder();
  auto& c = C();
  if (c.listRead) return c.list;
  // Set before reading, so a broken index is logged once and not read again until Forget.
  c.listRead = true;
  c.list.clear();
  c.listProblem.clear();
  const char* rel = "scenes/index.json";
  try {
    json j = ParseFile(rel);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
      throw SceneLoadError(std::string(rel) + ": the scene list is {\"scenes\": [\"Name\", ...]}");
    // Filled apart from the cache, so a bad name halfway leaves the cached list empty, not partly
    // filled.
    std::vector<std::string> list;
    for (const json& n : j["scenes"]) {
      if (!n.is_string() || !Assets::IsSafeName(n.get<std::string>()))
        throw SceneLoadError(std::string(rel) + ": scene name " + Shown(n) + " is not allowed");
      list.push_back(n.get<std::string>());
    }
    c.list = std::move(list);
  } catch (const SceneLoadError& e) {
    c.listProblem = e.what();
    Log::Error(e.what());
  }
  if (c.list.empty() && c.listProblem.empty())
    c.listProblem = std::string(rel) + ": the scene list names no scene";
  return c.list;
}

// Calls SceneList first so the text belongs to the current folder.
const std::string& SceneListProblem() {
  SceneList();
  return C().listProblem;
}

// The position in the scene list, the first one if a name is repeated; -1 for an unknown name or
// when the list could not be read.
int BuildIndexOf(const std::string& name) {
  const auto& l = SceneList();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] == name) return static_cast<int>(i);
  return -1;
}

// listProblem may stay, because the next SceneList call clears it before reading.
void Forget() {
  auto& c = C();
  c.listRead = false;
  c.list.clear();
  c.prefabFiles.clear();
  c.templates.clear();
}

// Not cached: each call reads and parses the file again.
json ReadSceneFile(const std::string& name) {
  FollowFolder();
  if (!Assets::IsSafeName(name)) throw SceneLoadError("scene name '" + name + "' is not allowed");
  std::string rel = "scenes/" + name + ".json";
  json j = ParseFile(rel);
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array() || j.size() != 1)
    throw SceneLoadError(rel + ": a scene file is {\"objects\": [...]}");
  return j;
}

// The file must have the "objects" key, as ReadSceneFile checks, because [] on a const json
// requires the key to exist. Returns one root per entry, in file order. All entries share one
// Builder, so ids must be unique across the whole scene and references may cross between roots.
std::vector<GameObject*> BuildScene(const json& file, const std::string& fileName, int scene) {
  Builder b(scene);
  std::vector<GameObject*> roots;
  try {
    for (const json& node : file["objects"])
      roots.push_back(b.BuildNode(node, nullptr, fileName, ""));
    b.LoadFields();
  } catch (const json::exception& e) {
    b.Rollback();
    throw SceneLoadError(fileName + ": " + e.what());
  } catch (...) {
    b.Rollback();
    throw;
  }
  return roots;
}

// Builds the template at the first request and returns the same object afterwards, or builds it
// again if the cached ref has become empty. Its objects are made with scene number -1.
GameObject* PrefabTemplate(const std::string& name) {
  FollowFolder();
  auto& c = C();
  auto it = c.templates.find(name);
  if (it != c.templates.end() && it->second) return it->second.get();
  const json& pf = PrefabFile(name);
  std::string rel = "prefabs/" + name + ".json";
  Builder b(-1);
  GameObject* root = nullptr;
  try {
    root = b.BuildNode(pf["root"], nullptr, rel, "");
    // Known before its fields load, so fields may name the prefab itself.
    c.templates[name] = Ref<GameObject>(root);
    b.LoadFields();
  } catch (const json::exception& e) {
    // The entry must go along with the objects, or later calls would find a failed template. If
    // BuildNode threw before an entry was stored, erasing does nothing.
    c.templates.erase(name);
    b.Rollback();
    throw SceneLoadError(rel + ": " + e.what());
  } catch (...) {
    c.templates.erase(name);
    b.Rollback();
    throw;
  }
  return root;
}

}  // namespace SceneFiles
}  // namespace engine
