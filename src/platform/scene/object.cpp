/*
 * Ties an object's life to the running world: construction registers it for a handle, destruction
 * unregisters it if an application still exists, and both destroy calls ignore null.
 */
#include "platform/scene/object.h"

#include "platform/core/application.h"
#include "platform/scene/world.h"

namespace ct {

Object::Object() : handle_(Application::Current().world().Register(this)) {}

Object::~Object() {
    if (Application* app = Application::TryCurrent()) app->world().Unregister(this);
}

void Object::Destroy(Object* object, float delay) {
    if (object) Application::Current().world().Destroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (object) Application::Current().world().DestroyImmediate(object);
}

}  // namespace ct
