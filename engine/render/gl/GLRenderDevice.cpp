#include "engine/render/gl/GLRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLFontAtlas.h"
#include "engine/render/gl/GLShader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"

namespace engine {

namespace {

// Column-major, as GL takes it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Multiply(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }
    Vec3 Point(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    void SetColumn(int c, Vec3 v, float w) {
        m[c * 4] = v.x;
        m[c * 4 + 1] = v.y;
        m[c * 4 + 2] = v.z;
        m[c * 4 + 3] = w;
    }
};

Mat4 ModelMatrix(const Transform& t) {
    Quat q = t.rotation();
    Vec3 s = t.lossyScale();
    Mat4 r;
    r.SetColumn(0, q * Vec3(s.x, 0, 0), 0);
    r.SetColumn(1, q * Vec3(0, s.y, 0), 0);
    r.SetColumn(2, q * Vec3(0, 0, s.z), 0);
    r.SetColumn(3, t.position(), 1);
    return r;
}

// For a rotation and scale, the inverse transpose is the rotation with the
// inverse scale, so no general inverse is needed.
void NormalMatrix(const Transform& t, float out[9]) {
    Quat q = t.rotation();
    Vec3 s = t.lossyScale();
    auto inv = [](float v) { return std::fabs(v) < 1e-8f ? 0.0f : 1.0f / v; };
    Vec3 cols[3] = {q * Vec3(inv(s.x), 0, 0), q * Vec3(0, inv(s.y), 0), q * Vec3(0, 0, inv(s.z))};
    for (int c = 0; c < 3; ++c) {
        out[c * 3] = cols[c].x;
        out[c * 3 + 1] = cols[c].y;
        out[c * 3 + 2] = cols[c].z;
    }
}

// The camera looks along +z with y up, as Camera::WorldToScreenPoint maps
// points, and depth runs from -1 at the near plane to 1 at the far one.
Mat4 ViewProjection(const Camera& camera, int width, int height) {
    const Transform& t = camera.transform();
    Quat inv = Quat::Inverse(t.rotation());
    Vec3 eye = t.position();
    Mat4 view;
    Vec3 ax = inv * Vec3::right(), ay = inv * Vec3::up(), az = inv * Vec3::forward();
    view.SetColumn(0, ax, 0);
    view.SetColumn(1, ay, 0);
    view.SetColumn(2, az, 0);
    view.SetColumn(3, inv * (-eye), 1);
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    Mat4 proj;
    camera.Projection(aspect, proj.m);
    return Mat4::Multiply(proj, view);
}

Mat4 Ortho(int width, int height) {
    Mat4 m;
    m.m[0] = 2.0f / static_cast<float>(std::max(1, width));
    m.m[5] = 2.0f / static_cast<float>(std::max(1, height));
    m.m[10] = -1.0f;
    m.m[12] = -1.0f;
    m.m[13] = -1.0f;
    return m;
}

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// uShading: 0 unlit, 1 lit, 2 lit water. A light's vector is the direction
// it shines (w = 0) or its position and range (w > 0).
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uShading;
uniform vec4 uReflection;
uniform float uTime;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightColor[4];
uniform vec4 uLightVector[4];
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    if (uShading == 0) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    // Two-sided: inner walls of open shapes face the viewer too.
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    if (uShading == 2) {
        float s = 0.5 + 0.5 * sin(uTime * 1.7 + vWorld.x * 2.3 + vWorld.y * 1.9);
        base.rgb = mix(base.rgb, uReflection.rgb, uReflection.a * 0.35 * s);
    }
    vec3 light = uAmbient;
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 l;
        float attenuation = 1.0;
        if (uLightVector[i].w > 0.0) {
            vec3 d = uLightVector[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            attenuation = clamp(1.0 - dist / uLightVector[i].w, 0.0, 1.0);
            attenuation *= attenuation;
        } else {
            l = -uLightVector[i].xyz;
        }
        light += uLightColor[i] * max(dot(n, l), 0.0) * attenuation;
    }
    fragColor = vec4(base.rgb * light, base.a);
}
)";

const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Light falls on the scene as 40% ambient and up to 60% direct, both in
// the light's colour, so a tinted light tints everything it reaches.
constexpr float kAmbientShare = 0.4f;
constexpr float kDirectShare = 0.6f;

struct QuadVertex {
    float x, y, z, u, v, r, g, b, a;
};

}  // namespace

struct GLRenderDevice::State {
    struct GpuMesh {
        std::weak_ptr<Mesh> mesh;
        size_t vertices = 0, indices = 0;  // as the mesh had them when uploaded
        GLsizei drawCount = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
    };
    struct Texture {
        GLuint id = 0;
        int width = 1, height = 1;
    };

    gl::GLShader meshShader, quadShader;
    struct {
        GLint viewProj, model, normalMatrix, color, texture, shading, reflection, time, eye, ambient, lightCount,
            lightColor, lightVector;
    } mu{};
    GLint quadViewProj = -1, quadTexture = -1;
    std::unique_ptr<gl::GLFontAtlas> fonts;
    std::vector<std::string> folders;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::string, Texture> textures;
    Texture white, particle;
    GLuint quadVao = 0, quadVbo = 0;
    size_t quadCapacity = 0;
    std::vector<QuadVertex> batch;
    GLuint batchTexture = 0;
    std::vector<gl::GLFontAtlas::Quad> glyphs;
    uint64_t frames = 0;
    bool ready = false;
    Stats* stats = nullptr;

    ~State() {
        for (auto& [key, m] : meshes) Free(m);
        for (auto& [key, t] : textures)
            if (t.id != white.id) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &white.id);
        glDeleteTextures(1, &particle.id);
        glDeleteBuffers(1, &quadVbo);
        glDeleteVertexArrays(1, &quadVao);
    }

    static void Free(GpuMesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
        m = GpuMesh();
    }

    static Texture MakeTexture(int width, int height, const uint8_t* rgba, bool smooth) {
        Texture t;
        t.width = width;
        t.height = height;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    }

    void Init(const std::vector<std::string>& fontFolders) {
        bool shaders = meshShader.Build("mesh", kMeshVertex, kMeshFragment) &&
                       quadShader.Build("quad", kQuadVertex, kQuadFragment);
        if (shaders) {
            mu.viewProj = meshShader.Uniform("uViewProj");
            mu.model = meshShader.Uniform("uModel");
            mu.normalMatrix = meshShader.Uniform("uNormalMatrix");
            mu.color = meshShader.Uniform("uColor");
            mu.texture = meshShader.Uniform("uTexture");
            mu.shading = meshShader.Uniform("uShading");
            mu.reflection = meshShader.Uniform("uReflection");
            mu.time = meshShader.Uniform("uTime");
            mu.eye = meshShader.Uniform("uEye");
            mu.ambient = meshShader.Uniform("uAmbient");
            mu.lightCount = meshShader.Uniform("uLightCount");
            mu.lightColor = meshShader.Uniform("uLightColor");
            mu.lightVector = meshShader.Uniform("uLightVector");
            quadViewProj = quadShader.Uniform("uViewProj");
            quadTexture = quadShader.Uniform("uTexture");
        }
        const uint8_t px[4] = {255, 255, 255, 255};
        white = MakeTexture(1, 1, px, false);
        // A soft round dot for particles.
        constexpr int kDot = 32;
        std::vector<uint8_t> dot(kDot * kDot * 4);
        for (int y = 0; y < kDot; ++y)
            for (int x = 0; x < kDot; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
                float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                uint8_t* p = &dot[static_cast<size_t>(y * kDot + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(a * 1.6f) * 255));
            }
        particle = MakeTexture(kDot, kDot, dot.data(), true);

        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadVbo);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        const GLsizei stride = sizeof(QuadVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
        glBindVertexArray(0);

        folders = fontFolders;
        fonts = std::make_unique<gl::GLFontAtlas>();
        fonts->Load(fontFolders);
        ready = shaders;
    }

    // Pictures made in code by name, else resource pictures by path; a name
    // that finds neither draws plain white (tinted by its colour).
    const Texture& TextureFor(const std::string& name) {
        if (name.empty()) return white;
        auto it = textures.find(name);
        if (it != textures.end()) return it->second;
        Texture t = white;
        if (auto made = TextureLibrary::Find(name)) {
            t = MakeTexture(made->width, made->height, made->rgba.data(), true);
        } else if (auto picture = Resources::LoadPicture(name)) {
            if (picture->width > 0 && picture->height > 0 &&
                picture->rgba.size() >= static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4)
                t = MakeTexture(picture->width, picture->height, picture->rgba.data(), true);
        }
        return textures.emplace(name, t).first->second;
    }

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        if (!mesh || mesh->triangles.empty() || mesh->vertices.empty()) return nullptr;
        GpuMesh& m = meshes[mesh.get()];
        if (m.vao && m.mesh.lock() == mesh && m.vertices == mesh->vertices.size() &&
            m.indices == mesh->triangles.size())
            return &m;
        if (m.vao) Free(m);
        const size_t n = mesh->vertices.size();
        std::vector<float> data(n * 12);
        for (size_t i = 0; i < n; ++i) {
            float* v = &data[i * 12];
            Vec3 p = mesh->vertices[i];
            Vec3 nrm = i < mesh->normals.size() ? mesh->normals[i] : Vec3::back();
            Vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vec2();
            Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::white();
            const float values[12] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
            std::memcpy(v, values, sizeof values);
        }
        // Indices past the vertices would read outside the buffer.
        std::vector<uint32_t> indices;
        indices.reserve(mesh->triangles.size());
        for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
            uint32_t a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
            if (a < n && b < n && c < n) indices.insert(indices.end(), {a, b, c});
        }
        if (indices.empty()) return nullptr;
        m.mesh = mesh;
        m.vertices = n;
        m.indices = mesh->triangles.size();
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        const int sizes[4] = {3, 3, 2, 4};
        size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
            offset += static_cast<size_t>(sizes[a]);
        }
        glBindVertexArray(0);
        m.drawCount = static_cast<GLsizei>(indices.size());
        return &m;
    }

    void CollectGarbage() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.mesh.expired()) {
                Free(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- quad batches (sprites, particles, the user interface)
    void Quad(GLuint texture, const Vec3 corners[4], const float uv[4], Color c) {
        if (texture != batchTexture) Flush();
        batchTexture = texture;
        // corners: lower-left, lower-right, upper-right, upper-left; uv: u0, v0, u1, v1 at the lower-left and upper-right.
        const float us[4] = {uv[0], uv[2], uv[2], uv[0]};
        const float vs[4] = {uv[1], uv[1], uv[3], uv[3]};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            batch.push_back({corners[k].x, corners[k].y, corners[k].z, us[k], vs[k], c.r, c.g, c.b, c.a});
    }

    void Flush() {
        if (batch.empty()) return;
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        size_t bytes = batch.size() * sizeof(QuadVertex);
        if (bytes > quadCapacity) {
            quadCapacity = std::max(bytes, quadCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.data());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
        ++stats->drawCalls;
        batch.clear();
    }

    void BeginQuads(const Mat4& viewProj) {
        quadShader.Use();
        glUniformMatrix4fv(quadViewProj, 1, GL_FALSE, viewProj.m);
        glUniform1i(quadTexture, 0);
    }

    void SetLights(const std::vector<Light*>& lights) {
        float colors[12] = {}, vectors[16] = {};
        int count = 0;
        Color ambient(0, 0, 0, 1);
        bool any = false;
        for (Light* light : lights) {
            if (count == 4) break;
            Color c = light->color;
            float k = light->intensity;
            colors[count * 3] = c.r * k * kDirectShare;
            colors[count * 3 + 1] = c.g * k * kDirectShare;
            colors[count * 3 + 2] = c.b * k * kDirectShare;
            const Transform& t = light->transform();
            Vec3 v = light->type == LightType::Point ? t.position() : t.forward().normalized();
            vectors[count * 4] = v.x;
            vectors[count * 4 + 1] = v.y;
            vectors[count * 4 + 2] = v.z;
            vectors[count * 4 + 3] = light->type == LightType::Point ? std::max(light->range, 1e-3f) : 0.0f;
            if (light->type == LightType::Directional && !any) {
                ambient = Color(c.r * k, c.g * k, c.b * k, 1);
                any = true;
            }
            ++count;
        }
        // With no directional light the scene is still seen in neutral ambient light.
        if (!any) ambient = Color::white();
        glUniform3f(mu.ambient, ambient.r * kAmbientShare, ambient.g * kAmbientShare, ambient.b * kAmbientShare);
        glUniform1i(mu.lightCount, count);
        glUniform3fv(mu.lightColor, 4, colors);
        glUniform4fv(mu.lightVector, 4, vectors);
    }

    struct MeshDraw {
        MeshRenderer* renderer;
        GpuMesh* gpu;
        const Material* material;
        float distance;
    };

    static Color SurfaceColor(const Material* material) {
        if (!material) return Color::white();
        return material->shader() == ShaderKind::Water ? material->GetColor("_BaseColor") : material->GetColor("_Color");
    }

    void DrawMesh(const MeshDraw& d) {
        const Material* material = d.material;
        const Transform& t = d.renderer->transform();
        Mat4 model = ModelMatrix(t);
        float normal[9];
        NormalMatrix(t, normal);
        glUniformMatrix4fv(mu.model, 1, GL_FALSE, model.m);
        glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, normal);
        // Triangles wind clockwise seen from the front; a mirroring scale turns them over.
        Vec3 s = t.lossyScale();
        glFrontFace(s.x * s.y * s.z < 0 ? GL_CCW : GL_CW);
        Color c = SurfaceColor(material);
        glUniform4f(mu.color, c.r, c.g, c.b, c.a);
        ShaderKind kind = material ? material->shader() : ShaderKind::Standard;
        glUniform1i(mu.shading, kind == ShaderKind::Water ? 2 : kind == ShaderKind::Standard ? 1 : 0);
        if (kind == ShaderKind::Water) {
            Color r = material->GetColor("_ReflectionColor");
            glUniform4f(mu.reflection, r.r, r.g, r.b, r.a);
            // A surface with its own wave clock can stand still; others follow the world's.
            glUniform1f(mu.time, material->HasProperty("_WaveTime") ? material->GetFloat("_WaveTime")
                                                                    : static_cast<float>(World::Current().time()));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(material ? material->mainTexture() : std::string()).id);
        glBindVertexArray(d.gpu->vao);
        glDrawElements(GL_TRIANGLES, d.gpu->drawCount, GL_UNSIGNED_INT, nullptr);
        ++stats->drawCalls;
        ++stats->meshes;
    }

    void DrawCamera(const Camera& camera, const RenderFrame& frame, bool first) {
        glDepthMask(GL_TRUE);
        if (first) {
            Color bg = camera.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const Mat4 viewProj = ViewProjection(camera, frame.width, frame.height);
        const Vec3 eye = camera.transform().position();
        const Vec3 forward = camera.transform().forward();

        std::vector<MeshDraw> opaque, transparent;
        std::vector<std::pair<SpriteRenderer*, float>> sprites;
        for (Renderer* r : frame.renderers) {
            const Bounds& bounds = r->bounds();
            if (!r->InViewOf(camera)) {
                ++stats->culled;
                continue;
            }
            float distance = Vec3::Dot(bounds.center - eye, forward);
            if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
                GpuMesh* gpu = Upload(mr->mesh);
                if (!gpu) continue;
                const Material* material = mr->sharedMaterial().get();
                MeshDraw d{mr, gpu, material, distance};
                (SurfaceColor(material).a < 0.999f ? transparent : opaque).push_back(d);
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
                sprites.emplace_back(sr, distance);
            }
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        meshShader.Use();
        glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform1i(mu.texture, 0);
        glUniform3f(mu.eye, eye.x, eye.y, eye.z);
        glUniform1f(mu.time, static_cast<float>(World::Current().time()));
        SetLights(frame.lights);
        for (const MeshDraw& d : opaque) DrawMesh(d);

        // See-through things last, farthest first, over what is solid.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
        // Solid things draw both sides (the depth test hides the far ones);
        // see-through ones only their near sides, or their backs would show through.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        for (const MeshDraw& d : transparent) DrawMesh(d);
        glDisable(GL_CULL_FACE);

        std::stable_sort(sprites.begin(), sprites.end(), [](const auto& a, const auto& b) {
            if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
            return a.second > b.second;
        });
        BeginQuads(viewProj);
        for (const auto& entry : sprites) DrawSprite(*entry.first);
        for (ParticleSystem* p : frame.particles) DrawParticles(*p, camera);
        Flush();
        glDepthMask(GL_TRUE);
    }

    void DrawSprite(const SpriteRenderer& sr) {
        Bounds local = sr.localBounds();
        Mat4 model = ModelMatrix(sr.transform());
        Vec3 lo = local.min(), hi = local.max();
        Vec3 corners[4] = {model.Point({lo.x, lo.y, 0}), model.Point({hi.x, lo.y, 0}), model.Point({hi.x, hi.y, 0}),
                           model.Point({lo.x, hi.y, 0})};
        // Pictures are stored top row first.
        float uv[4] = {0, 1, 1, 0};
        if (sr.flipX) std::swap(uv[0], uv[2]);
        if (sr.flipY) std::swap(uv[1], uv[3]);
        const Material* material = sr.sharedMaterial().get();
        Color m = material && material->HasProperty("_Color") ? material->GetColor("_Color") : Color::white();
        Color c(sr.color.r * m.r, sr.color.g * m.g, sr.color.b * m.b, sr.color.a * m.a);
        Quad(TextureFor(sr.sprite ? sr.sprite->texture : std::string()).id, corners, uv, c);
    }

    void DrawParticles(const ParticleSystem& system, const Camera& camera) {
        const Vec3 right = camera.transform().right(), up = camera.transform().up();
        const float uv[4] = {0, 0, 1, 1};
        for (const ParticleSystem::Particle& p : system.particles()) {
            Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
            Quad(particle.id, corners, uv, p.color);
        }
    }

    void DrawOverlay(const RenderFrame& frame) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        BeginQuads(Ortho(frame.width, frame.height));
        for (const UIDrawItem& item : frame.overlay) {
            if (item.color.a <= 0) continue;
            if (item.kind == UIDrawItem::Kind::Image) {
                float fill = Mathf::Clamp01(item.fillAmount);
                if (fill <= 0) continue;
                const Rect& r = item.rect;
                float x1 = r.x + r.width * fill;
                Vec3 corners[4] = {{r.x, r.y, 0}, {x1, r.y, 0}, {x1, r.yMax(), 0}, {r.x, r.yMax(), 0}};
                const float uv[4] = {0, 1, fill, 0};
                Quad(TextureFor(item.sprite ? item.sprite->texture : std::string()).id, corners, uv, item.color);
            } else {
                DrawText(item);
            }
        }
        Flush();
        glDepthMask(GL_TRUE);
    }

    void DrawText(const UIDrawItem& item) {
        glyphs.clear();
        if (!fonts->Layout(item, glyphs)) {
            // The atlas is full: draw what is queued, start it afresh, lay out again.
            Flush();
            fonts->Reset();
            glyphs.clear();
            if (!fonts->Layout(item, glyphs)) Log::Warning("Text too large for the glyph atlas: " + item.text);
        }
        for (const auto& g : glyphs) {
            Vec3 corners[4] = {{g.x0, g.y0, 0}, {g.x1, g.y0, 0}, {g.x1, g.y1, 0}, {g.x0, g.y1, 0}};
            const float uv[4] = {g.u0, g.v0, g.u1, g.v1};
            Quad(fonts->texture(), corners, uv, item.color);
        }
        stats->glyphs += static_cast<int>(glyphs.size());
    }
};

GLRenderDevice::GLRenderDevice(const std::vector<std::string>& fontFolders) : state_(std::make_unique<State>()) {
    state_->stats = &stats_;
    state_->Init(fontFolders);
    if (const GLubyte* version = glGetString(GL_VERSION))
        Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(version));
}

GLRenderDevice::~GLRenderDevice() = default;

bool GLRenderDevice::ready() const { return state_->ready; }
bool GLRenderDevice::hasFonts() const { return state_->fonts && state_->fonts->hasPrimary(); }
bool GLRenderDevice::hasFallbackFont() const { return state_->fonts && state_->fonts->hasFallback(); }

void GLRenderDevice::ReloadFonts() {
    if (state_->fonts) state_->fonts->Load(state_->folders);
}

void GLRenderDevice::Render(const RenderFrame& frame) {
    stats_ = Stats();
    State& s = *state_;
    if (!s.ready || frame.width <= 0 || frame.height <= 0) return;
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_CULL_FACE);
    if (frame.cameras.empty()) {
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool first = true;
    for (Camera* camera : frame.cameras) {
        s.DrawCamera(*camera, frame, first);
        first = false;
    }
    s.DrawOverlay(frame);
    glBindVertexArray(0);
    if (++s.frames % 600 == 0) s.CollectGarbage();
}

void GLRenderDevice::Finish() const { glFinish(); }

std::vector<uint8_t> GLRenderDevice::ReadPixels(int width, int height) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4);
    if (pixels.empty()) return pixels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace engine
