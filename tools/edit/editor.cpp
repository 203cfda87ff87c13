/*
 * Runs text commands against one open document. Run splits a line into words, checks how many
 * there are and passes them to a handler, which finds objects by path, changes them in place and
 * returns false once a reason has gone to stderr. Handlers index their arguments without checking,
 * so they depend on Run having counted first. Changes stay in memory until a save command. A shot
 * instead builds a second copy from the document's current content in a temporary scene, captures
 * it and paints gizmo lines over the pixels. Between commands the editor keeps the document and
 * the selected path, which the next shot looks up in its copy.
 */
#include "tools/edit/editor.h"

#include <cstdio>

#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/render/components/camera.h"
#include "platform/render/components/light.h"
#include "platform/render/gizmos.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/spline/spline.h"

namespace ct {

// Written by hand, not derived from Run, so a command or argument count changed there has to be
// changed here as well. The error messages in Run send the user to this text.
const char* Editor::Help() {
    return "Commands (one per -e, or one per line of --script; # starts a comment):\n"
           "  list                              objects, their components and the labels of their commands\n"
           "  fields OBJECT [TYPE]              the fields of an object's components and their values\n"
           "  object PATH                       a new empty object (its parent must exist)\n"
           "  use TEMPLATE PARENT NAME          a new use of a template under PARENT ('-' for none)\n"
           "  add OBJECT TYPE                   adds a component and runs its reset\n"
           "  set OBJECT TYPE.FIELD VALUE       sets a field; VALUE is JSON, or plain text\n"
           "  set OBJECT KEY VALUE              name, tag, layer, active, position, rotation or scale\n"
           "  run OBJECT [TYPE] LABEL           runs the command of that label on the object\n"
           "  select OBJECT                     the object whose selection gizmos are drawn\n"
           "  shot FILE [WxH] [above|top|scene] a PNG of the file as it stands, with the gizmos\n"
           "  save [FILE]                       replaces the file (or writes FILE) whole\n"
           "OBJECT is a path from a root such as City/Roads/Main; in a template '.' is the root and\n"
           "paths start below it. With no command, list.\n";
}

// Quote characters are dropped and may open inside a word, so a"b c"d gives the one word ab cd.
// There is no escape for a quote, and an unclosed one runs to the end of the line.
std::vector<std::string> Editor::Split(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    // `any` records that a word has begun, even an empty one: "" yields an empty argument, while a
    // run of blanks yields nothing.
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (ch == ' ' || ch == '\t')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else if (!quoted && ch == '#' && !any) {
            // A # counts as a comment only where a word would begin, so Lamp#2 stays whole and a
            // quoted "#2" is an ordinary word.
            break;
        } else {
            cur += ch;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

// The result is false in all cases, so callers can write `return Fail(...)` or `ok || Fail(...)`
// and report and fail in one expression.
bool Editor::Fail(const std::string& message) {
    std::fprintf(stderr, "crosstown-edit: %s\n", message.c_str());
    return false;
}

// A null result has already been reported, so callers just return false and the user sees one
// message.
GameObject* Editor::Object(const std::string& path) {
    GameObject* go = doc_.Find(path);
    if (!go) Fail("no object \"" + path + "\" in " + doc_.file().string());
    return go;
}

// An exact type name wins over a derived type, whatever the order of the components. Naming a base
// type therefore reaches a derived component only when none has the base's own name; among equals
// the first in the list is taken.
Component* Editor::ComponentOf(GameObject& object, const std::string& typeName) {
    for (auto& c : object.components())
        if (c->type().name() == typeName) return c.get();
    // Looked up after the exact pass so that a misspelt type and a type the object lacks get
    // different messages.
    const TypeInfo* type = TypeInfo::Find(typeName);
    if (!type) {
        Fail("no type \"" + typeName + "\"");
        return nullptr;
    }
    for (auto& c : object.components())
        if (c->type().IsA(*type)) return c.get();
    Fail("\"" + doc_.PathOf(object) + "\" has no " + typeName);
    return nullptr;
}

namespace {
/// The rest of a line after `count` words, as it stands (a JSON value keeps its quotes).
std::string Rest(const std::string& line, size_t count) {
    // Steps over words by the same blank and quote rules as Split; if the two differed, the value
    // would be cut at the wrong place. For `set City/A name "Big Tree"` and a count of 3 it
    // returns "Big Tree" with its quotes, which Set then parses as a JSON string.
    size_t i = 0;
    for (size_t w = 0; w < count; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '"') quoted = !quoted;
            ++i;
        }
    }
    const auto first = line.find_first_not_of(" \t", i);
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}
}  // namespace

bool Editor::Run(const std::string& line) {
    Args a = Split(line);
    // A blank line or a line with just a comment succeeds without doing anything, so scripts may
    // contain both.
    if (a.empty()) return true;
    // A value to set is taken as written: JSON text with its quotes, or plain text.
    if (a[0] == "set" && a.size() >= 4) {
        // A value with blanks becomes one argument again. `set A position [1, 2, 3]` splits into
        // six words; cutting to three and adding the raw rest gives four, which is three once the
        // command word is gone, as the check for set expects. The raw rest runs to the end of the
        // line, so a # after the value belongs to it.
        a.resize(3);
        a.push_back(Rest(line, 3));
    }
    const std::string cmd = a[0];
    a.erase(a.begin());
    // Reports a wrong count itself, and the && after each call then keeps the handler from
    // running. The counts leave out the command word, which has been erased by now.
    auto want = [&](size_t lo, size_t hi) {
        if (a.size() >= lo && a.size() <= hi) return true;
        return Fail("\"" + line + "\": wrong number of arguments; see --help");
    };
    if (cmd == "list") return want(0, 0) && List();
    if (cmd == "fields") return want(1, 2) && Fields(a);
    if (cmd == "object") return want(1, 1) && NewObject(a);
    if (cmd == "use") return want(3, 3) && Use(a);
    if (cmd == "add") return want(2, 2) && Add(a);
    if (cmd == "set") return want(3, 3) && Set(a);
    if (cmd == "run") return want(2, 3) && RunCommand(a);
    if (cmd == "select") {
        if (!want(1, 1) || !Object(a[0])) return false;
        // The path is kept rather than the pointer, because a shot needs the matching object in
        // its own copy. The lookup above serves just to reject a path that names nothing now.
        selected_ = a[0];
        return true;
    }
    if (cmd == "shot") return want(1, 3) && Shot(a);
    if (cmd == "save") return want(0, 1) && Save(a);
    return Fail("unknown command \"" + cmd + "\"; see --help");
}

// ---- Looking -------------------------------------------------------------------------------------

bool Editor::List() {
    // A std::function, since the lambda has to call itself for the children.
    std::function<void(const GameObject&, int)> show = [&](const GameObject& go, int depth) {
        std::string comps;
        for (auto& c : go.components()) {
            if (&c->type() == &TypeOf<Transform>()) continue;
            comps += (comps.empty() ? "" : ", ") + c->type().name();
            if (!c->enabled()) comps += " (off)";
        }
        // The %*s with an empty string prints depth * 2 blanks, which indents each level by two.
        std::printf("%*s%s%s%s%s\n", depth * 2, "", doc_.PathOf(go).c_str(),
                    go.activeSelf() ? "" : " (inactive)", comps.empty() ? "" : "  [",
                    comps.empty() ? "" : (comps + "]").c_str());
        for (auto& c : go.components()) {
            std::string labels;
            for (auto& command : c->type().commands())
                labels += (labels.empty() ? "" : ", ") + ("\"" + command.label + "\"");
            if (!labels.empty())
                std::printf("%*s  %s: %s\n", depth * 2, "", c->type().name().c_str(), labels.c_str());
        }
        for (Transform* child : go.transform().children()) show(child->gameObject(), depth + 1);
    };
    for (GameObject* root : doc_.Roots()) show(*root, 0);
    return true;
}

bool Editor::Fields(const Args& a) {
    GameObject* go = Object(a[0]);
    if (!go) return false;
    WriteContext wc = doc_.MakeWriteContext();
    bool any = false;
    for (auto& c : go->components()) {
        // The type name must match exactly here; a base type is not accepted as it is in
        // ComponentOf.
        if (a.size() > 1 && c->type().name() != a[1]) continue;
        any = true;
        std::printf("%s\n", c->type().name().c_str());
        // Values go through the fields' own writers. The dump arguments keep each value on one
        // line and leave non-ASCII letters unescaped.
        for (auto& f : c->type().fields())
            std::printf("  %s (%s) = %s\n", f.name.c_str(), f.kind.c_str(),
                        f.write(c->type().Cast(c.get()), wc).dump(-1, ' ', false).c_str());
    }
    if (!any) return Fail("\"" + a[0] + "\" has no " + a[1]);
    return true;
}

// ---- Changing ------------------------------------------------------------------------------------

bool Editor::NewObject(const Args& a) {
    // The last slash divides parent from name: City/Roads/Main means a new Main under City/Roads.
    // Missing parents are not created.
    auto slash = a[0].rfind('/');
    GameObject* parent = nullptr;
    if (slash != std::string::npos) {
        if (!(parent = Object(a[0].substr(0, slash)))) return false;
    } else if (!doc_.isScene()) {
        // A template has a single root, so a bare name goes below it instead of becoming a second
        // root.
        parent = doc_.Find(".");
    }
    const std::string name = slash == std::string::npos ? a[0] : a[0].substr(slash + 1);
    // A path ending in a slash gives an empty name. It is refused before anything is created.
    if (name.empty()) return Fail("an object needs a name");
    // Left inactive as the file's own objects are: no creation or enable hook runs in the editor.
    Application::Current().world().NewObject(name, doc_.scene(), parent ? &parent->transform() : nullptr);
    return true;
}

bool Editor::Use(const Args& a) {
    GameObject* parent = nullptr;
    // The dash is tested first so that Object does not look it up and report it as missing.
    if (a[1] != "-" && !(parent = Object(a[1]))) return false;
    if (!parent && !doc_.isScene()) parent = doc_.Find(".");
    std::string error;
    if (!doc_.AddUse(a[0], parent, a[2], error)) return Fail(error);
    return true;
}

bool Editor::Add(const Args& a) {
    GameObject* go = Object(a[0]);
    if (!go) return false;
    const TypeInfo* type = TypeInfo::Find(a[1]);
    // Both type checks come before AddComponent, so a refused type leaves the object as it was.
    if (!type || !type->IsComponent()) return Fail("no component type \"" + a[1] + "\"");
    if (type->IsAbstract()) return Fail(a[1] + " cannot be added by itself");
    Component& c = go->AddComponent(*type);
    // The reset hook may destroy the component, which would leave `c` dangling. From then on only
    // the handle is used to ask whether it still exists. When the reset fails without removing it,
    // the failure is reported and the component stays.
    const Handle added = c.handle();
    bool ok = Application::Current().world().Guard(c, "reset", [&] { Hooks::Reset(c); });
    if (!Resolve(added)) return Fail("the reset of " + a[1] + " took the component away again");
    return ok || Fail("the reset of " + a[1] + " failed");
}

bool Editor::Set(const Args& a) {
    GameObject* go = Object(a[0]);
    if (!go) return false;
    Json value;
    // JSON is tried first, so 42 is a number, true a boolean and Lamp, which does not parse, plain
    // text. A name made of digits needs quotes: `set A name 42` is refused because the value is no
    // string, while `set A name "42"` works.
    try {
        value = Json::parse(a[2]);
    } catch (const std::exception&) {
        value = a[2];  // plain text
    }
    ReadContext ctx = doc_.MakeReadContext();
    // A dot marks a component field and its absence an object key. The first dot divides type from
    // field.
    auto dot = a[1].find('.');
    if (dot == std::string::npos) {
        // A known key with a value of the wrong kind falls through to the last branch, as does a
        // layer outside 0 to 31, which is why that message covers both cases.
        const std::string& key = a[1];
        if (key == "name" && value.is_string()) {
            go->SetName(value.get<std::string>());
        } else if (key == "tag" && value.is_string()) {
            go->SetTag(value.get<std::string>());
        } else if (key == "layer" && value.is_number_integer() && value.get<int>() >= 0 &&
                   value.get<int>() <= 31) {
            go->SetLayer(value.get<int>());
        } else if (key == "active" && value.is_boolean()) {
            go->SetActive(value.get<bool>());
        } else if (key == "position" || key == "rotation" || key == "scale") {
            // Uses the Transform field's own reader. Its errors collect in `ctx` and are reported
            // at the end, together with those of the component branch.
            go->transform().type().FindField(key)->read(&go->transform(), value, ctx);
        } else {
            return Fail("\"" + key + "\" is not a key of an object, or " + a[2] + " does not fit it");
        }
    } else {
        Component* c = ComponentOf(*go, a[1].substr(0, dot));
        if (!c) return false;
        const std::string fieldName = a[1].substr(dot + 1);
        const FieldInfo* field = c->type().FindField(fieldName);
        if (!field) return Fail(c->type().name() + " has no field \"" + fieldName + "\"");
        field->read(c->type().Cast(c), value, ctx);
        // Reading may put off references until later. They must be resolved before the errors are
        // tested, since resolving can add some, and before the validate hook, which should find
        // them in place.
        ctx.ResolveDeferred();
        if (ctx.errors.empty())
            Application::Current().world().Guard(*c, "validate", [&] { Hooks::Validate(*c); });
    }
    if (!ctx.errors.empty()) {
        std::string text;
        for (auto& e : ctx.errors) text += (text.empty() ? "" : "; ") + e.message;
        return Fail(a[1] + " = " + a[2] + ": " + text);
    }
    return true;
}

bool Editor::RunCommand(const Args& a) {
    GameObject* go = Object(a[0]);
    if (!go) return false;
    // The label comes last in both forms of the command; with three arguments the middle one is
    // the type.
    const std::string& label = a.back();
    const std::string typeName = a.size() == 3 ? a[1] : "";
    for (auto& c : go->components()) {
        if (!typeName.empty() && c->type().name() != typeName) continue;
        for (auto& command : c->type().commands()) {
            // The first component in order that offers the label is the one run, so a label shared
            // by several types needs the type to reach a later one.
            if (command.label != label) continue;
            const MethodInfo* m = c->type().FindMethod(command.method);
            if (!m) return Fail(c->type().name() + ": the command \"" + label + "\" names no operation");
            // Printed before the call so that whatever the command logs appears below its own
            // heading.
            std::printf("run %s %s \"%s\"\n", doc_.PathOf(*go).c_str(), c->type().name().c_str(),
                        label.c_str());
            Component* self = c.get();
            bool ok = Application::Current().world().Guard(*self, label, [&] {
                std::any result = m->invoke(self->type().Cast(self), {});
                (void)result;
            });
            // Leaves both loops at once. The command may have added or removed components, so
            // going on through the list, or using `self` again, could touch freed memory.
            return ok || Fail("\"" + label + "\" failed; see the log above");
        }
    }
    return Fail("\"" + a[0] + "\" has no command labelled \"" + label + "\"" +
                (typeName.empty() ? "" : " on " + typeName));
}

bool Editor::Save(const Args& a) {
    std::string error;
    // An empty path stands for the document's own file.
    std::filesystem::path to = a.empty() ? std::filesystem::path() : std::filesystem::path(a[0]);
    // Asked before writing, so the message describes the state when the command began. With a FILE
    // given, "no change" still compares the document with the file it was opened from.
    const bool changed = doc_.Changed();
    if (!doc_.Save(to, error)) return Fail(error);
    std::printf("saved %s%s\n", (to.empty() ? doc_.file() : to).string().c_str(),
                changed ? "" : " (no change)");
    return true;
}

// ---- Pictures ------------------------------------------------------------------------------------

namespace {

void Plot(Texture& t, int x, int y, const Color& c) {
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            int px = x + dx, py = y + dy;
            // Each of the four pixels is tested alone, so a line leaving the picture is cut at the
            // border without being clipped beforehand.
            if (px < 0 || py < 0 || px >= t.width() || py >= t.height()) continue;
            Color under = t.GetPixel(px, py);
            // Alpha is the share of the new colour. Blocks of neighbouring steps overlap, so a
            // translucent line turns out denser than its alpha: two passes at 0.5 leave a quarter
            // of what was below.
            t.SetPixel(px, py, Color::Lerp(under, Color(c.r, c.g, c.b, 1), c.a));
        }
}

/// A world-space line over the picture: clipped at the camera's near side, projected, stepped.
void DrawLine(Texture& t, const Camera& cam, vec3 a, vec3 b, const Color& c) {
    const vec3 eye = cam.transform().position();
    const vec3 fwd = cam.transform().forward();
    const float near = cam.nearClipPlane;
    // Signed distances from the eye along the view direction; negative means behind the camera.
    float da = glm::dot(a - eye, fwd), db = glm::dot(b - eye, fwd);
    if (da < near && db < near) return;
    // Points behind the eye would project to mirrored positions, so the end is moved onto the near
    // plane. With near 0.3, da -0.7 and db 1.3 the factor is 1.0 / 2.0, the midpoint. The divisor
    // cannot be zero, because just one end is nearer than the plane, and for the same reason at
    // most one of these two lines acts.
    if (da < near) a = a + (b - a) * ((near - da) / (db - da));
    if (db < near) b = b + (a - b) * ((near - db) / (da - db));
    vec3 pa = cam.WorldToViewportPoint(a), pb = cam.WorldToViewportPoint(b);
    float ax = pa.x * t.width(), ay = pa.y * t.height(), bx = pb.x * t.width(), by = pb.y * t.height();
    // One step per pixel along the longer axis. The added one avoids a division by zero when both
    // ends fall on the same pixel.
    int steps = static_cast<int>(std::max(std::abs(bx - ax), std::abs(by - ay))) + 1;
    // Bounds the work for ends that project far outside the picture. Past this length the dots lie
    // more than a pixel apart.
    if (steps > 20000) steps = 20000;
    for (int i = 0; i <= steps; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(steps);
        Plot(t, static_cast<int>(ax + (bx - ax) * k), static_cast<int>(ay + (by - ay) * k), c);
    }
}

void CallGizmos(const GameObject& go, const char* method) {
    // Components without the method are passed over. What the others draw is gathered in
    // Gizmos::Lines, which Shot paints afterwards.
    for (auto& c : go.components())
        if (const MethodInfo* m = c->type().FindMethod(method)) {
            Component* self = c.get();
            Application::Current().world().Guard(*self, method,
                                                 [&] { m->invoke(self->type().Cast(self), {}); });
        }
}

/// The editor's own marks: every spline's curve and its control points.
void SplineGizmos(Spline& spline) {
    // Twelve segments per control point but at least 16: five points give 60, a single point 16.
    const int n = std::max(16, spline.controlPointCount() * 12);
    Gizmos::color = Color(1, 0.85f, 0.1f, 1);
    vec3 last = spline.GetPosition(0);
    for (int i = 1; i <= n; ++i) {
        vec3 next = spline.GetPosition(static_cast<float>(i) / static_cast<float>(n));
        Gizmos::DrawLine(last, next);
        last = next;
    }
    Gizmos::color = Color(1, 1, 1, 1);
    for (SplineControlPoint* p : spline.ControlPoints())
        Gizmos::DrawWireCube(p->transform().position(), vec3(0.6f));
}

}  // namespace

bool Editor::Shot(const Args& a) {
    int width = 1280, height = 720;
    std::string view = "above";
    // The view and the size may come in either order, and a repeated one overrides the earlier. A
    // word that is not a view has to be a size.
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i] == "above" || a[i] == "top" || a[i] == "scene")
            view = a[i];
        else if (std::sscanf(a[i].c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
                 width > 4096 || height > 4096)
            return Fail("a picture's size is WxH, such as 1280x720");
    }
    Json content;
    std::string error;
    // Rendered to Json before any scene is created, so a change that cannot be written ends the
    // command with nothing to undo.
    if (!doc_.Current(content, error)) return Fail(error);

    // The picture is of a copy built from the file as it would be saved, woken as in a scene, so that
    // what is being edited runs no hooks.
    Scene& editing = doc_.scene();
    Scene& preview = SceneManager::CreateScene("(preview)");
    // Made active because later calls such as GameObject::Create and Camera::main are given no
    // scene.
    SceneManager::SetActiveScene(preview);
    ReadContext ctx;
    ctx.file = doc_.file().string();
    std::vector<GameObject*> roots;
    if (doc_.isScene()) {
        roots = Prefab::BuildScene(content, preview, ctx);
    } else if (GameObject* r = Prefab::Build(content, preview, nullptr, ctx)) {
        ctx.ResolveDeferred();
        roots.push_back(r);
    }
    World& world = Application::Current().world();
    // Waking waits until all objects are built and their references resolved, so hooks that look
    // for other objects can find them.
    for (GameObject* r : roots) world.RefreshActive(*r);

    bool hasLight = false;
    // Starts inverted so that the first position sets both corners. The box covers object
    // positions, not the size of what they draw.
    vec3 lo(1e9f), hi(-1e9f);
    std::function<void(GameObject&)> walk = [&](GameObject& go) {
        vec3 p = go.transform().position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        for (auto& c : go.components()) {
            // Depends on the waking above, since isActiveAndEnabled describes the live state.
            if (c->type().IsA(TypeOf<Light>()) && c->isActiveAndEnabled()) hasLight = true;
            // The file's own cameras are switched off so that the capture looks through the editor
            // camera. These are the copy's components, so the document keeps its settings.
            if (view != "scene" && c->type().IsA(TypeOf<Camera>())) c->SetEnabled(false);
        }
        for (Transform* child : go.transform().children()) walk(child->gameObject());
    };
    for (GameObject* r : roots) walk(*r);
    // Without objects the box would still be inverted at 1e9, so it collapses to the origin.
    if (roots.empty()) lo = hi = vec3(0);

    Camera* camera = nullptr;
    if (view != "scene") {
        GameObject& eye = GameObject::Create("(editor camera)");
        camera = &eye.AddComponent<Camera>();
        camera->farClipPlane = 5000;
        const vec3 centre = (lo + hi) * 0.5f;
        // Height counts double, and 4 is the floor for a lone object. A box 20 wide, 10 deep and 3
        // high gives 20, which puts the camera 20 * 0.7 + 4 = 18 units from the centre.
        const float extent = std::max({hi.x - lo.x, hi.z - lo.z, (hi.y - lo.y) * 2, 4.f});
        // The slight tilt in the top view keeps the direction off the vertical, where looking
        // straight along the up axis would leave the camera's heading undefined.
        const vec3 dir =
            view == "top" ? glm::normalize(vec3(0, 1, -0.001f)) : glm::normalize(vec3(0, 1.1f, -1));
        eye.transform().SetPosition(centre + dir * (extent * 0.7f + 4));
        eye.transform().LookAt(centre);
        world.RefreshActive(eye);
    } else {
        camera = Camera::main();
        if (!camera) return Fail("the scene has no camera; take the picture from above or top");
    }
    if (!hasLight) {
        // Belongs to the picture alone; the content was taken from the document earlier, so a file
        // without lights gains none when saved.
        GameObject& sun = GameObject::Create("(editor light)");
        auto& light = sun.AddComponent<Light>();
        light.lightType = LightType::Directional;
        sun.transform().SetRotation(EulerToQuat({50, -30, 0}));
        world.RefreshActive(sun);
    }

    // The scene's own sky, light and fog, as the game draws them.
    RenderSettings& look = RenderSystem::Get().settings;
    // The settings are shared by the whole render system, so they start from defaults to keep out
    // values from an earlier shot. A template, or a scene without "settings", is drawn with these
    // defaults.
    look = RenderSettings{};
    if (doc_.isScene() && content.contains("settings")) {
        ReadContext settingsContext;
        Codec<RenderSettings>::Read(content["settings"], look, settingsContext);
        look.fog = false;  // the picture frames the whole scene, often from beyond the fog
    }
    // Comes before Capture, which is not told a size.
    Screen::SetSize(width, height);
    TexturePtr frame = RenderSystem::Get().Capture(&error);
    bool ok = frame != nullptr;
    if (ok) {
        // The line list is shared, so leftovers from before are dropped ahead of collecting.
        // Inactive objects are asked for their gizmos too.
        Gizmos::Clear();
        std::function<void(GameObject&)> gizmos = [&](GameObject& go) {
            CallGizmos(go, "OnDrawGizmos");
            if (auto* spline = go.GetComponent<Spline>()) SplineGizmos(*spline);
            for (Transform* child : go.transform().children()) gizmos(child->gameObject());
        };
        for (GameObject* r : roots) gizmos(*r);
        // The selection is a path in the edited document and must be found again in the copy. In a
        // template "." is the root and other paths start below it. A path that no longer matches
        // simply draws no selection gizmos.
        if (!selected_.empty()) {
            std::string path = selected_;
            GameObject* chosen = nullptr;
            if (!doc_.isScene() && (path == "." || path.empty()))
                chosen = roots.empty() ? nullptr : roots[0];
            else if (!doc_.isScene())
                chosen = roots.empty() ? nullptr
                                       : (roots[0]->transform().Find(path)
                                              ? &roots[0]->transform().Find(path)->gameObject()
                                              : nullptr);
            else
                chosen = GameObject::Find(path);
            if (chosen) CallGizmos(*chosen, "OnDrawGizmosSelected");
        }
        // Painted onto the finished image without a depth test, so gizmos show through whatever
        // stands before them.
        for (const GizmoLine& l : Gizmos::Lines()) DrawLine(*frame, *camera, l.from, l.to, l.color);
        std::filesystem::path file = a[0];
        ok = ImageIo::Save(*frame, file, &error);
        if (ok) std::printf("shot %s (%zu gizmo lines)\n", file.string().c_str(), Gizmos::Lines().size());
    }
    Gizmos::Clear();
    // Destroys the copy, so `roots`, `camera` and anything else pointing into it must not be used
    // below. The edited scene then becomes active again for the next command.
    SceneManager::CloseScene(preview);
    SceneManager::SetActiveScene(editing);
    return ok || Fail("cannot take the picture: " + error);
}

}  // namespace ct
