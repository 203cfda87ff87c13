#pragma once
// The editor's commands over one open file: listing, adding components (with their reset), setting
// fields, running a component's commands by label, pictures with the gizmos, and saving.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/edit/document.h"

namespace ct {

class Editor {
public:
    explicit Editor(EditDocument& document) : doc_(document) {}

    /// Runs one command line; false (with the reason printed) when it fails.
    bool Run(const std::string& line);
    /// Splits a command line at blanks; double quotes hold blanks.
    static std::vector<std::string> Split(const std::string& line);
    static const char* Help();

private:
    using Args = std::vector<std::string>;
    bool List();
    bool Fields(const Args& a);
    bool Add(const Args& a);
    bool Set(const Args& a);
    bool RunCommand(const Args& a);
    bool NewObject(const Args& a);
    bool Use(const Args& a);
    bool Shot(const Args& a);
    bool Save(const Args& a);
    bool Fail(const std::string& message);
    GameObject* Object(const std::string& path);
    Component* ComponentOf(GameObject& object, const std::string& typeName);

    EditDocument& doc_;
    std::string selected_;  ///< path of the object whose selected gizmos are drawn
};

}  // namespace ct
