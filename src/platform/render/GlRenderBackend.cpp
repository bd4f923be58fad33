/*
 * Draws camera passes and pixel-space overlays with OpenGL 3.3, keeping its own GPU copies of
 * meshes and textures. Create builds the two shader programs and the shared buffers. A frame then
 * starts with BeginFrame, runs BeginCamera and Draw for a camera's passes, lays DrawOverlay on top
 * and finishes with EndFrame. Draw and DrawOverlay fetch GPU copies through the Impl caches, which
 * upload when a version changes and stamp each use with the frame number. BeginFrame advances that
 * number and now and then evicts what has gone unused. GL state carries over between calls, so
 * each drawing method sets the modes it depends on.
 */
#include "platform/render/GlRenderBackend.h"

#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Mesh.h"
#include "platform/render/MipChain.h"
#include "platform/render/Texture2D.h"

namespace Engine {

namespace {

// The mip chain of an RGBA8 texture, uploaded level by level. Made here rather
// than by the driver: a software driver generates mipmaps by drawing with a blit
// shader that it compiles again for each new texture shape, which held up the
// first frame of the store by a tenth of a second.
void uploadMipChain(const Texture2D& t) {
    // Level 0 goes up as it is, then each level is made from the one above until both sides are 1.
    // A 5x3 texture gets 2x1 and then 1x1. The chain must reach 1x1, or the texture is incomplete
    // for mipmapped sampling.
    int w = t.width(), h = t.height();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    std::vector<uint8_t> above, below;
    const uint8_t* src = t.pixels().data();
    for (int level = 1; w > 1 || h > 1; ++level) {
        MipChain::Next(src, w, h, below);
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, below.data());
        // The finished level becomes the next source and the old buffer becomes scratch space, so
        // Next does not read and write the same vector. src is taken after the swap because the
        // buffers have traded places.
        above.swap(below);
        src = above.data();
        w = nw;
        h = nh;
    }
}

// Attribute locations 0, 1 and 2 must match the pointers set in meshFor. Normals have their own
// matrix because uModel would skew them under uneven scaling.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// Soft, bright shading for a low-poly store: a wrapped (half-Lambert) sun over a
// sky-to-ground ambient, so faces turned away still read clearly.
const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec4 uColor2;
uniform vec2 uFill;
uniform vec2 uUvOffset;
uniform int uKind;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
out vec4 oColor;
void main() {
    if (uKind == 3) {
        float r = length(vUv - 0.5) * 2.0;
        oColor = vec4(uColor.rgb, uColor.a * (1.0 - smoothstep(0.2, 1.0, r)));
        return;
    }
    vec2 uv = vUv + uUvOffset;
    vec4 base = uColor * texture(uTex, uv);
    if (uKind == 2) {
        vec2 d = vUv - 0.5;
        float r = length(d) * 2.0;
        float aa = max(fwidth(r), 1e-4);
        float f = fract(atan(d.x, d.y) / 6.2831853 + 1.0);
        vec4 c = (f <= uFill.x) ? base : uColor2 * texture(uTex, uv);
        float edge = 1.0 - smoothstep(1.0 - aa, 1.0, r);
        if (uFill.y > 0.0) edge *= smoothstep(uFill.y, uFill.y + aa, r);
        oColor = vec4(c.rgb, c.a * edge);
        if (oColor.a < 0.004) discard;
        return;
    }
    if (uKind == 1) {
        oColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float wrap = clamp(dot(n, -uLightDir) * 0.5 + 0.5, 0.0, 1.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    oColor = vec4(base.rgb * (ambient * 0.6 + uLightColor * (wrap * wrap * 0.6)), base.a);
}
)";

// Maps pixels to clip space: on an 800 wide screen x = 200 gives 200 / 800 * 2 - 1 = -0.5. Both
// spaces start at the bottom-left, so y needs no flip.
const char* kUiVs = R"(#version 330 core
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
}
)";

// With uAlphaTex set, the red channel becomes the alpha of a white texel, so the vertex colour
// alone tints the glyph.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaTex;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uAlphaTex == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    oColor = vColor * t;
}
)";

// Returns 0 on failure with the driver's log in `error`; the failed shader is already deleted
// then, so the caller has nothing to free.
GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 with `error` filled if either stage or the link fails, releasing whatever was made up
// to that point.
GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes away with the program, so the
    // program is the one object left to own.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// `version` is the mesh version last uploaded, `count` the number of indices to draw, and
// `lastUsed` the frame that last asked for it.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

// The map key is a bare address, so `owner` is what ties the entry to one living texture without
// keeping that texture alive.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    std::weak_ptr<Texture2D> owner;
    uint64_t lastUsed = 0;
};

} // namespace

// Owns every GL object of the backend. Create fills it step by step, and the destructor also copes
// with a half-filled one, since GL ignores deletion of the name 0.
struct GlRenderBackend::Impl {
    GLuint meshProgram = 0, uiProgram = 0;
    // Uniform locations of the mesh program, looked up once by Create; `uu` holds those of the
    // overlay program.
    struct {
        GLint viewProj, model, normalMat, tex, color, color2, fill, uvOffset, kind, lightDir, lightColor, sky, ground;
    } mu{};
    struct {
        GLint screen, tex, alphaTex;
    } uu{};
    // A single white texel bound when there is no texture, so the shaders can multiply by a sample
    // without a special case.
    GLuint white = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    // Counts BeginFrame calls and serves as the clock for `lastUsed`.
    uint64_t frame = 0;
    // Size given to the latest BeginFrame; ReadPixels accepts only an image of this size.
    int width = 0, height = 0;

    ~Impl() {
        // With the context gone its objects went with it; calling GL now would abort.
        if (!SDL_GL_GetCurrentContext()) return;
        for (auto& [id, m] : meshes) release(m);
        for (auto& [p, t] : textures) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &white);
        glDeleteBuffers(1, &uiVbo);
        glDeleteBuffers(1, &uiIbo);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteProgram(meshProgram);
        glDeleteProgram(uiProgram);
    }
    // Frees the GL objects but leaves the map entry, which the caller must erase or abandon.
    static void release(GpuMesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }

    // Returns the GPU copy, uploading it first if the mesh version moved. The vertex array is
    // bound only on the upload path, so callers bind it themselves. The reference survives later
    // insertions into the map, but not the erasure of its entry in collect.
    GpuMesh& meshFor(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.id()];
        g.lastUsed = frame;
        if (g.version == mesh.version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            // The vertex array must be bound before the index buffer and attributes, because it
            // records both. Later draws then need only the vertex array.
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        } else {
            // Binding the vertex array brings its index buffer back, but the GL_ARRAY_BUFFER
            // binding is not part of it and has to be set again before the refill.
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.version();
        return g;
    }

    // Returns the texture name to bind, uploading when needed. An upload binds to the active
    // texture unit, a cache hit binds nothing, so callers select unit 0 first and bind the result.
    GLuint textureFor(const std::shared_ptr<Texture2D>* ref) {
        if (!ref || !*ref) return white;
        const Texture2D* t = ref->get();
        GpuTexture& g = textures[t];
        g.lastUsed = frame;
        // The address may belong to a new texture if the old one died: the owner tells.
        if (g.id && g.version == t->version() && g.owner.lock().get() == t) return g.id;
        // A stale entry keeps its GL name and has its contents replaced, so a reused address does
        // not leak the earlier texture.
        if (!g.id) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Point sampling reads level 0 alone, so no mip chain is built. The minifying filter must
        // then be one without mipmaps, or the texture would count as incomplete.
        if (t->filterPoint) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        } else {
            uploadMipChain(*t);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        // Recorded after the upload, so the next lookup with the same version and living owner
        // takes the early return.
        g.version = t->version();
        g.owner = *ref;
        return g.id;
    }

    // Drop GPU copies nobody drew for a while (meshes and textures that died).
    void collect() {
        // Counted in frames. As BeginFrame calls this every 300th frame, a mesh last drawn in
        // frame 100 is 500 old at frame 600 and stays, then 800 old at frame 900 and goes.
        const uint64_t keep = 600;
        // erase returns the following entry, so the iterator advances by hand only when the entry
        // is kept.
        for (auto it = meshes.begin(); it != meshes.end();)
            if (frame - it->second.lastUsed > keep) { release(it->second); it = meshes.erase(it); }
            else ++it;
        // Textures also go as soon as their owner has died, whatever their age; meshes have no
        // such link and go by age alone.
        for (auto it = textures.begin(); it != textures.end();)
            if (frame - it->second.lastUsed > keep || it->second.owner.expired()) { glDeleteTextures(1, &it->second.id); it = textures.erase(it); }
            else ++it;
    }
};

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
GlRenderBackend::~GlRenderBackend() = default;

// Any early return destroys the partly built Impl, which frees what was made so far, so the
// context must be current throughout.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string& error) {
    // The version comes as ten times the major plus the minor: 3.1 arrives as 31 and is split by /
    // 10 and % 10 for the message.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->meshProgram = link(kMeshVs, kMeshFs, error);
    if (!impl->meshProgram) return nullptr;
    impl->uiProgram = link(kUiVs, kUiFs, error);
    if (!impl->uiProgram) return nullptr;
    auto& mu = impl->mu;
    GLuint p = impl->meshProgram;
    mu.viewProj = glGetUniformLocation(p, "uViewProj");
    mu.model = glGetUniformLocation(p, "uModel");
    mu.normalMat = glGetUniformLocation(p, "uNormalMat");
    mu.tex = glGetUniformLocation(p, "uTex");
    mu.color = glGetUniformLocation(p, "uColor");
    mu.color2 = glGetUniformLocation(p, "uColor2");
    mu.fill = glGetUniformLocation(p, "uFill");
    mu.uvOffset = glGetUniformLocation(p, "uUvOffset");
    mu.kind = glGetUniformLocation(p, "uKind");
    mu.lightDir = glGetUniformLocation(p, "uLightDir");
    mu.lightColor = glGetUniformLocation(p, "uLightColor");
    mu.sky = glGetUniformLocation(p, "uSky");
    mu.ground = glGetUniformLocation(p, "uGround");
    impl->uu.screen = glGetUniformLocation(impl->uiProgram, "uScreen");
    impl->uu.tex = glGetUniformLocation(impl->uiProgram, "uTex");
    impl->uu.alphaTex = glGetUniformLocation(impl->uiProgram, "uAlphaTex");

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &impl->white);
    glBindTexture(GL_TEXTURE_2D, impl->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // GL's default minifying filter expects mipmaps. With just one level uploaded, leaving it
    // would make the texture incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &impl->uiVao);
    glGenBuffers(1, &impl->uiVbo);
    glGenBuffers(1, &impl->uiIbo);
    // Bound first so that the index buffer and the attribute layout are stored in it; DrawOverlay
    // relies on both.
    glBindVertexArray(impl->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->uiIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales each byte to 0..1, so 255 reads as 1.0. packColor keeps red in the low byte,
    // which on a little-endian machine comes first in memory, as the shader expects.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, rgba)));
    glBindVertexArray(0);

    // One check for all the setup calls above, since GL holds an error until it is read.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return nullptr;
    }
    // The constructor is private, which make_unique cannot reach.
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

// The counter moves before collect runs, so ages are measured against the new frame and everything
// drawn from here on is stamped with it.
void GlRenderBackend::BeginFrame(int width, int height) {
    auto& I = *impl_;
    ++I.frame;
    if (I.frame % 300 == 0) I.collect();
    I.width = width;
    I.height = height;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
}

// Sets the viewport for the Draw calls that follow and clears what the pass asks for, within its
// own rectangle.
void GlRenderBackend::BeginCamera(const CameraPass& pass) {
    const Rect& r = pass.pixelRect;
    glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width), static_cast<GLsizei>(r.height));
    GLbitfield mask = 0;
    if (pass.clearColor) {
        glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) {
        // glClear obeys the depth mask; with writes off the old depths would survive the clear.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // glClear ignores the viewport but respects the scissor, so the scissor keeps one camera from
    // wiping another's part of the screen. It is switched off again so later draws are not cut.
    if (mask) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width), static_cast<GLsizei>(r.height));
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
    }
}

// Draws the items in the order given, without sorting. Runs that share a mesh, texture or kind
// save binds, and blended items must come already ordered.
void GlRenderBackend::Draw(const CameraPass& pass, PassKind kind, std::span<const DrawItem> items) {
    if (items.empty()) return;
    auto& I = *impl_;
    glUseProgram(I.meshProgram);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a surface drawn later at the same depth as an earlier one still
    // shows.
    glDepthFunc(GL_LEQUAL);
    // Clockwise triangles count as front faces, which decides both the culling below and
    // gl_FrontFacing in the shader.
    glFrontFace(GL_CW);
    if (kind == PassKind::Opaque) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        // Blended surfaces are still tested against opaque depth but do not write their own, so
        // they cannot hide one another.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Alpha has its own factors so an opaque target stays opaque: drawing 0.5 over 1 gives 0.5
        // + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
    }
    if (kind == PassKind::Shadows) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // A negative offset pulls the blobs towards the viewer in depth, so they do not flicker
        // against the floor they lie on.
        glPolygonOffset(-1, -1);
    }
    glUniformMatrix4fv(I.mu.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    glUniform3f(I.mu.lightDir, pass.light.direction.x, pass.light.direction.y, pass.light.direction.z);
    const float li = pass.light.intensity;
    glUniform3f(I.mu.lightColor, pass.light.color.r * li, pass.light.color.g * li, pass.light.color.b * li);
    glUniform3f(I.mu.sky, pass.light.skyAmbient.r, pass.light.skyAmbient.g, pass.light.skyAmbient.b);
    glUniform3f(I.mu.ground, pass.light.groundAmbient.r, pass.light.groundAmbient.g, pass.light.groundAmbient.b);
    glUniform1i(I.mu.tex, 0);
    glActiveTexture(GL_TEXTURE0);

    const Mesh* boundMesh = nullptr;
    // A marker that is never dereferenced. Null already means untextured, so starting from null
    // would skip the first bind for an untextured first item and leave an earlier texture in
    // place.
    const Texture2D* boundTexture = reinterpret_cast<const Texture2D*>(1);
    int boundKind = -1;
    GLsizei count = 0;
    for (const DrawItem& it : items) {
        if (it.mesh != boundMesh) {
            GpuMesh& g = I.meshFor(*it.mesh);
            glBindVertexArray(g.vao);
            count = g.count;
            boundMesh = it.mesh;
        }
        // Both an absent pointer and an empty shared_ptr come out as null, matching the cases in
        // which textureFor returns the white texel.
        const Texture2D* tex = it.texture && *it.texture ? it.texture->get() : nullptr;
        if (tex != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, I.textureFor(it.texture));
            boundTexture = tex;
        }
        // The enum's number is passed straight to uKind, so the values of ShadeKind must agree
        // with the comparisons in kMeshFs.
        if (static_cast<int>(it.kind) != boundKind) {
            boundKind = static_cast<int>(it.kind);
            glUniform1i(I.mu.kind, boundKind);
        }
        glUniformMatrix4fv(I.mu.model, 1, GL_FALSE, glm::value_ptr(it.model));
        glUniformMatrix3fv(I.mu.normalMat, 1, GL_FALSE, glm::value_ptr(it.normalMatrix));
        glUniform4f(I.mu.color, it.color.r, it.color.g, it.color.b, it.color.a);
        glUniform2f(I.mu.uvOffset, it.uvOffset.x, it.uvOffset.y);
        // Only the radial branch of the shader reads these two, so other kinds can leave old
        // values in them.
        if (it.kind == ShadeKind::RadialFill) {
            glUniform4f(I.mu.color2, it.color2.r, it.color2.g, it.color2.b, it.color2.a);
            glUniform2f(I.mu.fill, it.fillAmount, it.fillInnerRadius);
        }
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    }
    // Unbound so that a later index buffer bind cannot alter the last mesh's vertex array.
    glBindVertexArray(0);
    if (kind == PassKind::Shadows) glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

// Draws the commands in order with the depth test off, so later ones cover earlier ones. An empty
// list returns before touching any state.
void GlRenderBackend::DrawOverlay(const DrawList2D& list, int width, int height) {
    if (list.vertices.empty() || list.indices.empty()) return;
    auto& I = *impl_;
    glViewport(0, 0, width, height);
    glUseProgram(I.uiProgram);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform2f(I.uu.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(I.uu.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(I.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.uiVbo);
    // Orphan and refill: the driver hands us fresh storage instead of waiting.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(), GL_STREAM_DRAW);
    // This target is the index buffer recorded in uiVao, so the vertex array has to be bound by
    // now.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)), list.indices.data(), GL_STREAM_DRAW);
    const size_t indexCount = list.indices.size();
    int alphaTex = -1;
    for (const DrawCmd2D& c : list.commands) {
        // Skipping a start beyond the end also keeps the unsigned subtraction below from wrapping
        // around.
        if (c.indexCount == 0 || c.firstIndex >= indexCount) continue;
        // Trims a command to the indices present: with 10 in the list, a start of 6 and a count of
        // 9 draws 4.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(c.indexCount, indexCount - c.firstIndex));
        if (c.clip) {
            // An empty clip shows nothing, and a negative size would be a GL error.
            if (c.clipRect.width <= 0 || c.clipRect.height <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            // Adding 0.5 before the cast rounds the size, so a width of 99.6 becomes 100 instead
            // of 99; the corner is truncated.
            glScissor(static_cast<GLint>(c.clipRect.x), static_cast<GLint>(c.clipRect.y), static_cast<GLsizei>(c.clipRect.width + 0.5f),
                      static_cast<GLsizei>(c.clipRect.height + 0.5f));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (int a = c.alphaTexture ? 1 : 0; a != alphaTex) {
            glUniform1i(I.uu.alphaTex, a);
            alphaTex = a;
        }
        glBindTexture(GL_TEXTURE_2D, I.textureFor(c.texture ? &c.texture : nullptr));
        // With an index buffer bound, the last argument is a byte offset: firstIndex 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
    }
    // Clipping from the last command would otherwise carry over into whatever is drawn next.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderBackend::WarmUp(int width, int height) {
    // A speck in the corner; the camera passes of this frame clear over it.
    static const std::shared_ptr<Mesh> mesh = Mesh::Quad();
    // Static, so the weak owner in the texture cache stays valid after this call and a repeat can
    // reuse the upload.
    static const std::shared_ptr<Texture2D> mipmapped = std::make_shared<Texture2D>(4, 4);
    static const std::shared_ptr<Texture2D> point = [] {
        auto t = std::make_shared<Texture2D>(4, 4);
        t->filterPoint = true;
        return t;
    }();
    // Draw does not read pixelRect, so the speck lands in whatever viewport is current.
    CameraPass pass;
    pass.pixelRect = {0, 0, 1, 1};
    pass.viewProjection = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    std::vector<DrawItem> items;
    // No texture, mipmapped and point sampled, times four kinds, makes 12 items. The cast gives
    // the null entry the same type as the others, which the braced list needs.
    for (const std::shared_ptr<Texture2D>* tex : {static_cast<const std::shared_ptr<Texture2D>*>(nullptr), &mipmapped, &point})
        for (ShadeKind kind : {ShadeKind::Lit, ShadeKind::Unlit, ShadeKind::RadialFill, ShadeKind::BlobShadow}) {
            DrawItem it;
            it.mesh = mesh.get();
            it.texture = tex;
            it.kind = kind;
            it.model = glm::scale(glm::translate(Matrix4(1), Vector3(-0.995f, -0.995f, 0)), Vector3(0.005f));
            items.push_back(it);
        }
    // All 12 items go through each of the three passes, 36 draws in total, to cover the blend,
    // cull and offset states as well.
    for (PassKind kind : {PassKind::Opaque, PassKind::Shadows, PassKind::Transparent}) {
        Draw(pass, kind, items);
    }
    DrawList2D list;
    // The four triangles combine sampling and mode: 0 is point and 1 mipmapped in plain colour, 2
    // and 3 repeat that as coverage textures, and 3 is also clipped.
    for (int i = 0; i < 4; ++i) {
        const auto base = static_cast<uint32_t>(list.vertices.size());
        // An alpha of 0.01 packs to 3 of 255, faint but not zero.
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}}) list.vertices.push_back({x, y, x, y, packColor(Color{1, 1, 1, 0.01f})});
        list.indices.insert(list.indices.end(), {base, base + 1, base + 2});
        DrawCmd2D cmd;
        cmd.texture = i % 2 ? mipmapped : point;
        cmd.firstIndex = base;
        cmd.indexCount = 3;
        cmd.alphaTexture = i >= 2;
        cmd.clip = i == 3;
        cmd.clipRect = {0, 0, 1, 1};
        list.commands.push_back(cmd);
    }
    DrawOverlay(list, width, height);
}

// Reads one pending error per frame and logs at most five in the whole run, as the counter is
// static; a lasting fault thus cannot flood the log.
void GlRenderBackend::EndFrame() {
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        static int reported = 0;
        if (reported++ < 5) Log::error("OpenGL error {:#x} during a frame", e);
    }
}

// Copies the current framebuffer into `out`, bottom row first. A size other than that of the last
// BeginFrame returns false and leaves `out` untouched.
bool GlRenderBackend::ReadPixels(Texture2D& out) {
    if (out.width() != impl_->width || out.height() != impl_->height) return false;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    auto& px = out.mutablePixels();
    glReadPixels(0, 0, out.width(), out.height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Forces every fourth byte, from index 3, to 255, so the image is opaque whatever alpha the
    // framebuffer held.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

} // namespace Engine
