#pragma once
// Forwards the hero model's punch animation events into the tree on the same object.
#include <string>

#include "platform/scene/component.h"

namespace ct {

class ManEvents : public Component {
public:
    /// The punch lands: tree event "Punch" with the punch's kind.
    void Punch(std::string type);
    /// The hero is hit: tree event "Punched" with the hit's kind.
    void Punched(std::string type);
    static void Describe(Type<ManEvents>& type) {
        type.Method("Punch", &ManEvents::Punch).Method("Punched", &ManEvents::Punched);
    }
};

}  // namespace ct
