#pragma once
// The base of everything that lives in a scene: game objects and their components.
#include <string>

#include "platform/scene/handle.h"

namespace ct {

class TypeInfo;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Handle handle() const { return handle_; }
    virtual const std::string& name() const = 0;
    /// The description of this object's most derived type.
    virtual const TypeInfo& type() const = 0;

    /// Destroys the object at the end of the frame, or after `delay` seconds of game time.
    static void Destroy(Object* object, float delay = 0);
    /// Destroys the object now, running its disable and destroy hooks inside the call.
    static void DestroyImmediate(Object* object);

protected:
    Object();

private:
    Handle handle_;
};

template <class T>
Ref<T>::Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : Handle{}) {}

template <class T>
void Destroy(const Ref<T>& ref, float delay = 0) {
    Object::Destroy(ref.get(), delay);
}

}  // namespace ct
