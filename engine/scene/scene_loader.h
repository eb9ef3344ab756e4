// Scene and prefab files of the data folder (format: data/README.md) and the scene list with
// build indices (scenes/index.json). Building a file makes every object and component first,
// then loads their fields, so references reach any object of the file, prefabs (as templates)
// and assets by name. A bad file is a SceneLoadError naming file, object, component and field,
// and whatever the build made is destroyed again.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct SceneLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace SceneFiles {
// Scene names by build index, from scenes/index.json of the current data folder.
const std::vector<std::string>& SceneList();
// Why the scene list is empty (a missing or malformed index, an unsafe name); empty when it
// lists scenes.
const std::string& SceneListProblem();
// -1 when the scene is not in the list.
int BuildIndexOf(const std::string& name);
// Forgets the scene list and cached prefab files (they are read again when next needed).
void Forget();

// Builds the objects of a parsed scene file into runtime scene slot `scene`. Must run inside an
// open batch (Runtime::BeginBatch) so that no callback runs; returns the root objects in file
// order. On error everything made is destroyed and SceneLoadError is thrown.
std::vector<GameObject*> BuildScene(const nlohmann::json& file, const std::string& fileName,
                                    int scene);
// Reads and parses scenes/<name>.json; throws SceneLoadError.
nlohmann::json ReadSceneFile(const std::string& name);

// The template of a prefab (made on first use, never in a scene, not found by Find); throws
// SceneLoadError for a missing or bad prefab file.
GameObject* PrefabTemplate(const std::string& name);
}  // namespace SceneFiles

}  // namespace engine
