#pragma once
// Scenes by name and build position, loaded at the end of a frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AsyncOperation {
public:
    // 0 to 0.9 while loading, exactly 0.9 while held by allowSceneActivation == false.
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string sceneName;

private:
    friend class World;
    bool loaded_ = false;
};

using SceneBuilder = std::function<void()>;

class Scenes {
public:
    // Registers at the next build position; returns that position.
    static int Register(const std::string& name, SceneBuilder build);
    static bool Exists(const std::string& name);
    static std::optional<std::string> NameAt(int buildIndex);
    static int BuildIndexOf(const std::string& name);  // -1 when unknown

    // Takes effect at the end of this frame; an unknown scene is logged and ignored.
    static void Load(const std::string& name);
    static void Load(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);

    static std::string ActiveName();
    static int ActiveBuildIndex();
    // The scene a load has been requested for and not yet carried out.
    static std::optional<std::string> PendingLoad();

    // Called with the scene's name once its objects have woken.
    static int AddLoadedListener(std::function<void(const std::string&)> listener);
    static void RemoveLoadedListener(int id);
};

class Application {
public:
    static void Quit();
    static bool quitRequested();
};

}  // namespace engine
