#pragma once
// The developers' binder generator: from the tree on its object it writes the C++ source of a binder
// component, one field per tree variable, which gives an object its tree and pushes the fields into
// the tree's variables. The source lands in the game's data folder, to be moved into the code.
#include <filesystem>
#include <string>

#include "platform/scene/component.h"

namespace ct {

class BehaviorTree;

class CreatBTCODE : public Component {
public:
    /// Writes "<asset name>_ExBt.cpp" into the data folder.
    void CrearCode();
    /// The binder's source for the tree on this object; empty (with a logged error) without one.
    std::string BinderSource() const;

    /// True when the folder exists and the file existed and was deleted.
    static bool DeleteFiles(const std::filesystem::path& path, const std::string& fileName);
    /// Appends to the file, or creates it: the text, then a line end.
    static void CreateFile(const std::filesystem::path& path, const std::string& name,
                           const std::string& text);

    static void Describe(Type<CreatBTCODE>& type);
};

}  // namespace ct
