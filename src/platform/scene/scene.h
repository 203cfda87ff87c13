#pragma once
// Scenes: named sets of root objects with a build order. Loads are plain (at the end of the frame),
// held (asynchronous, reporting 0.9 until released) or additive.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

class GameObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    /// The file the scene was loaded from, relative to the assets folder ("" for made scenes).
    const std::string& path() const { return path_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    int id() const { return id_; }

private:
    friend class SceneManager;
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    int id_ = 0;
    std::vector<GameObject*> roots_;
};

enum class LoadMode { Single, Additive };

/// A scene load or unload in progress.
class AsyncOperation {
public:
    /// 0…1; a load whose activation is held stands at 0.9.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    /// Called once when the operation is done.
    std::function<void(AsyncOperation&)> completed;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
};

/// Scene loading and the loaded scenes. Static facade over the running Application's scenes.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    /// Loads at the end of this frame. An unknown name is logged and nothing changes.
    static void LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    static void LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadMode mode = LoadMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    /// Loads now, running the new scene's creation hooks inside the call (tests and tools).
    static bool LoadSceneNow(std::string_view name, LoadMode mode = LoadMode::Single);

    static Scene& GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    /// Loaded scenes, not counting the one that keeps objects across loads.
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);
    static int sceneCountInBuildSettings();
    /// -1 when the name is not in the build list.
    static int BuildIndexOf(std::string_view name);
    static std::string NameOfBuildIndex(int index);
    static bool Exists(std::string_view name);
    /// Names of all scenes: those in the build list first, in order, then the others.
    static std::vector<std::string> AllSceneNames();

    /// A new empty loaded scene (tests, tools).
    static Scene& CreateScene(std::string name);
    /// Destroys a scene's objects and unloads it now.
    static void CloseScene(Scene& scene);
    /// The scene that keeps objects across loads.
    static Scene& PersistentScene();
    static void DontDestroyOnLoad(GameObject& object);

    // Events.
    static int OnSceneLoaded(std::function<void(Scene&, LoadMode)> listener);
    static int OnSceneUnloaded(std::function<void(Scene&)> listener);
    static int OnActiveSceneChanged(std::function<void(Scene&, Scene&)> listener);
    /// Told once a loaded scene is wholly in place: after every listener of its load and of the change
    /// of the active scene, so that it sees whatever those made too. Its first frame is still to come.
    static int OnSceneSettled(std::function<void(Scene&)> listener);
    static void RemoveListener(int id);

    /// Frame phase: advances loads, applies the ones that are due.
    void Update();
    /// Destroys every scene (shutdown).
    void UnloadAll();

private:
    struct Pending;
    struct Impl;
    static SceneManager& Self();
    Scene* Activate(const std::string& name, LoadMode mode);
    void Unload(Scene& scene);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ct
