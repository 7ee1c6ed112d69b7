#include "engine/scene/Scenes.h"

#include "engine/scene/World.h"

namespace engine {

int Scenes::Register(const std::string& name, SceneBuilder build) {
    return World::Current().RegisterScene(name, std::move(build));
}
bool Scenes::Exists(const std::string& name) { return World::Current().SceneExists(name); }
std::optional<std::string> Scenes::NameAt(int buildIndex) { return World::Current().SceneNameAt(buildIndex); }
int Scenes::BuildIndexOf(const std::string& name) { return World::Current().SceneBuildIndex(name); }
void Scenes::Load(const std::string& name) { World::Current().LoadScene(name); }
namespace {
// Unknown positions still go through the by-name path so they are logged alike.
std::string NameOrPlaceholder(int buildIndex) {
    if (auto name = Scenes::NameAt(buildIndex)) return *name;
    std::string placeholder = std::to_string(buildIndex);
    placeholder.insert(placeholder.begin(), '#');
    return placeholder;
}
}  // namespace

void Scenes::Load(int buildIndex) { World::Current().LoadScene(NameOrPlaceholder(buildIndex)); }
std::shared_ptr<AsyncOperation> Scenes::LoadAsync(const std::string& name) {
    return World::Current().LoadSceneAsync(name);
}
std::shared_ptr<AsyncOperation> Scenes::LoadAsync(int buildIndex) {
    return World::Current().LoadSceneAsync(NameOrPlaceholder(buildIndex));
}
std::string Scenes::ActiveName() { return World::Current().activeSceneName(); }
int Scenes::ActiveBuildIndex() { return World::Current().SceneBuildIndex(World::Current().activeSceneName()); }
std::optional<std::string> Scenes::PendingLoad() { return World::Current().pendingSceneLoad(); }
int Scenes::AddLoadedListener(std::function<void(const std::string&)> listener) {
    return World::Current().AddSceneLoadedListener(std::move(listener));
}
void Scenes::RemoveLoadedListener(int id) { World::Current().RemoveSceneLoadedListener(id); }

void Application::Quit() { World::Current().quitRequested = true; }
bool Application::quitRequested() { return World::Current().quitRequested; }

}  // namespace engine
