#pragma once
// The web front end's side of persistent storage: every change FileIO makes
// under the persistent mount is written back to the browser's storage (see
// WebStorage.js, which reads it in before the game starts).
namespace engine {

class WebStorage {
public:
    WebStorage() = delete;
    // Installs the after-write hook; call once before the game boots.
    static void Install();
};

}  // namespace engine
