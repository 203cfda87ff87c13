/*
 * Keeps the list of loaded scenes and turns load and unload requests into changes of it. Most
 * requests are checked by name and queued; Update applies them once a frame, while LoadSceneNow
 * and CloseScene act inside the call. Activate does the work of a load: it reads the file, unloads
 * the old scenes for a single load, builds the objects, runs their hooks and then tells the
 * listeners. The static functions reach the shared state through the running Application, so one
 * must exist. Slot 0 of the list is the persistent scene, which loads and unloads leave in place.
 */
#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"

namespace ct {

// A queued request. A load carries the file's own spelling of the name; an unload carries the name
// as given and looks the scene up again when it is applied.
struct SceneManager::Pending {
    std::string name;
    LoadMode mode;
    std::shared_ptr<AsyncOperation> op;  ///< none for a plain load
    bool unload = false;
    // Update calls that have already looked at this asynchronous load.
    int framesWaited = 0;
};

struct SceneManager::Impl {
    // Held by pointer so that a Scene keeps its address while the list grows; objects and callers
    // refer to scenes by address.
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded ones; [0] is the persistent scene
    // Null until the first scene is loaded or made, and never the persistent scene.
    Scene* active = nullptr;
    std::vector<Pending> pending;
    std::vector<std::string> buildList;
    bool buildListRead = false;
    int nextId = 1;
    /// One of the notices, the others empty.
    struct Listener {
        int id = 0;
        std::function<void(Scene&, LoadMode)> loaded;
        std::function<void(Scene&)> unloaded;
        std::function<void(Scene&, Scene&)> activeChanged;
        std::function<void(Scene&)> settled;
    };
    std::vector<Listener> listeners;
    int nextListener = 1;
    // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener.
    int Listen(Listener l) {
        const int id = nextListener++;
        l.id = id;
        listeners.push_back(std::move(l));
        return id;
    }

    const std::vector<std::string>& BuildList() {
        if (!buildListRead) {
            // Set before the read, so a file that is missing or malformed is tried and reported
            // once, and the list then stays empty.
            buildListRead = true;
            std::string error;
            const Json* j = Application::Current().assets().LoadJson("scenes/build.json", &error);
            if (j && j->contains("scenes") && (*j)["scenes"].is_array()) {
                // Entries that are not strings are skipped and take no index: ["A", 5, "B"] gives
                // B the index 1.
                for (auto& s : (*j)["scenes"])
                    if (s.is_string()) buildList.push_back(s.get<std::string>());
            } else if (!error.empty()) {
                Log::Error("scene build list: {}", error);
            }
        }
        return buildList;
    }
};

SceneManager::SceneManager() : impl_(std::make_unique<Impl>()) {
    auto persistent = std::make_unique<Scene>();
    persistent->name_ = "DontDestroyOnLoad";
    persistent->loaded_ = true;
    persistent->id_ = impl_->nextId++;
    impl_->scenes.push_back(std::move(persistent));
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Self() { return Application::Current().scenes(); }

namespace {
// Scans the scenes folder on each call: "LEVEL1" finds Level1.json and gives "Level1". The result
// is empty when nothing matches or the folder cannot be opened. The build list shares the folder,
// so its name is not accepted as a scene.
std::string CanonicalName(const std::string& name) {
    // Names match without regard to case; the file's own spelling is the scene's name.
    auto& assets = Application::Current().assets();
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(assets.root() / "scenes", ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string stem = entry.path().stem().string();
        if (stem != "build" && EqualsIgnoreCase(stem, name)) return stem;
    }
    return {};
}
}  // namespace

bool SceneManager::Exists(std::string_view name) { return !CanonicalName(std::string(name)).empty(); }

int SceneManager::BuildIndexOf(std::string_view name) {
    auto& list = Self().impl_->BuildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualsIgnoreCase(list[i], name)) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOfBuildIndex(int index) {
    auto& list = Self().impl_->BuildList();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Self().impl_->BuildList().size()); }

// Names from the build list are returned even when no file is there for them. The others are
// sorted because a directory is read in no particular order.
std::vector<std::string> SceneManager::AllSceneNames() {
    std::vector<std::string> names = Self().impl_->BuildList();
    std::vector<std::string> others;
    std::error_code ec;
    for (auto& entry :
         std::filesystem::directory_iterator(Application::Current().assets().root() / "scenes", ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string stem = entry.path().stem().string();
        if (stem == "build") continue;
        if (std::none_of(names.begin(), names.end(), [&](auto& n) { return EqualsIgnoreCase(n, stem); }))
            others.push_back(stem);
    }
    std::sort(others.begin(), others.end());
    names.insert(names.end(), others.begin(), others.end());
    return names;
}

void SceneManager::LoadScene(std::string_view name, LoadMode mode) {
    std::string canonical = CanonicalName(std::string(name));
    if (canonical.empty()) {
        Log::Error("Scene '{}' couldn't be loaded because it is not among the game's scenes", name);
        return;
    }
    // Only the name has been checked so far; the file is read when Update applies the request, and
    // errors in it are logged then.
    Self().impl_->pending.push_back({canonical, mode, nullptr});
}

void SceneManager::LoadScene(int buildIndex, LoadMode mode) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("Scene with build index {} couldn't be loaded: there is no such index", buildIndex);
        return;
    }
    LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode) {
    std::string canonical = CanonicalName(std::string(name));
    if (canonical.empty()) {
        Log::Error("Scene '{}' couldn't be loaded because it is not among the game's scenes", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    Self().impl_->pending.push_back({canonical, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadMode mode) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("Scene with build index {} couldn't be loaded: there is no such index", buildIndex);
        return nullptr;
    }
    return LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    if (!GetSceneByName(name)) {
        Log::Error("Scene '{}' can't be unloaded: it is not loaded", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // The mode is a filler here, as Update does not look at it for an unload.
    Self().impl_->pending.push_back({std::string(name), LoadMode::Additive, op, true});
    return op;
}

bool SceneManager::LoadSceneNow(std::string_view name, LoadMode mode) {
    std::string canonical = CanonicalName(std::string(name));
    if (canonical.empty()) {
        Log::Error("Scene '{}' couldn't be loaded because it is not among the game's scenes", name);
        return false;
    }
    return Self().Activate(canonical, mode) != nullptr;
}

Scene& SceneManager::GetActiveScene() {
    auto& impl = *Self().impl_;
    // CreateScene makes its scene active when there is none, which is what makes the dereference
    // below valid.
    if (!impl.active) {
        // Objects made before any scene is loaded land in an empty one.
        CreateScene("Untitled");
    }
    return *impl.active;
}

// Refuses the persistent scene and one already marked as unloaded. Choosing the scene that is
// active already succeeds without telling anyone.
bool SceneManager::SetActiveScene(Scene& scene) {
    auto& impl = *Self().impl_;
    if (!scene.loaded_ || &scene == impl.scenes[0].get()) return false;
    if (impl.active == &scene) return true;
    Scene* old = impl.active;
    // Switched before the listeners run, so they see the new scene as active. They are called from
    // a copy of the list, since a listener may add or remove listeners.
    impl.active = &scene;
    for (auto& l : std::vector(impl.listeners))
        if (l.activeChanged && old) l.activeChanged(*old, scene);
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(Self().impl_->scenes.size()) - 1; }

Scene* SceneManager::GetSceneAt(int index) {
    auto& s = Self().impl_->scenes;
    // Shifted by one to pass over the persistent scene: index 0 is scenes[1].
    return index >= 0 && index + 1 < static_cast<int>(s.size()) ? s[index + 1].get() : nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    auto& s = Self().impl_->scenes;
    for (size_t i = 1; i < s.size(); ++i)
        if (EqualsIgnoreCase(s[i]->name_, name)) return s[i].get();
    return nullptr;
}

Scene& SceneManager::CreateScene(std::string name) {
    auto& impl = *Self().impl_;
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->loaded_ = true;
    scene->id_ = impl.nextId++;
    scene->buildIndex_ = BuildIndexOf(scene->name_);
    Scene& ref = *scene;
    impl.scenes.push_back(std::move(scene));
    // A made scene becomes active only when no other is; otherwise the caller has to use
    // SetActiveScene.
    if (!impl.active) impl.active = &ref;
    return ref;
}

void SceneManager::CloseScene(Scene& scene) {
    if (&scene == &PersistentScene()) return;
    Self().Unload(scene);
}

Scene& SceneManager::PersistentScene() { return *Self().impl_->scenes[0]; }

// Moves the whole tree that the object belongs to: given a child, its root and all of the root's
// descendants go along. A scene's root list and the scene pointer of each object must agree, so
// both are changed here.
void SceneManager::DontDestroyOnLoad(GameObject& object) {
    Transform& root = object.transform().root();
    GameObject& go = root.gameObject();
    Scene& target = PersistentScene();
    // Already there: going on would only take the root out of the list and add it at the end.
    if (go.scene_ == &target) return;
    std::erase(go.scene_->roots_, &go);
    target.roots_.push_back(&go);
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().scene_ = &target;
        for (auto* c : t->children()) stack.push_back(c);
    }
}

int SceneManager::OnSceneLoaded(std::function<void(Scene&, LoadMode)> listener) {
    return Self().impl_->Listen({.loaded = std::move(listener)});
}
int SceneManager::OnSceneUnloaded(std::function<void(Scene&)> listener) {
    return Self().impl_->Listen({.unloaded = std::move(listener)});
}
int SceneManager::OnActiveSceneChanged(std::function<void(Scene&, Scene&)> listener) {
    return Self().impl_->Listen({.activeChanged = std::move(listener)});
}
int SceneManager::OnSceneSettled(std::function<void(Scene&)> listener) {
    return Self().impl_->Listen({.settled = std::move(listener)});
}
void SceneManager::RemoveListener(int id) {
    std::erase_if(Self().impl_->listeners, [id](auto& l) { return l.id == id; });
}

// The objects go first, then the listeners are told while the Scene itself still exists, and last
// it is erased. After this call the reference is dead.
void SceneManager::Unload(Scene& scene) {
    auto& impl = *impl_;
    auto& world = Application::Current().world();
    world.DestroyScene(scene);
    scene.loaded_ = false;
    for (auto& l : std::vector(impl.listeners))
        if (l.unloaded) l.unloaded(scene);
    // Searched for only now, as a listener may have changed the list.
    auto it =
        std::find_if(impl.scenes.begin(), impl.scenes.end(), [&](auto& s) { return s.get() == &scene; });
    if (impl.active == &scene) impl.active = nullptr;
    if (it != impl.scenes.end()) impl.scenes.erase(it);
    // The most recently added scene left takes over: with A and B loaded and B active, unloading B
    // makes A active. With none left, active stays null.
    if (!impl.active && impl.scenes.size() > 1) impl.active = impl.scenes.back().get();
}

Scene* SceneManager::Activate(const std::string& name, LoadMode mode) {
    auto& impl = *impl_;
    auto& app = Application::Current();
    // What the save's writer has in hand is done before a scene goes: a scene change waits where a
    // load stands anyway, and no write outlives the screen that made it.
    app.prefs().AwaitCommitted();
    std::string error;
    const Json* file = app.assets().LoadJson("scenes/" + name + ".json", &error);
    // Nothing has been unloaded yet, so a failed read leaves the loaded scenes as they were.
    if (!file) {
        Log::Error("Scene '{}' couldn't be loaded: {}", name, error);
        return nullptr;
    }
    // What was active, kept by value: a plain load unloads it before the new scene exists.
    std::optional<Scene> previous;
    if (impl.active) {
        previous = *impl.active;
        // The copied pointers would outlive their objects once the scene is unloaded.
        previous->roots_.clear();
    }
    if (mode == LoadMode::Single) {
        while (impl.scenes.size() > 1) Unload(*impl.scenes.back());
        app.world().FlushDestroyed();
    }
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->path_ = "scenes/" + name + ".json";
    scene->buildIndex_ = BuildIndexOf(name);
    scene->loaded_ = true;
    scene->id_ = impl.nextId++;
    Scene* s = scene.get();
    impl.scenes.push_back(std::move(scene));
    // Set before anything is built, so that hooks asking for the active scene get this one. After
    // a single load's unloading active may be null, and GetActiveScene would then make an empty
    // scene.
    if (mode == LoadMode::Single || !impl.active) impl.active = s;

    ReadContext ctx;
    ctx.file = s->path_;
    // Build errors are logged and the load goes on with what could be built. The hooks then run
    // over a copy of the roots, with each handle resolved first, because one root's hooks may
    // destroy or move another.
    auto roots = Prefab::BuildScene(*file, *s, ctx);
    for (auto& e : ctx.errors) Log::Error(e.ToText());
    // All objects exist and their fields are set: now their hooks run.
    for (GameObject* r : std::vector<GameObject*>(s->roots_))
        if (Resolve(r->handle())) app.world().RefreshActive(*r);
    for (auto& l : std::vector(impl.listeners))
        if (l.loaded) l.loaded(*s, mode);
    // Told only if the new scene is the active one by now, and not for the very first scene, which
    // has no predecessor. An additive load next to an active scene normally leaves this out.
    if (previous && impl.active == s)
        for (auto& l : std::vector(impl.listeners))
            if (l.activeChanged) l.activeChanged(*previous, *s);
    for (auto& l : std::vector(impl.listeners))
        if (l.settled) l.settled(*s);
    return s;
}

void SceneManager::Update() {
    auto& impl = *impl_;
    // Requests made while applying others wait for the next frame.
    auto pending = std::move(impl.pending);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly
    // before new requests land in it.
    impl.pending.clear();
    std::vector<Pending> keep;
    for (auto& p : pending) {
        if (p.unload) {
            // A scene that has gone in the meantime is no error: the operation is completed all
            // the same. Each unload request is queued with an operation, so op needs no check
            // here.
            if (Scene* s = GetSceneByName(p.name)) Unload(*s);
            p.op->progress_ = 1;
            p.op->done_ = true;
            if (p.op->completed) p.op->completed(*p.op);
            continue;
        }
        // The first Update sets 0.5 and keeps the request; the second loads the scene, or sets 0.9
        // and keeps it while activation is held. A plain load has no operation and goes straight
        // through.
        if (p.op) {
            // An asynchronous load reads its scene over a frame, then waits for its release.
            if (p.framesWaited++ < 1) {
                p.op->progress_ = 0.5f;
                keep.push_back(std::move(p));
                continue;
            }
            // Asked again at each Update until released. Later requests in the queue do not wait
            // for a held one.
            if (!p.op->allowActivation_) {
                p.op->progress_ = 0.9f;
                keep.push_back(std::move(p));
                continue;
            }
        }
        Activate(p.name, p.mode);
        // Completed whether or not Activate succeeded: isDone tells that the load has ended, not
        // that the scene is there.
        if (p.op) {
            p.op->progress_ = 1;
            p.op->done_ = true;
            if (p.op->completed) p.op->completed(*p.op);
        }
    }
    // Requests made by hooks and listeners during this pass go behind the kept ones, so older
    // requests stay first.
    keep.insert(keep.end(), std::make_move_iterator(impl.pending.begin()),
                std::make_move_iterator(impl.pending.end()));
    impl.pending = std::move(keep);
}

// Takes scenes from the back, telling the unload listeners for each. The persistent scene only
// loses its objects and stays in slot 0, so PersistentScene remains valid. Requests still queued
// are dropped without completing their operations.
void SceneManager::UnloadAll() {
    auto& impl = *impl_;
    while (impl.scenes.size() > 1) Unload(*impl.scenes.back());
    Application::Current().world().DestroyScene(*impl.scenes[0]);
    impl.pending.clear();
}

}  // namespace ct
