#pragma once
// A scene or template file opened for editing. Its objects are built as the game builds them, but
// left inactive: no creation, enable or frame hooks run, only what the editor asks for. Saving writes
// back what changed into the file's own descriptions, so that template uses stay uses with their
// overrides, untouched parts keep their text, and a file with no change is left byte for byte.
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/codec.h"
#include "platform/scene/handle.h"

namespace ct {

class GameObject;
class Component;
class Scene;

class EditDocument {
public:
    EditDocument() = default;
    EditDocument(const EditDocument&) = delete;
    EditDocument& operator=(const EditDocument&) = delete;
    ~EditDocument();

    /// Opens and builds the file. False with `error` set when it cannot be read or built.
    bool Open(const std::filesystem::path& file, std::string& error);

    bool isScene() const { return isScene_; }
    const std::filesystem::path& file() const { return file_; }
    Scene& scene() const { return *scene_; }
    /// Root objects: the scene's, or the template's one root.
    std::vector<GameObject*> Roots() const;

    /// "Parent/Child" from a root. In a template "." is the root and other paths start below it.
    GameObject* Find(const std::string& path) const;
    std::string PathOf(const GameObject& object) const;
    /// The context that references are read with: scene paths or paths inside the template.
    ReadContext MakeReadContext() const;
    WriteContext MakeWriteContext() const;

    /// The file's text as it would be saved now. False with `error` when a change cannot be written
    /// (a component that a template gives was removed, say).
    bool Render(std::string& text, std::string& error) const;
    /// Replaces the file (or writes `to`) whole, through a temporary file; nothing changes on a failure.
    bool Save(const std::filesystem::path& to, std::string& error) const;
    /// Whether saving would change the file.
    bool Changed() const;
    /// The file's content as it would be saved now.
    bool Current(Json& out, std::string& error) const { return EmitDocument(out, error); }
    /// Adds a use of a template under `parent` (none: a scene root), kept as a use when saved.
    GameObject* AddUse(const std::string& templatePath, GameObject* parent, const std::string& name,
                       std::string& error);
    /// Turns the template use that `object` belongs to into plain objects, saved in full from now on.
    /// False when it came with no use.
    bool Unlink(const GameObject& object);

private:
    enum class Kind { Plain, UseRoot, Inside };
    struct Origin {
        Kind kind = Kind::Plain;
        const Json* node = nullptr;       ///< Plain: its description; UseRoot: the use
        Handle use;                       ///< Inside: the root of the use it came with
        std::string path;                 ///< Inside: from that root
        bool addressable = true;          ///< Inside: the path names it alone
        std::map<uint64_t, int> entries;  ///< Plain: component → index in "components"
    };
    struct Snapshot {
        Json keys;                        ///< name, tag, layer, active and the transform's values, as saved
        std::map<uint64_t, Json> fields;  ///< per component: {"enabled", "fields"} as saved
        Handle parent;
    };

    static uint64_t Key(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }
    const Origin* OriginOf(const GameObject& object) const;
    void MapDesc(const Json& desc, GameObject& object);
    void MapUse(const Json& use, GameObject& object);
    void MarkInside(GameObject& object, Handle use, const std::string& path);
    void TakeSnapshots(GameObject& object);
    Json Keys(const GameObject& object, WriteContext& wc) const;
    static Json Fields(const Component& component, WriteContext& wc);

    bool Emit(const GameObject& object, Json& out, WriteContext& wc, std::string& error) const;
    bool EmitUse(const GameObject& object, Json& out, WriteContext& wc, std::string& error) const;
    bool PatchNode(const GameObject& object, Json& node, bool byOrdinal, WriteContext& wc,
                   std::string& error) const;
    bool EmitChildren(const GameObject& object, const Json* original, Json& node, WriteContext& wc,
                      std::string& error) const;
    bool EmitDocument(Json& out, std::string& error) const;

    std::filesystem::path file_;
    std::string originalText_;
    Json original_;
    bool isScene_ = false;
    Scene* scene_ = nullptr;
    Handle root_;  ///< a template's root
    std::map<uint64_t, Origin> origins_;
    std::map<uint64_t, Snapshot> snapshots_;
    std::list<Json> addedUses_;  ///< descriptions of uses added while editing (stable addresses)
};

/// Json as the editor writes a changed file: two blanks of indent, short lists and records on a line.
std::string FormatJson(const Json& value);

}  // namespace ct
