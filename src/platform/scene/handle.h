#pragma once
// Generation-checked handles. Game code holds objects and components only through Ref<T>: a handle to
// something destroyed reads as none, and using it throws DeadReference.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace ct {

class Object;

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  ///< 0 means none
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return generation != 0; }
};

class DeadReference : public std::logic_error {
public:
    explicit DeadReference(const std::string& what) : std::logic_error(what) {}
};

/// The live object behind a handle, or nullptr once it is destroyed (or for a none handle).
Object* Resolve(Handle handle);
/// Moves the running game's watched-change count on (World::watchedChanges); nothing when no game
/// runs (a watched mesh or mesh slot changed outside one).
void NoteWatchedChangeOfRunningWorld();

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object);  // NOLINT: a pointer converts to its handle
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : handle_(other.handle()) {}

    /// The object, or nullptr when it is gone.
    T* get() const {
        Object* o = Resolve(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) throw DeadReference(handle_ ? "use of a destroyed object" : "use of an empty reference");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return handle_ == other.handle_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    Handle handle() const { return handle_; }
    static Ref FromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }
    void Reset() { handle_ = {}; }

private:
    Handle handle_;
};

}  // namespace ct

template <class T>
struct std::hash<ct::Ref<T>> {
    size_t operator()(const ct::Ref<T>& r) const noexcept {
        return std::hash<uint64_t>()((uint64_t(r.handle().index) << 32) | r.handle().generation);
    }
};
