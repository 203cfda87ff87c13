#include "backend/render/gl_device.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace ct {

namespace {

// ---- Shaders: short, for a software rasteriser -----------------------------------------------------
// A software rasteriser pays for every value handed from vertex to pixel and for every instruction a
// pixel runs, on every pixel. So the mesh shaders come in variants (see ShaderVariant): the sun and
// ambient light are worked out at the vertices (faces are flat: the same light as at each pixel),
// fog is a distance along the view that is linear across a triangle, untextured surfaces sample no
// texture, only surfaces that a point or spot light reaches light their pixels one by one (opaque ones
// in a pass of their own that adds each light's share inside that light's rectangle of the screen,
// where the surface is what is seen), and meshes
// whose triangles each have one normal and one colour (the low-poly look) hand that colour over flat,
// once a triangle.

const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel, uViewProj;
uniform vec4 uColor;
uniform vec4 uFogPlane;  // world position to fog amount: 0 at the fog's start, 1 at its end
#ifdef TEXTURED
uniform vec4 uUvST;
out vec2 vUv;
#endif
#ifdef FLAT
flat out vec4 vColor;
#else
out vec4 vColor;
#endif
out float vFog;
#if defined(SUN) || defined(LIGHTS)
uniform mat3 uNormalMat;
uniform vec3 uAmbient, uSunDir, uSunColor;
#endif
#if defined(TWO_SIDED) && defined(FLAT)
flat out vec4 vColorBack;
#elif defined(TWO_SIDED)
out vec4 vColorBack;
#endif
#ifdef LIGHTS
out vec3 vWorld;
out vec3 vNormal;
#endif
vec3 SunAndSky(vec3 n) {
#if defined(SUN) || defined(LIGHTS)
    // Ambient a little brighter from above, so that shapes read without a sun.
    return uAmbient * (0.8 + 0.2 * n.y) + uSunColor * max(dot(n, -uSunDir), 0.0);
#else
    return vec3(1.0);
#endif
}
// The light pass draws a surface again where it lies: both must land on the same depths.
invariant gl_Position;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec4 base = aColor * uColor;
#ifdef LIGHTS
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vColor = base;
#elif defined(SUN)
    vec3 n = normalize(uNormalMat * aNormal);
    vColor = vec4(base.rgb * SunAndSky(n), base.a);
#ifdef TWO_SIDED
    vColorBack = vec4(base.rgb * SunAndSky(-n), base.a);
#endif
#else
    vColor = base;
#endif
#ifdef TEXTURED
    vUv = aUv * uUvST.xy + uUvST.zw;
#endif
    vFog = dot(uFogPlane.xyz, w.xyz) + uFogPlane.w;
    gl_Position = uViewProj * w;
})";

const char* kMeshFs = R"(
precision highp float;
#ifdef FLAT
flat in vec4 vColor;
#else
in vec4 vColor;
#endif
in float vFog;
uniform vec3 uFogColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#if defined(TWO_SIDED) && defined(FLAT)
flat in vec4 vColorBack;
#elif defined(TWO_SIDED)
in vec4 vColorBack;
#endif
#ifdef LIGHTS
in vec3 vWorld;
in vec3 vNormal;
uniform vec3 uAmbient, uSunDir, uSunColor;
#ifdef ADDITIVE
const int uLightCount = 1;    // the light pass adds one light at a time
#else
uniform int uLightCount;
#endif
uniform vec4 uLightPos[4];    // position, range
uniform vec3 uLightColor[4];
uniform vec4 uLightDir[4];    // spot direction, cosine of the half angle (-1: a point light)
#endif
#ifdef COOKIE
uniform int uCookieLight;     // the light that projects uCookie
uniform sampler2D uCookie;
uniform mat4 uCookieMat;
#endif
out vec4 fragColor;
void main() {
#ifdef TWO_SIDED
    vec4 c = gl_FrontFacing ? vColor : vColorBack;
#else
    vec4 c = vColor;
#endif
#ifdef TEXTURED
    c *= texture(uTex, vUv);
#endif
#ifdef LIGHTS
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
#ifdef ADDITIVE
    vec3 light = vec3(0.0);
#else
    vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * max(dot(n, -uSunDir), 0.0);
#endif
#ifdef COOKIE
    vec4 q = uCookieMat * vec4(vWorld, 1.0);
    vec3 cookie = q.w > 0.0 ? texture(uCookie, q.xy / q.w * 0.5 + 0.5).rgb : vec3(0.0);
#endif
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 l = uLightPos[i].xyz - vWorld;
        float d = length(l);
        l /= max(d, 1e-4);
        float a = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
        a *= a;
        if (uLightDir[i].w > -1.0) {
            float cosA = dot(-l, uLightDir[i].xyz);
            a *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), cosA);
        }
#ifdef COOKIE
        vec3 tint = i == uCookieLight ? cookie : vec3(1.0);
#else
        vec3 tint = vec3(1.0);
#endif
        light += uLightColor[i] * tint * max(dot(n, l), 0.0) * a;
    }
    c.rgb *= light;
#endif
#ifdef ADDITIVE
    // Added to what the sun and sky gave the pixel, fogged as that was.
    fragColor = vec4(c.rgb * (1.0 - clamp(vFog, 0.0, 1.0)), 0.0);
#else
    fragColor = vec4(mix(c.rgb, uFogColor, clamp(vFog, 0.0, 1.0)), c.a);
#endif
})";

// The sky: drawn after the opaque surfaces, at the far plane, so that it is worked out only where
// nothing covers it. The direction to each corner is linear over the screen; only its length is not.
const char* kSkyVs = R"(#version 300 es
uniform mat4 uInvViewProj;
uniform vec3 uEye;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = w.xyz - uEye * w.w;
    gl_Position = vec4(p, 1.0, 1.0);
})";

const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec3 vDir;
uniform vec3 uSkyTop, uSkyHorizon, uSkyGround;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    vec3 c = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.55))
                          : mix(uSkyHorizon, uSkyGround, clamp(-dir.y * 5.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
})";

const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaTex;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uAlphaTex != 0 ? vec4(vColor.rgb, vColor.a * t.a) : t * vColor;
})";

bool CompileShader(GLenum kind, const std::string& source, gl::Shader& out, std::string& error) {
    out = gl::Shader(glCreateShader(kind));
    const char* src = source.c_str();
    glShaderSource(out.get(), 1, &src, nullptr);
    glCompileShader(out.get());
    GLint ok = 0;
    glGetShaderiv(out.get(), GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[2048] = {};
    glGetShaderInfoLog(out.get(), sizeof log, nullptr, log);
    error = std::string("a shader does not compile: ") + log;
    return false;
}

/// A vertex as the GPU takes it: 36 bytes.
struct GpuVertex {
    float position[3], normal[3], uv[2];
    uint8_t color[4];  ///< 0…255, read as 0…1
};
static_assert(sizeof(GpuVertex) == 36);

uint8_t Byte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); }

}  // namespace

std::unique_ptr<GlDevice> GlDevice::Create(std::unique_ptr<SdlWindow> window, std::string& error) {
    std::unique_ptr<GlDevice> d(new GlDevice());
    d->window_ = std::move(window);
    if (!d->Build(error)) return nullptr;
    return d;
}

GlDevice::~GlDevice() = default;

bool GlDevice::Compile(Program& p, const char* vs, const char* fs, std::string& error) {
    gl::Shader v, f;
    if (!CompileShader(GL_VERTEX_SHADER, vs, v, error) || !CompileShader(GL_FRAGMENT_SHADER, fs, f, error))
        return false;
    p.id = gl::Program(glCreateProgram());
    glAttachShader(p.id.get(), v.get());
    glAttachShader(p.id.get(), f.get());
    glLinkProgram(p.id.get());
    // Once linked the program stands alone: detached, the shaders are deleted with their handles and
    // the driver lets go of what it kept of each.
    glDetachShader(p.id.get(), v.get());
    glDetachShader(p.id.get(), f.get());
    GLint ok = 0;
    glGetProgramiv(p.id.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id.get(), sizeof log, nullptr, log);
        error = std::string("a shader does not link: ") + log;
        return false;
    }
    auto u = [&](const char* n) { return glGetUniformLocation(p.id.get(), n); };
    p.model = u("uModel");
    p.viewProj = u("uViewProj");
    p.normalMat = u("uNormalMat");
    p.eye = u("uEye");
    p.fogColor = u("uFogColor");
    p.fogPlane = u("uFogPlane");
    p.color = u("uColor");
    p.uvST = u("uUvST");
    p.tex = u("uTex");
    p.ambient = u("uAmbient");
    p.sunDir = u("uSunDir");
    p.sunColor = u("uSunColor");
    p.lightCount = u("uLightCount");
    p.lightPos = u("uLightPos");
    p.lightColor = u("uLightColor");
    p.lightDir = u("uLightDir");
    p.invViewProj = u("uInvViewProj");
    p.skyTop = u("uSkyTop");
    p.skyHorizon = u("uSkyHorizon");
    p.skyGround = u("uSkyGround");
    p.screen = u("uScreen");
    p.alphaTex = u("uAlphaTex");
    p.cookieLight = u("uCookieLight");
    p.cookie = u("uCookie");
    p.cookieMat = u("uCookieMat");
    return true;
}

std::string GlDevice::VariantDefines(int variant) {
    std::string d = "#version 300 es\n";
    if (variant & kTextured) d += "#define TEXTURED\n";
    if (variant & kSun) d += "#define SUN\n";
    if (variant & kTwoSided) d += "#define TWO_SIDED\n";
    if (variant & kLights) d += "#define LIGHTS\n";
    if (variant & kCookie) d += "#define COOKIE\n";
    if (variant & kFlat) d += "#define FLAT\n";
    if (variant & kAdditive) d += "#define ADDITIVE\n";
    return d;
}

bool GlDevice::ValidVariant(int v) {
    // Two sides matter only for light worked out at the vertices; a cookie comes with lights.
    if ((v & kTwoSided) && !(v & kSun)) return false;
    if ((v & kSun) && (v & kLights)) return false;
    if ((v & kCookie) && !(v & kLights)) return false;
    if ((v & kFlat) && (v & kLights)) return false;
    if ((v & kAdditive) && !(v & kLights)) return false;
    return true;
}

bool GlDevice::Build(std::string& error) {
    for (int v = 0; v < kVariants; ++v) {
        if (!ValidVariant(v)) continue;
        const std::string defines = VariantDefines(v);
        if (!Compile(mesh_[v], (defines + kMeshVs).c_str(), (defines + kMeshFs).c_str(), error)) return false;
    }
    if (!Compile(sky_, kSkyVs, kSkyFs, error) || !Compile(ui_, kUiVs, kUiFs, error)) return false;
    white_ = gl::Texture::Make();
    glBindTexture(GL_TEXTURE_2D, white_.get());
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emptyVao_ = gl::VertexArray::Make();
    uiVao_ = gl::VertexArray::Make();
    uiVbo_ = gl::Buffer::Make();
    glBindVertexArray(uiVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_.get());
    static_assert(sizeof(UiVertex) == sizeof(float) * 8);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    glFrontFace(GL_CW);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "the graphics driver refused to set up (GL error " + std::to_string(e) + ")";
        return false;
    }
    WarmUp();
    // The warm-up only saves time later: whatever it ran into is not the game's concern.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Every shader the device draws with is compiled and linked: the compiler's own tables (a software
    // driver keeps the shading language's built-in functions for the next compile, some megabytes of
    // our process) can go. A compile after this, by a device made later, builds them again.
    glReleaseShaderCompiler();
    return true;
}

void GlDevice::Resize(Target& t, int width, int height) {
    if (t.fbo && t.width == width && t.height == height) return;
    t.fbo = gl::Framebuffer::Make();
    t.color = gl::Renderbuffer::Make();
    t.depth = gl::Renderbuffer::Make();
    t.width = width;
    t.height = height;
    glBindRenderbuffer(GL_RENDERBUFFER, t.color.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth.get());
}

void GlDevice::BeginFrame(int width, int height) {
    Resize(frame_, std::max(width, 1), std::max(height, 1));
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.get());
    // Every two seconds of frames, and sooner when many new meshes or textures came in since the last
    // sweep (a scene change, or a game that draws only now and then, with no window): the GL objects
    // of those that are gone are deleted.
    const size_t held = meshes_.size() + textures_.size();
    if (++framesSinceSweep_ >= 120 || held > heldAtSweep_ + std::max<size_t>(256, heldAtSweep_ / 4) ||
        uploadedSinceSweep_ >= kSweepBytes)
        Sweep();
}

void GlDevice::Sweep() {
    framesSinceSweep_ = 0;
    uploadedSinceSweep_ = 0;
    std::erase_if(meshes_, [](auto& e) { return e.second.owner.expired(); });
    std::erase_if(textures_, [](auto& e) { return e.second.owner.expired(); });
    heldAtSweep_ = meshes_.size() + textures_.size();
}

bool GlDevice::Holds(const Mesh& mesh) const {
    auto it = meshes_.find(mesh.id());
    return it != meshes_.end() && it->second.vao && it->second.version == mesh.version();
}

bool GlDevice::Upload(const MeshPtr& mesh) {
    MeshFor(mesh);
    glBindVertexArray(0);
    return true;
}

bool GlDevice::HideTriangles(const Mesh& mesh, int subMesh, size_t first, size_t last) {
    auto it = meshes_.find(mesh.id());
    if (it == meshes_.end() || !it->second.vao || it->second.version != mesh.version()) return false;
    GpuMesh& g = it->second;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= g.subs.size()) return true;
    const auto [offset, count] = g.subs[static_cast<size_t>(subMesh)];
    last = std::min(last, count / 3);
    if (first >= last) return true;
    const size_t indexSize = g.shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
    const size_t from = offset + first * 3 * indexSize, bytes = (last - first) * 3 * indexSize;
    // The index buffer belongs to the vertex array's state.
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.get());
    std::vector<uint8_t> was(bytes);
    void* mapped = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(from),
                                    static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
    if (!mapped) {
        glBindVertexArray(0);
        return false;
    }
    std::memcpy(was.data(), mapped, bytes);
    glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    std::vector<uint8_t> collapsed = was;
    for (size_t t = 0; t < bytes; t += 3 * indexSize) {
        std::memcpy(&collapsed[t + indexSize], &collapsed[t], indexSize);
        std::memcpy(&collapsed[t + 2 * indexSize], &collapsed[t], indexSize);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(from), static_cast<GLsizeiptr>(bytes),
                    collapsed.data());
    glBindVertexArray(0);
    g.hidden.emplace_back(from, std::move(was));
    return true;
}

void GlDevice::ShowTriangles(const Mesh& mesh) {
    auto it = meshes_.find(mesh.id());
    if (it == meshes_.end() || it->second.hidden.empty()) return;
    GpuMesh& g = it->second;
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.get());
    // Last first: a range hidden twice holds what it was before the first time.
    for (auto h = g.hidden.rbegin(); h != g.hidden.rend(); ++h)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(h->first),
                        static_cast<GLsizeiptr>(h->second.size()), h->second.data());
    glBindVertexArray(0);
    g.hidden.clear();
}

GlDevice::GpuMesh& GlDevice::MeshFor(const MeshPtr& mesh) {
    GpuMesh& g = meshes_[mesh->id()];
    if (g.vao && g.version == mesh->version()) return g;
    ++uploads_;
    g.owner = mesh;
    g.version = mesh->version();
    g.hidden.clear();
    if (!g.vao) {
        g.vao = gl::VertexArray::Make();
        g.vbo = gl::Buffer::Make();
        g.ibo = gl::Buffer::Make();
    }
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& uv = mesh->uv();
    const auto& c = mesh->colors();
    std::vector<GpuVertex> data(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        vec3 nn = i < n.size() ? n[i] : vec3(0, 1, 0);
        vec2 t = i < uv.size() ? uv[i] : vec2(0);
        Color col = i < c.size() ? c[i] : Color::White();
        data[i] = {{v[i].x, v[i].y, v[i].z},
                   {nn.x, nn.y, nn.z},
                   {t.x, t.y},
                   {Byte(col.r), Byte(col.g), Byte(col.b), Byte(col.a)}};
    }
    std::vector<uint32_t> indices;
    std::vector<size_t> firsts;
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& tri = mesh->GetTriangles(s);
        firsts.push_back(indices.size());
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
    // Corners alike in every respect become one vertex (the two triangles of a flat quad share
    // two): the driver shades each vertex once, on one thread, so fewer vertices are a shorter frame.
    // A mesh made again most frames is uploaded as it stands: the search would cost more than it saves.
    if (!mesh->dynamic) {
        std::unordered_map<std::string_view, uint32_t> seen;
        seen.reserve(data.size());
        std::vector<uint32_t> remap(data.size());
        std::vector<GpuVertex> unique;
        unique.reserve(data.size());
        for (size_t i = 0; i < data.size(); ++i) {
            std::string_view bytes(reinterpret_cast<const char*>(&data[i]), sizeof(GpuVertex));
            auto [it, added] = seen.emplace(bytes, static_cast<uint32_t>(unique.size()));
            if (added) unique.push_back(data[i]);
            remap[i] = it->second;
        }
        for (uint32_t& i : indices) i = remap[i];
        data = std::move(unique);
    }
    // Short indices where they reach every vertex: half the index traffic.
    g.shortIndices = data.size() <= 0xFFFF;
    const size_t indexSize = g.shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
    g.subs.clear();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const size_t first = firsts[static_cast<size_t>(s)];
        const size_t end = s + 1 < mesh->subMeshCount() ? firsts[static_cast<size_t>(s) + 1] : indices.size();
        g.subs.push_back({first * indexSize, end - first});
    }
    std::vector<uint16_t> shortIndices;
    if (g.shortIndices) shortIndices.assign(indices.begin(), indices.end());
    // Flat: every triangle's corners share one normal and one colour, so the light and colour
    // worked out at any corner hold for the whole triangle.
    g.flat = true;
    auto same = [&](uint32_t a, uint32_t b) {
        return std::memcmp(data[a].normal, data[b].normal, sizeof data[a].normal) == 0 &&
               std::memcmp(data[a].color, data[b].color, sizeof data[a].color) == 0;
    };
    for (size_t i = 0; g.flat && i + 2 < indices.size(); i += 3)
        g.flat = same(indices[i], indices[i + 1]) && same(indices[i], indices[i + 2]);
    // Texture coordinates that are the same at every vertex (the city's plain surfaces all show one
    // white spot of the façade picture; most models have none) are left out of the buffer: the driver
    // keeps a copy of it, and those 8 bytes are a fifth of a vertex. The draw hands the one value over
    // as the attribute's constant (see DrawItems): the shaders read the very same numbers.
    g.constantUv = !data.empty() && std::all_of(data.begin(), data.end(), [&](const GpuVertex& d) {
        return std::memcmp(d.uv, data[0].uv, sizeof d.uv) == 0;
    });
    if (g.constantUv) std::memcpy(g.uv, data[0].uv, sizeof g.uv);
    const size_t stride = g.constantUv ? sizeof(GpuVertex) - sizeof(GpuVertex::uv) : sizeof(GpuVertex);
    std::vector<uint8_t> packed;
    if (g.constantUv) {
        packed.resize(data.size() * stride);
        for (size_t i = 0; i < data.size(); ++i) {
            uint8_t* out = packed.data() + i * stride;
            std::memcpy(out, data[i].position, sizeof GpuVertex::position);
            std::memcpy(out + offsetof(GpuVertex, normal), data[i].normal, sizeof GpuVertex::normal);
            // The colour moves up to where the texture coordinates were.
            std::memcpy(out + offsetof(GpuVertex, uv), data[i].color, sizeof GpuVertex::color);
        }
        std::vector<GpuVertex>().swap(data);
    }
    const size_t vertexBytes = g.constantUv ? packed.size() : data.size() * sizeof(GpuVertex);
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo.get());
    const GLenum usage = mesh->dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes),
                 g.constantUv ? static_cast<const void*>(packed.data()) : data.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.get());
    uploadedSinceSweep_ += vertexBytes + indices.size() * indexSize;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * indexSize),
                 g.shortIndices ? static_cast<const void*>(shortIndices.data()) : indices.data(), usage);
    const auto gap = static_cast<GLsizei>(stride);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, gap,
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, gap,
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    if (g.constantUv) {
        glDisableVertexAttribArray(2);
    } else {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, gap,
                              reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    }
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(
        3, 4, GL_UNSIGNED_BYTE, GL_TRUE, gap,
        reinterpret_cast<void*>(g.constantUv ? offsetof(GpuVertex, uv) : offsetof(GpuVertex, color)));
    // Its vertex array stays bound: the draw that asked for it comes next.
    return g;
}

namespace {
/// Whether every pixel of rows [y0, y1) is white, whatever its alpha.
bool WhiteRows(const Texture& t, int y0, int y1) {
    const uint8_t* p = t.data() + static_cast<size_t>(y0) * static_cast<size_t>(t.width()) * 4;
    const uint8_t* end = t.data() + static_cast<size_t>(y1) * static_cast<size_t>(t.width()) * 4;
    for (; p < end; p += 4)
        if ((p[0] & p[1] & p[2]) != 255) return false;
    return true;
}

/// The alpha of every pixel of rows [y0, y1), in order.
std::vector<uint8_t> Alphas(const Texture& t, int y0, int y1) {
    const size_t from = static_cast<size_t>(y0) * static_cast<size_t>(t.width());
    std::vector<uint8_t> out(static_cast<size_t>(y1 - y0) * static_cast<size_t>(t.width()));
    for (size_t i = 0; i < out.size(); ++i) out[i] = t.data()[(from + i) * 4 + 3];
    return out;
}
}  // namespace

GLuint GlDevice::TextureFor(const std::shared_ptr<const Texture>& t) {
    if (!t) return white_.get();
    GpuTexture& g = textures_[t->id()];
    if (g.id && g.version == t->version()) return g.id.get();
    ++uploads_;
    const bool fresh = !g.id;
    if (fresh) g.id = gl::Texture::Make();
    std::optional<std::pair<int, int>> rows = fresh ? std::nullopt : t->RowsChangedSince(g.version);
    // Rows that bring a colour into a picture held as its alpha alone: the whole goes again, in colour.
    if (rows && g.alphaOnly && !WhiteRows(*t, rows->first, rows->second)) rows.reset();
    g.owner = t;
    g.version = t->version();
    glBindTexture(GL_TEXTURE_2D, g.id.get());
    const bool smooth = t->filter == Texture::Filter::Bilinear;
    const bool mipmaps = smooth && t->mipmaps;
    if (rows) {
        // Only some rows changed (a glyph added to an atlas): the rest of a large picture stays.
        if (g.alphaOnly) {
            const std::vector<uint8_t> alphas = Alphas(*t, rows->first, rows->second);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows->first, t->width(), rows->second - rows->first, GL_RED,
                            GL_UNSIGNED_BYTE, alphas.data());
        } else {
            const size_t row = static_cast<size_t>(t->width()) * 4;
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows->first, t->width(), rows->second - rows->first, GL_RGBA,
                            GL_UNSIGNED_BYTE, t->data() + row * static_cast<size_t>(rows->first));
        }
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        return g.id.get();
    }
    // A picture without smaller copies that is white in every pixel but for its alpha (the font atlas)
    // goes as its alpha alone, a quarter of the bytes for the driver to keep. Its sampler answers one
    // for the three colours: every shader reads the very same values as from the picture in colour.
    // (Mipmaps of a picture so held would be built by code of their own, one more to make at first use.)
    const bool alphaOnly = !mipmaps && WhiteRows(*t, 0, t->height());
    if (!fresh && alphaOnly != g.alphaOnly) {
        // Another kind of storage: a texture of its own, so that no level of the old kind is left.
        g.id = gl::Texture::Make();
        glBindTexture(GL_TEXTURE_2D, g.id.get());
    }
    g.alphaOnly = alphaOnly;
    if (alphaOnly) {
        const std::vector<uint8_t> alphas = Alphas(*t, 0, t->height());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width(), t->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     alphas.data());
        uploadedSinceSweep_ += alphas.size();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->data());
        uploadedSinceSweep_ += t->byteSize();
    }
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // The driver holds its own copy now; a picture read from a file reads it again if ever asked.
    t->ReleasePixels();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps  ? GL_LINEAR_MIPMAP_NEAREST
                    : smooth ? GL_LINEAR
                             : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id.get();
}

void GlDevice::DrawSky(const ViewData& view) {
    // At the far plane, behind whatever is drawn: only the pixels left uncovered run its shader.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id.get());
    mat4 inv = glm::inverse(view.projection * view.view);
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky_.eye, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(sky_.skyTop, 1, glm::value_ptr(view.environment.skyTop));
    glUniform3fv(sky_.skyHorizon, 1, glm::value_ptr(view.environment.skyHorizon));
    glUniform3fv(sky_.skyGround, 1, glm::value_ptr(view.environment.skyGround));
    glBindVertexArray(emptyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

int GlDevice::VariantFor(const DrawItem& item, bool flat, Pass pass, int light) {
    const Material& m = *item.material;
    int v = m.mainTexture() ? kTextured : 0;
    if (m.unlit()) return v | (flat ? kFlat : 0);
    if (pass == Pass::Lights) return v | kLights | kAdditive | (light == item.cookieLight ? kCookie : 0);
    if (pass == Pass::Blended && item.lightCount > 0)
        return v | kLights | (item.cookieLight >= 0 ? kCookie : 0);
    return v | kSun | (m.doubleSided ? kTwoSided : 0) | (flat ? kFlat : 0);
}

namespace {
/// Grows `lo`, `hi` (normalised device x, y) round a world box; false when part of it is behind the eye.
bool Project(const mat4& viewProj, vec3 center, vec3 extents, vec2& lo, vec2& hi) {
    for (int k = 0; k < 8; ++k) {
        const vec3 corner = center + extents * vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        const vec4 clip = viewProj * vec4(corner, 1);
        if (clip.w <= 1e-4f) return false;
        const vec2 ndc = vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    return true;
}
}  // namespace

std::optional<glm::ivec4> GlDevice::LightRect(const DrawItem& item, int light, const ViewData& view) {
    // The screen rectangle (x, y, width, height in pixels) where the box round the light overlaps the
    // surface's own box.
    const mat4 viewProj = view.projection * view.view;
    vec2 lo(1), hi(-1);
    const LightData& l = item.lights[light];
    if (!Project(viewProj, l.position, vec3(l.range), lo, hi)) {
        lo = vec2(-1);
        hi = vec2(1);
    }
    const Bounds b = item.mesh->bounds().Transformed(item.model);
    vec2 bodyLo(1), bodyHi(-1);
    if (Project(viewProj, b.center, b.extents, bodyLo, bodyHi)) {
        lo = glm::max(lo, bodyLo);
        hi = glm::min(hi, bodyHi);
    }
    lo = glm::clamp(lo, vec2(-1), vec2(1));
    hi = glm::clamp(hi, vec2(-1), vec2(1));
    if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
    const vec2 size(view.viewportSize), origin(view.viewportOrigin);
    const ivec2 a = ivec2(glm::floor(origin + (lo * 0.5f + 0.5f) * size));
    const ivec2 c = ivec2(glm::ceil(origin + (hi * 0.5f + 0.5f) * size));
    return glm::ivec4(a, c - a);
}

void GlDevice::DrawItems(std::span<const DrawItem> items, const ViewData& view, Pass pass) {
    if (items.empty()) return;
    const Environment& env = view.environment;
    const mat4 viewProj = view.projection * view.view;
    // Fog by the distance along the view: 0 at the fog's start, 1 at its end.
    vec4 fogPlane(0, 0, 0, -1);
    if (env.fog) {
        const float inv = 1.f / std::max(env.fogEnd - env.fogStart, 1e-3f);
        const vec4 depth(view.view[0][2], view.view[1][2], view.view[2][2], view.view[3][2]);
        fogPlane = vec4(vec3(depth) * inv, (depth.w - env.fogStart) * inv);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(pass == Pass::Lights ? GL_EQUAL : GL_LEQUAL);
    glDepthMask(pass == Pass::Opaque ? GL_TRUE : GL_FALSE);
    if (pass == Pass::Blended) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else if (pass == Pass::Lights) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
    glActiveTexture(GL_TEXTURE0);
    if (pass == Pass::Lights) glEnable(GL_SCISSOR_TEST);
    const Program* current = nullptr;
    int cull = -1;     // 0: both sides drawn, 1: back faces culled
    GLenum front = 0;  // the winding of front faces set last
    GLuint boundTex = 0, boundVao = 0;
    float uv[2] = {};  // the constant texture coordinates set last
    bool uvSet = false;
    for (const DrawItem& item : items) {
        const Material& m = *item.material;
        // The light pass draws a lit surface once for each light that reaches it; the others, once.
        const int times = pass != Pass::Lights ? 1 : m.unlit() ? 0 : item.lightCount;
        for (int light = 0; light < times; ++light) {
            if (pass == Pass::Lights) {
                const auto rect = LightRect(item, light, view);
                if (!rect) continue;
                glScissor(rect->x, rect->y, rect->z, rect->w);
            }
            GpuMesh& g = MeshFor(item.mesh);
            // An upload leaves the mesh's vertex array bound (see MeshFor): the check holds either way.
            if (g.vao.get() != boundVao) {
                boundVao = g.vao.get();
                glBindVertexArray(boundVao);
            }
            if (static_cast<size_t>(item.subMesh) >= g.subs.size()) continue;
            // A constant attribute's value belongs to the context, not to the vertex array.
            if (g.constantUv && (!uvSet || std::memcmp(g.uv, uv, sizeof uv) != 0)) {
                std::memcpy(uv, g.uv, sizeof uv);
                uvSet = true;
                glVertexAttrib2f(2, uv[0], uv[1]);
            }
            const Program& p = mesh_[VariantFor(item, g.flat, pass, light)];
            if (&p != current) {
                current = &p;
                glUseProgram(p.id.get());
                glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniform4fv(p.fogPlane, 1, glm::value_ptr(fogPlane));
                glUniform3fv(p.fogColor, 1, glm::value_ptr(env.fogColor));
                if (p.tex >= 0) glUniform1i(p.tex, 0);
                if (p.cookie >= 0) glUniform1i(p.cookie, 1);
                if (p.ambient >= 0) {
                    glUniform3fv(p.ambient, 1, glm::value_ptr(env.ambient));
                    glUniform3fv(p.sunDir, 1, glm::value_ptr(env.sunDirection));
                    glUniform3fv(p.sunColor, 1, glm::value_ptr(env.sunColor));
                }
            }
            if (const int c = m.doubleSided ? 0 : 1; c != cull) {
                cull = c;
                if (c)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
            // A mirroring matrix turns the winding round.
            if (const GLenum f = glm::determinant(glm::mat3(item.model)) < 0 ? GL_CCW : GL_CW; f != front) {
                front = f;
                glFrontFace(f);
            }
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
            if (p.normalMat >= 0) {
                glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(item.model)));
                glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
            }
            Color c = m.color() * item.tint;
            glUniform4f(p.color, c.r, c.g, c.b, c.a);
            if (p.tex >= 0) {
                vec2 st = m.GetTextureScale("_MainTex"), off = m.GetTextureOffset("_MainTex");
                glUniform4f(p.uvST, st.x, st.y, off.x, off.y);
                if (GLuint t = TextureFor(m.mainTexture()); t != boundTex) {
                    boundTex = t;
                    glBindTexture(GL_TEXTURE_2D, t);
                }
            }
            if (p.lightPos >= 0) {
                // The light pass hands over its one light; a blended surface all of its own.
                const int first = pass == Pass::Lights ? light : 0;
                const int count = pass == Pass::Lights ? 1 : item.lightCount;
                vec4 pos[4], dir[4];
                vec3 col[4];
                for (int i = 0; i < count; ++i) {
                    const LightData& l = item.lights[first + i];
                    pos[i] = vec4(l.position, l.range);
                    col[i] = l.color;
                    dir[i] = vec4(l.direction, l.spotCos);
                }
                if (p.lightCount >= 0) glUniform1i(p.lightCount, count);
                glUniform4fv(p.lightPos, count, glm::value_ptr(pos[0]));
                glUniform3fv(p.lightColor, count, glm::value_ptr(col[0]));
                glUniform4fv(p.lightDir, count, glm::value_ptr(dir[0]));
            }
            if (p.cookieLight >= 0) {
                glUniform1i(p.cookieLight, pass == Pass::Lights ? 0 : item.cookieLight);
                glUniformMatrix4fv(p.cookieMat, 1, GL_FALSE, glm::value_ptr(item.cookieMatrix));
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, TextureFor(item.cookie));
                glActiveTexture(GL_TEXTURE0);
            }
            auto [offset, count] = g.subs[static_cast<size_t>(item.subMesh)];
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count),
                           g.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(offset));
            FlushEvery(count / 3);
        }
    }
    glBindVertexArray(0);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice::FlushEvery(size_t triangles) {
    trianglesSinceFlush_ += triangles;
    if (trianglesSinceFlush_ < kFlushTriangles) return;
    glFlush();
    trianglesSinceFlush_ = 0;
}

void GlDevice::DrawView(const ViewData& view, std::span<const DrawItem> opaque,
                        std::span<const DrawItem> transparent) {
    Target* target = &frame_;
    if (view.target) {
        Resize(offscreen_, view.target->width(), view.target->height());
        target = &offscreen_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo.get());
    const int x = view.viewportOrigin.x, y = view.viewportOrigin.y;
    const int w = std::max(view.viewportSize.x, 1), h = std::max(view.viewportSize.y, 1);
    glViewport(x, y, w, h);
    // A clear of the whole target costs the software rasteriser nothing (it clears each tile as it
    // starts it); a clear of a part is drawn.
    const bool whole = x <= 0 && y <= 0 && x + w >= target->width && y + h >= target->height;
    if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    }
    glDepthMask(GL_TRUE);
    switch (view.clear) {
        case ClearFlags::Sky:
            glClearColor(view.environment.skyHorizon.r, view.environment.skyHorizon.g,
                         view.environment.skyHorizon.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::SolidColor:
            glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Nothing:
            break;
    }
    glDisable(GL_SCISSOR_TEST);
    DrawItems(opaque, view, Pass::Opaque);
    // The opaque surfaces go to the driver before the rest: a software driver holds every triangle of a
    // frame's work until it draws it, and the city's alone are many megabytes.
    glFlush();
    trianglesSinceFlush_ = 0;
    DrawItems(opaque, view, Pass::Lights);
    if (view.clear == ClearFlags::Sky) DrawSky(view);
    DrawItems(transparent, view, Pass::Blended);
    glDepthMask(GL_TRUE);
    if (view.target) {
        // An off-screen camera's picture lands in its texture's pixels, for reading and for drawing.
        auto& t = const_cast<Texture&>(*view.target);
        glReadPixels(0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, t.data());
        t.Apply();
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.get());
    }
}

void GlDevice::WarmUp() {
    // A triangle with each mesh shader, opaque and blended, untextured and with each kind of wrap;
    // the sky; the UI with both kinds of texture. Into a small target of the frame's formats.
    Resize(offscreen_, 16, 16);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.fbo.get());
    glViewport(0, 0, 16, 16);
    // One triangle of one colour (flat), one shaded from corner to corner.
    MeshPtr triangles[2];
    for (int k = 0; k < 2; ++k) {
        triangles[k] = std::make_shared<Mesh>();
        triangles[k]->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
        triangles[k]->SetTriangles({0, 1, 2});
        triangles[k]->RecalculateNormals();
        if (k) triangles[k]->SetColors({Color::White(), Color::Black(), Color::White()});
    }
    // Pictures in colour; a white one is held as its alpha alone (see TextureFor), and samples with
    // code of its own.
    const Color grey(0.5f, 0.5f, 0.5f, 1);
    std::vector<TexturePtr> pictures;
    for (Texture::Wrap wrap : {Texture::Wrap::Clamp, Texture::Wrap::Repeat}) {
        auto t = std::make_shared<Texture>(4, 4, grey);
        t->wrap = wrap;
        pictures.push_back(t);
    }
    auto white = std::make_shared<Texture>(4, 4, Color::White());
    white->mipmaps = false;
    // The driver builds mipmaps with code of its own for each side of a picture being a power of two or
    // not (some 70 ms each, the first time), and the game's pictures come in all four shapes.
    constexpr int kShapes[][2] = {{6, 6}, {4, 6}, {6, 4}};
    for (const auto& size : kShapes) TextureFor(std::make_shared<Texture>(size[0], size[1], grey));
    ViewData view;
    view.environment.fog = true;
    std::vector<DrawItem> items;
    for (int v = 0; v < kVariants; ++v) {
        if (!ValidVariant(v)) continue;
        for (size_t w = 0; w < ((v & kTextured) ? pictures.size() : 1); ++w) {
            auto m = std::make_shared<Material>((v & (kSun | kLights)) ? "Lit" : "Unlit");
            if (v & kTextured) m->SetMainTexture(pictures[w]);
            m->doubleSided = (v & kTwoSided) != 0;
            DrawItem item;
            item.mesh = triangles[(v & kFlat) ? 0 : 1];
            item.material = m;
            if (v & kLights) item.lightCount = 1;
            if (v & kCookie) {
                item.cookieLight = 0;
                item.cookie = pictures[0];
            }
            items.push_back(item);
        }
    }
    view.viewportSize = {16, 16};
    for (Pass pass : {Pass::Opaque, Pass::Lights, Pass::Blended}) DrawItems(items, view, pass);
    DrawSky(view);
    UiBatch ui;
    ui.Clear(16, 16);
    for (int i = 0; i < 6; ++i) ui.vertices.push_back({vec2(i % 3 * 8, i / 2 * 8), vec2(0), Color::White()});
    ui.calls.push_back({nullptr, std::nullopt, 0, 3, false});
    ui.calls.push_back({pictures[0], std::nullopt, 3, 3, true});
    ui.calls.push_back({white, std::nullopt, 3, 3, true});
    DrawUiInto(ui, offscreen_);
    glFinish();
    // What the warm-up uploaded goes with its owners.
    items.clear();
    ui.calls.clear();
    pictures.clear();
    white.reset();
    triangles[0] = triangles[1] = nullptr;
    Sweep();
}

void GlDevice::DrawUi(const UiBatch& batch) { DrawUiInto(batch, frame_); }

void GlDevice::DrawUiInto(const UiBatch& batch, Target& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo.get());
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_.id.get());
    glUniform2f(ui_.screen, static_cast<float>(std::max(batch.screenWidth, 1)),
                static_cast<float>(std::max(batch.screenHeight, 1)));
    glUniform1i(ui_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(UiVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    for (const UiDrawCall& call : batch.calls) {
        if (call.vertexCount == 0 || call.firstVertex + call.vertexCount > batch.vertices.size()) continue;
        if (call.clip) {
            const vec4& r = *call.clip;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                      static_cast<GLsizei>(std::max(0.f, std::ceil(r.z))),
                      static_cast<GLsizei>(std::max(0.f, std::ceil(r.w))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUniform1i(ui_.alphaTex, call.alphaTexture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(call.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(call.firstVertex),
                     static_cast<GLsizei>(call.vertexCount));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

TexturePtr GlDevice::ReadFrame() {
    // The picture is the caller's alone: the device keeps no frame's worth of memory after the read.
    auto read = std::make_shared<Texture>(frame_.width, frame_.height);
    Texture& t = *read;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo.get());
    glReadPixels(0, 0, frame_.width, frame_.height, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
    // The frame is opaque, whatever blending left in its alpha.
    constexpr uint32_t kAlpha = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;
    uint8_t* px = t.data();
    for (size_t i = 0; i + 4 <= t.byteSize(); i += 4) {
        uint32_t p;
        std::memcpy(&p, px + i, 4);
        p |= kAlpha;
        std::memcpy(px + i, &p, 4);
    }
    t.Apply();
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.get());
    return read;
}

void GlDevice::Present() {
    if (window_->headless()) return;
    int w = 0, h = 0;
    window_->Size(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frame_.width, frame_.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    window_->Swap();
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.get());
}

void GlDevice::Finish() { glFinish(); }

}  // namespace ct
