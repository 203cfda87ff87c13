/*
 * Turns the variables of the behaviour tree on the same object into the text of a C++ component
 * and saves it as a source file. CrearCode drives the run: BinderSource loads the tree if needed,
 * finds a C++ type for each variable's kind in KindCodes and strings the class together. An empty
 * text means failure and stops the run before any file is touched. The old file is deleted before
 * the new one is written, because CreateFile appends.
 */
#include "openworld/tree/creat_bt_code.h"

#include <cctype>
#include <fstream>
#include <map>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/tree/behavior_tree.h"

namespace ct {

CT_COMPONENT(CreatBTCODE);

namespace {

struct KindCode {
    const char* type;  ///< the C++ type of a field holding the variable's value
    bool keptInScene;  ///< whether scene data can hold it (else the field is not described)
};

/// C++ types for the kinds of tree variable.
const std::map<std::string, KindCode>& KindCodes() {
    // Keys must equal the kind names the tree reports; a new kind needs a row here, or its
    // variables are left out of the binder. The rows marked false still get a field and a line in
    // LoadData, but no entry in Describe.
    static const std::map<std::string, KindCode> codes = {
        {"SharedBool", {"bool", true}},
        {"SharedInt", {"int", true}},
        {"SharedFloat", {"float", true}},
        {"SharedString", {"std::string", true}},
        {"SharedVector2", {"vec2", true}},
        {"SharedVector3", {"vec3", true}},
        {"SharedVector4", {"vec4", true}},
        {"SharedQuaternion", {"quat", true}},
        {"SharedColor", {"Color", true}},
        {"SharedObject", {"Ref<Object>", true}},
        {"SharedGameObject", {"Ref<GameObject>", true}},
        {"SharedTransform", {"Ref<Transform>", true}},
        {"SharedObjectList", {"std::vector<Ref<Object>>", true}},
        {"SharedGameObjectList", {"std::vector<Ref<GameObject>>", true}},
        {"SharedTransformList", {"std::vector<Ref<Transform>>", true}},
        {"SharedHumanState", {"StateEnum::HumanState", true}},
        {"SharedCarStateVariable", {"StateEnum::CarState", true}},
        {"SharedGunData", {"std::shared_ptr<QDXGunsData>", false}},
        {"SharedStringList", {"std::shared_ptr<StringList>", false}},
    };
    return codes;
}

/// A variable's name as a C++ identifier: letters (of any script), digits and '_' stay.
std::string Identifier(const std::string& name) {
    std::string out;
    // Bytes from 0x80 up are kept, so UTF-8 letters of several bytes stay whole. The unsigned type
    // matters because isalnum is undefined for negative values. "my speed-1" becomes "my_speed_1".
    for (unsigned char ch : name) out += (ch >= 0x80 || std::isalnum(ch) || ch == '_') ? char(ch) : '_';
    // An identifier may not be empty or begin with a digit: "2nd" becomes "_2nd" and an empty name
    // becomes "_".
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) out = "_" + out;
    return out;
}

// Makes a C++ string literal, putting a backslash before quotes and backslashes so that they do
// not end or alter the literal.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

}  // namespace

std::string CreatBTCODE::BinderSource() const {
    BehaviorTree* tree = GetComponent<BehaviorTree>();
    if (!tree || tree->asset.empty()) {
        Log::Error("CreatBTCODE: the object has no behaviour tree with a tree asset");
        return {};
    }
    // The variables are read from the tree's instance, so one is made here if there is none yet;
    // if that fails the result is empty.
    if (!tree->instance() && !tree->SetAsset(tree->asset)) return {};
    const std::string& asset = tree->asset;
    // Takes the part after the last slash: "BT/npc" gives "npc_ExBt". Without a slash rfind
    // returns npos, and npos + 1 wraps to 0, so the whole name is used.
    const std::string className = Identifier(asset.substr(asset.rfind('/') + 1)) + "_ExBt";
    struct Var {
        std::string name, id;
        KindCode code;
    };
    // Collected first because the list is walked three times below, for the fields, for LoadData
    // and for Describe, which must agree on names and types.
    std::vector<Var> vars;
    for (auto& v : tree->instance()->variables().all()) {
        auto it = KindCodes().find(v->kind().name);
        if (it == KindCodes().end()) {
            Log::Error("CreatBTCODE: no C++ type for the variable " + v->name() + " of kind " +
                       v->kind().name);
            // A variable of unknown kind is logged and dropped; the binder is still made from the
            // rest.
            continue;
        }
        vars.push_back({v->name(), Identifier(v->name()), it->second});
    }

    std::string s;
    s += "// A binder for the tree asset " + Quoted(asset) + ": one field per tree variable, pushed into\n";
    s += "// the tree by LoadData. Made by CreatBTCODE.\n";
    s += "#include <memory>\n#include <string>\n#include <vector>\n\n";
    s += "#include \"openworld/tree/shared_kinds.h\"\n";
    s += "#include \"platform/scene/game_object.h\"\n";
    s += "#include \"platform/tree/behavior_tree.h\"\n\n";
    s += "namespace ct {\n\n";
    s += "class " + className + " : public Component {\npublic:\n";
    // The braces give each generated field a zero or empty start, so LoadData never pushes an
    // uninitialised number.
    for (auto& v : vars) s += "    " + std::string(v.code.type) + " " + v.id + "{};\n";
    s += "\n    /// Writes every field into the tree variable of its name.\n";
    s += "    void LoadData() {\n        BehaviorTree* tree = bt.get();\n        if (!tree) return;\n";
    // The tree is addressed by the variable's original name, the field by its identifier; the two
    // differ when Identifier had to change something.
    for (auto& v : vars) s += "        tree->SetVariableValue(" + Quoted(v.name) + ", " + v.id + ");\n";
    s += "    }\n\n";
    s += "    static void Describe(Type<" + className + ">& type) {\n        type";
    for (auto& v : vars)
        if (v.code.keptInScene)
            s += ".Field(" + Quoted(v.name) + ", &" + className + "::" + v.id + ")\n            ";
    // Ends the call chain begun with "type", so the generated statement is complete even if no
    // field was described.
    s += ".Method(\"LoadData\", &" + className + "::LoadData);\n    }\n\n";
    s += "private:\n    Ref<BehaviorTree> bt;\n\n";
    s += "    void OnCreate() override {\n";
    s += "        bt = &gameObject().AddComponent<BehaviorTree>();\n";
    s += "        bt->SetAsset(\"BT/npc\");\n";
    s += "        LoadData();\n    }\n};\n\n";
    s += "CT_COMPONENT(" + className + ");\n\n}  // namespace ct";
    return s;
}

void CreatBTCODE::CrearCode() {
    const std::filesystem::path folder = Application::Current().options().dataDir;
    Log::Info(folder.string());
    std::string text = BinderSource();
    if (text.empty()) return;
    // The pointer needs no test here: a non-empty text proves that BinderSource found the
    // component.
    const std::string asset = GetComponent<BehaviorTree>()->asset;
    // Built by the same expression as the class name, so file and class match.
    const std::string file = Identifier(asset.substr(asset.rfind('/') + 1)) + "_ExBt.cpp";
    // Without this, a second run would append a second copy of the class to the first.
    DeleteFiles(folder, file);
    CreateFile(folder, file, text);
}

// A missing folder, a missing file and a file system error all give false; no exception reaches
// the caller.
bool CreatBTCODE::DeleteFiles(const std::filesystem::path& path, const std::string& fileName) {
    try {
        if (!std::filesystem::is_directory(path)) return false;
        return std::filesystem::remove(path / fileName);
    } catch (...) {
        return false;
    }
}

void CreatBTCODE::CreateFile(const std::filesystem::path& path, const std::string& name,
                             const std::string& text) {
    // Append mode creates a missing file but not a missing folder.
    std::ofstream out(path / name, std::ios::app);
    out << text << "\n";
}

void CreatBTCODE::Describe(Type<CreatBTCODE>& type) {
    // The command labelled "create" finds its method by the registered text, so both "CrearCode"
    // strings must stay the same.
    type.Method("CrearCode", &CreatBTCODE::CrearCode).Command("创建", "CrearCode");
}

}  // namespace ct
