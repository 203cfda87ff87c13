// Drawing speed at 1280×720 with no display, each frame waited to completion:
//  - DrawTriangles: N lit, textured, fogged triangles in 100 meshes that fill the screen once, read back
//    each frame (reading back makes the frame finish, so the time is the whole frame's);
//  - SyntheticCityFrame: a street-level view of a made-up city laid out as the game lays one out (blocks
//    of buildings, trees and lamps merged into one batch a block, cars with blob shadows, sky, fog, sun,
//    ambient, a few lamp lights and a HUD over it), drawn and finished, not read back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

#include "frame_bench.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/components/blob_shadow.h"
#include "platform/render/components/camera.h"
#include "platform/render/components/light.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/render/components/model.h"
#include "platform/render/components/static_batching.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

/// A wavy sheet of `triangles` triangles, 10 m square, in the xy plane facing -z.
MeshPtr Sheet(int triangles) {
    // The grid is the smallest square that holds the quads: 120 triangles make 60 quads and a side
    // of 8. The max keeps at least one quad, so side is never 0 and the divisions below hold.
    const int quads = std::max(1, triangles / 2), side = static_cast<int>(std::ceil(std::sqrt(quads)));
    std::vector<vec3> v;
    std::vector<vec2> uv;
    std::vector<uint32_t> t;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) {
            float u = static_cast<float>(x) / side, w = static_cast<float>(y) / side;
            v.push_back({u * 10 - 5, w * 10 - 5, 0.3f * std::sin(u * 20) * std::cos(w * 17)});
            uv.push_back({u * 4, w * 4});
        }
    // Quads are laid row by row and stop at the count asked for, so the triangle count is met even
    // when the square has room for more. With side 8 a row has 9 vertices; quad 10 is x = 2, y =
    // 1, a = 11 and gives triangles 11, 20, 21 and 11, 21, 12, wound the same way.
    for (int q = 0; q < quads; ++q) {
        auto x = static_cast<uint32_t>(q % side), y = static_cast<uint32_t>(q / side),
             row = static_cast<uint32_t>(side + 1);
        uint32_t a = y * row + x;
        t.insert(t.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
    }
    auto m = std::make_shared<Mesh>();
    m->SetVertices(std::move(v));
    m->SetUVs(std::move(uv));
    m->SetTriangles(std::move(t));
    // Comes last because normals are worked out from the positions and indices set above.
    m->RecalculateNormals();
    return m;
}

// All 100 objects share one mesh and one material, so the argument changes only the triangles in
// each sheet, while the number of objects stays the same.
void DrawTriangles(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    bench::DrawAt720p(app);
    SceneManager::CreateScene("Bench");
    RenderSystem::Get().settings.fog = true;

    auto checker = std::make_shared<Texture>(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            checker->SetPixel(x, y,
                              ((x / 16 + y / 16) % 2) ? Color(0.9f, 0.8f, 0.6f) : Color(0.4f, 0.6f, 0.8f));
    // The sheet's UVs run up to 4, so the texture has to repeat. Its squares are 16 pixels wide, 8
    // to a tile, which puts 32 across a sheet.
    checker->wrap = Texture::Wrap::Repeat;
    checker->Apply();
    auto material = std::make_shared<Material>("Lit");
    material->SetMainTexture(checker);

    GameObject& cam = GameObject::Create("Camera");
    cam.transform().SetPosition({0, 0, -30});
    cam.AddComponent<Camera>();
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({40, 20, 0});
    sun.AddComponent<Light>().lightType = LightType::Directional;

    const int total = static_cast<int>(state.range(0));
    MeshPtr sheet = Sheet(total / 100);
    for (int i = 0; i < 100; ++i) {
        GameObject& go = GameObject::Create("Sheet");
        // A 10 × 10 grid that fills the screen once, without overdraw.
        go.transform().SetPosition({(i % 10) * 6.f - 27, (i / 10) * 3.45f - 15.5f, 0});
        // The 10 m sheet shrinks to 6 by 3.45 m, exactly the grid step, so neighbours meet edge to
        // edge. Change the step and the scale together, or gaps or overdraw appear.
        go.transform().SetLocalScale({0.6f, 0.345f, 1});
        go.AddComponent<MeshFilter>().sharedMesh = sheet;
        go.AddComponent<MeshRenderer>().sharedMaterials = {material};
    }
    bench::MeasureFrames(state);
}
// 200 leaves 2 triangles a sheet, so that run is nearly all fixed cost per object and pixel; 96000
// gives 960 a sheet.
BENCHMARK(DrawTriangles)->Arg(200)->Arg(12000)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

// ---- A made-up city ---------------------------------------------------------------------------------

constexpr int kBuildingLayer = 8, kPropLayer = 9, kCarLayer = 10;

// Processor time summed over all threads of the process, so it can grow faster than the wall
// clock. Only the difference between two readings is of use.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Skips the leading '#' and expects six hex digits: "#FFB060" gives about (1, 0.69, 0.38). Text
// that does not start with a hex digit after the '#' makes stoul throw.
Color Hex(const char* hex) {
    const unsigned v = static_cast<unsigned>(std::stoul(hex + 1, nullptr, 16));
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}

// Makes a new material at each call, so pieces meant to share one must be given the same pointer.
MaterialPtr LitColour(const char* hex) {
    auto m = std::make_shared<Material>("Lit");
    m->SetColorMain(Hex(hex));
    return m;
}

// The layer is copied from the parent at this moment, so the parent's layer must be set first.
// Position and yaw are relative to the parent; with the cube mesh, scale is the size in metres.
GameObject& Piece(const char* name, Transform& parent, const MeshPtr& mesh, const MaterialPtr& material,
                  vec3 position, vec3 scale = vec3(1), float yaw = 0) {
    GameObject& go = GameObject::Create(name, &parent);
    go.SetLayer(parent.gameObject().layer());
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalEulerAngles({0, yaw, 0});
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshFilter>().sharedMesh = mesh;
    go.AddComponent<MeshRenderer>().sharedMaterials = {material};
    return go;
}

// The recipe path serves as both the object's name and the model to load. The loaded model is
// dereferenced at once, so the path must name one that loads. As in Piece, the parent's layer must
// already be set.
GameObject& Prop(const char* recipe, Transform& parent, vec3 position, float yaw) {
    GameObject& go = GameObject::Create(recipe, &parent);
    go.SetLayer(parent.gameObject().layer());
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalEulerAngles({0, yaw, 0});
    Model::Build(go, *RenderAssets::Get().LoadModel(recipe));
    return go;
}

/// The HUD's share of a frame: a translucent top bar, a minimap, four round touch buttons, a line of
/// text-sized quads on a font-like alpha texture.
struct HudOverlay : UiSource {
    // Both are filled once in the constructor; each frame's draw calls only take another shared
    // reference to them.
    std::shared_ptr<Texture> round = std::make_shared<Texture>(64, 64),
                             glyphs = std::make_shared<Texture>(64, 64);
    HudOverlay() {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Alpha is full out to d = 0.875, 28 pixels from the centre, then falls to 0 at 32
                // pixels, which gives the disc a soft edge. At d = 0.95 it is 0.4; in the corners
                // the clamp holds it at 0.
                float d = glm::length(vec2(x - 31.5f, y - 31.5f)) / 32;
                round->SetPixel(x, y, Color(1, 1, 1, std::clamp((1 - d) * 8, 0.f, 1.f)));
                // Cells of 3 by 5 pixels, one in three of them clear, stand in for letter shapes.
                glyphs->SetPixel(x, y, Color(1, 1, 1, ((x / 3 + y / 5) % 3) ? 1.f : 0.f));
            }
        round->Apply();
        glyphs->Apply();
    }
    void FillUi(UiBatch& b) override {
        auto quad = [&](vec2 lo, vec2 hi, Color c) {
            // Two triangles that share the diagonal from lo to hi. The max avoids a division by
            // zero for a quad with no width or height.
            for (vec2 p : {lo, vec2(lo.x, hi.y), hi, lo, hi, vec2(hi.x, lo.y)}) {
                vec2 uv = (p - lo) / glm::max(hi - lo, vec2(1));
                b.vertices.push_back({p, uv, c});
            }
        };
        auto call = [&](std::shared_ptr<Texture> t, bool alpha, uint32_t first) {
            b.calls.push_back(
                {std::move(t), std::nullopt, first, static_cast<uint32_t>(b.vertices.size()) - first, alpha});
        };
        const float w = static_cast<float>(b.screenWidth), h = static_cast<float>(b.screenHeight);
        auto first = static_cast<uint32_t>(b.vertices.size());
        quad({0, h - 64}, {w, h}, {0.1f, 0.15f, 0.25f, 0.55f});
        quad({w - 236, h - 300}, {w - 16, h - 80}, {0.9f, 0.93f, 0.96f, 0.85f});
        call(nullptr, false, first);
        first = static_cast<uint32_t>(b.vertices.size());
        for (int i = 0; i < 4; ++i) {
            // Columns go leftwards and rows upwards, 140 pixels apart, so 120-pixel buttons leave
            // gaps of 20. On a screen 1280 wide, button 3 starts at (990, 170).
            vec2 at(w - 150 - (i % 2) * 140, 30 + (i / 2) * 140);
            quad(at, at + vec2(120), {1, 1, 1, 0.7f});
        }
        // Uses the same round texture as the buttons and so fits in their draw call.
        quad({40, 40}, {260, 260}, {1, 1, 1, 0.5f});
        call(round, false, first);
        first = static_cast<uint32_t>(b.vertices.size());
        for (int i = 0; i < 40; ++i) quad({24.f + i * 14, h - 48}, {36.f + i * 14, h - 26}, Color::White());
        call(glyphs, true, first);
    }
};

/// Blocks of 4 buildings (windows on every floor), a pavement, roads with lane marks, trees and lamps,
/// each block merged into one batch for its buildings and one for its props; cars with blob shadows
/// on the roads; a camera above a street looking along it.
void SyntheticCityFrame(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    bench::DrawAt720p(app);
    SceneManager::CreateScene("Bench");
    RenderSettings& air = RenderSystem::Get().settings;
    air.fog = true;
    air.fogStart = 50;
    air.fogEnd = 220;

    GameObject& camObject = GameObject::Create("Camera");
    camObject.transform().SetPosition({0, 7, -4});
    camObject.transform().SetEulerAngles({9, 12, 0});
    Camera& cam = camObject.AddComponent<Camera>();
    // Just beyond fogEnd, so that what the far plane cuts off has already faded into the fog.
    cam.farClipPlane = 230;
    // The list must have its 32 entries before layers 9 and 10 are indexed. Props and cars get
    // shorter distances than the far plane.
    cam.layerCullDistances.assign(32, 0);
    cam.layerCullDistances[kPropLayer] = 110;
    cam.layerCullDistances[kCarLayer] = 80;
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({48, -35, 0});
    auto& sunLight = sun.AddComponent<Light>();
    sunLight.lightType = LightType::Directional;
    sunLight.color = Hex("#FFF1DC");
    sunLight.intensity = 0.8f;

    const MeshPtr box = RenderAssets::Get().LoadMesh("builtin/cube");
    // These and the wall colours are made once, before the loops, so all the blocks share nine
    // materials.
    const MaterialPtr pavement = LitColour("#C9C3B5"), road = LitColour("#54575E"),
                      mark = LitColour("#F2F2F2"), window = LitColour("#3A5A80");
    const MaterialPtr walls[] = {LitColour("#E8B86A"), LitColour("#D9735B"), LitColour("#9FC7D9"),
                                 LitColour("#EFE6D2"), LitColour("#B5D98A")};
    // A fixed seed gives the same city on each run. Everything draws from this one sequence, so an
    // extra draw anywhere changes all the heights, colours and car positions after it.
    std::mt19937 chance(7);
    auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(chance); };

    constexpr float kPitch = 40, kLot = 30;  // metres: a block and its roads, the block's own square
    constexpr int kBlocks = 10;              // a side: 400 × 400 m
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz) {
            // Block bx = 5 starts at x = 5 and the road of the block before it spans -5 to 5, so
            // the camera at x = 0 looks down the middle of a street. The first row starts at z =
            // -20, just behind the camera.
            const vec3 corner((bx - kBlocks / 2) * kPitch + 5, 0, bz * kPitch - 20);
            GameObject& block = GameObject::Create("Block");
            block.SetLayer(kBuildingLayer);
            block.transform().SetPosition(corner);
            Transform& t = block.transform();
            // Boxes are centred on their position, so each is raised by half its height. The
            // pavement's top is at 0.3, which is where buildings and props start.
            Piece("Pavement", t, box, pavement, {kLot / 2, 0.15f, kLot / 2}, {kLot, 0.3f, kLot});
            // This road runs the full pitch and takes in the crossing; the next one is only as
            // long as the lot, so the two do not overlap there.
            Piece("Road", t, box, road, {kLot / 2, 0.02f, kLot + 5}, {kPitch, 0.04f, 10});
            Piece("Road", t, box, road, {kLot + 5, 0.02f, kLot / 2}, {10, 0.04f, kLot});
            for (int m = 0; m < 3; ++m) {
                // Marks span 0.04 to 0.06 in height, resting on the road's top face instead of
                // sharing its plane.
                Piece("Mark", t, box, mark, {m * 13.f + 3, 0.05f, kLot + 5}, {4, 0.02f, 0.2f});
                Piece("Mark", t, box, mark, {kLot + 5, 0.05f, m * 10.f + 3}, {0.2f, 0.02f, 4});
            }
            for (int k = 0; k < 4; ++k) {
                // Centres are at 7.5 and 22.5, so the 11 m buildings cover 2 to 13 and 17 to 28 of
                // the 30 m lot.
                const vec3 base(7.5f + (k % 2) * 15, 0.3f, 7.5f + (k / 2) * 15);
                const float height = pick(9, 30), side = 11;
                const MaterialPtr& wall = walls[static_cast<size_t>(chance() % 5)];
                Piece("Building", t, box, wall, base + vec3(0, height / 2, 0), {side, height, side});
                // A band of windows round every floor.
                for (int floor = 0; floor < static_cast<int>(height / 3.2f) - 1; ++floor)
                    for (int face = 0; face < 4; ++face) {
                        // Measured from the building's base. A 30 m building gets 8 bands, the
                        // highest centred at 24.6, so the glass stays below the roof.
                        const float up = 2.2f + floor * 3.2f;
                        const vec3 out = face == 0   ? vec3(0, up, -side / 2)
                                         : face == 1 ? vec3(0, up, side / 2)
                                         : face == 2 ? vec3(-side / 2, up, 0)
                                                     : vec3(side / 2, up, 0);
                        // The strip is centred on the wall plane and 0.16 thick, so it stands out
                        // by 0.08. Its long side is x, so the two faces towards -x and +x need the
                        // quarter turn.
                        Piece("Windows", t, box, window, base + out, {side - 2, 1.5f, 0.16f},
                              face >= 2 ? 90.f : 0.f);
                    }
            }
            // Props get an object and layer of their own so that they can be culled at 110 m while
            // the buildings stay in view.
            GameObject& props = GameObject::Create("Props", &t);
            props.SetLayer(kPropLayer);
            for (int k = 0; k < 3; ++k) {
                Prop("models/tree.json", props.transform(), {2 + k * 13.f, 0.3f, kLot - 1.5f}, pick(0, 360));
                Prop("models/lamp_post.json", props.transform(), {kLot - 1.2f, 0.3f, 4 + k * 11.f}, -90);
            }
            // Must come after all pieces and props of the block are in place, since it merges what
            // is there when called.
            StaticBatching::Combine(block, 0);
        }
    // Lamp light near the camera, where lamps stand.
    for (int i = 0; i < 3; ++i) {
        GameObject& glow = GameObject::Create("Glow");
        // The lights stand at x = 28.3 and z = 8, 30 and 52. At 22 m apart with a range of 9,
        // their reaches do not overlap.
        glow.transform().SetPosition({kLot + 5 - 1.2f - 5.5f, 4.8f, 8.f + i * 22});
        auto& l = glow.AddComponent<Light>();
        l.color = Hex("#FFB060");
        l.intensity = 1.6f;
        l.range = 9;
    }
    for (int i = 0; i < 24; ++i) {
        GameObject& car = GameObject::Create("Car");
        car.SetLayer(kCarLayer);
        const bool alongZ = i % 2 == 0;
        // Even cars run along z, odd ones along x. Car 4 gets lane 42 and stands at x = 2, in the
        // street the camera looks along; car 5 gets lane 38 and stands at z = 18, on the road
        // spanning 10 to 20.
        const float lane = (i / 2 % 5 - 2) * kPitch + (alongZ ? 2.f : -2.f) + kLot + 10;
        const float run = pick(-5, 200);
        car.transform().SetPosition(alongZ ? vec3(lane - kPitch, 0.05f, run)
                                           : vec3(run - 200, 0.05f, lane - 20));
        // Of the cars along z, those with i divisible by 4 face the other way.
        car.transform().SetEulerAngles({0, alongZ ? (i % 4 ? 0.f : 180.f) : 90.f, 0});
        Model::Build(car, *RenderAssets::Get().LoadModel("models/car.json"));
        auto& shadow = car.AddComponent<BlobShadow>();
        shadow.size = {2.6f, 4.9f};
        shadow.strength = 0.65f;
    }
    HudOverlay hud;
    app.Get<UiSources>().Add(&hud);

    std::string error;
    // Fetched before the clock starts, so that making the device is not counted in first_frame_ms.
    RenderDevice* device = RenderSystem::Get().EnsureDevice(&error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The first frame pays for whatever the driver still has to make (shader code, uploads).
    const auto firstStart = std::chrono::steady_clock::now();
    // Drawing is called directly instead of through app.Frame, so the rest of the application's
    // frame stays out of the timing. Finish then waits for the drawing to complete.
    RenderSystem::Get().DrawFrame();
    device->Finish();
    state.counters["first_frame_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstStart).count();
    // The rasteriser's threads count too: the processor time of the whole process, each frame.
    const double cpuBefore = ProcessSeconds();
    for (auto _ : state) {
        RenderSystem::Get().DrawFrame();
        device->Finish();
    }
    // Seconds to milliseconds, shared among the iterations: 2 s over 100 frames gives 20. The max
    // guards against dividing by zero.
    state.counters["cpu_all_ms"] =
        (ProcessSeconds() - cpuBefore) * 1000 / std::max<double>(state.iterations(), 1);
    state.counters["triangles"] = RenderSystem::Get().stats().triangles;
    state.counters["draws"] = RenderSystem::Get().stats().drawCalls;
    // hud is declared after app and so destroyed before it; its pointer is taken back while still
    // valid.
    app.Get<UiSources>().Remove(&hud);
}
// Wall-clock time is what counts here, as the main thread's processor time would leave out work
// done on the rasteriser's threads.
BENCHMARK(SyntheticCityFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ct
