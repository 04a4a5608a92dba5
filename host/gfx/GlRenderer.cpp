#include "host/gfx/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace Quorvane::Host {

namespace {

// Meshes are drawn instanced: each instance brings its world and normal matrices and its material
// (tint, texture tiling and offset, where its texture lies in an atlas page, the flags) as
// attributes, so a run of draws of one mesh and one GL texture is one call.
constexpr const char* MeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aWorld;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aTint;
layout(location = 11) in vec4 aTilingOffset;
layout(location = 12) in highp vec4 aAtlasRect;
layout(location = 13) in highp vec4 aUvClamp;
layout(location = 14) in vec2 aFlags;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec3 vNormal;
flat out vec4 vTint;
flat out highp vec4 vAtlasRect;
flat out highp vec4 vUvClamp;
flat out vec2 vFlags;
void main() {
    vUv = aUv * aTilingOffset.xy + aTilingOffset.zw;
    vNormal = aNormalMatrix * aNormal;
    vTint = aTint;
    vAtlasRect = aAtlasRect;
    vUvClamp = aUvClamp;
    vFlags = aFlags;
    gl_Position = uViewProjection * aWorld * vec4(aPosition, 1.0);
}
)";

// A texture in an atlas page is reached through its atlas rectangle (offset, span) after its own
// coordinates are brought back as its own texture's wrap would: their fraction when it repeats
// (flags.x), else held to its edge texels (the clamp). Flags.y asks for light.
// Coordinates stay highp: half precision cannot tell a 2048-texel page's texels apart.
constexpr const char* MeshFragmentShader = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec3 vNormal;
flat in vec4 vTint;
flat in highp vec4 vAtlasRect;
flat in highp vec4 vUvClamp;
flat in vec2 vFlags;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform float uAmbient;
out vec4 fragColor;
void main() {
    highp vec2 local = vFlags.x > 0.5 ? fract(vUv) : clamp(vUv, vUvClamp.xy, vUvClamp.zw);
    highp vec2 uv = vAtlasRect.xy + local * vAtlasRect.zw;
    vec4 color = texture(uTexture, uv) * vTint;
    if (vFlags.y > 0.5) {
        float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
        color.rgb *= uAmbient + (1.0 - uAmbient) * diffuse;
    }
    fragColor = color;
}
)";

// Line vertices are already in world space, so there is no world matrix here, unlike the mesh
// shader.
constexpr const char* LineVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* ColorFragmentShader = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Maps window pixels to clip space. On a screen 800 wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5.
// Both spaces have y pointing up, so nothing is flipped.
constexpr const char* UiVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage (text) lies in a one-channel texture of its own, reached through coordinates moved by
// CoverageU (see ResolveRuns): it is drawn as white with that alpha, and quads of text and of the
// page between them stay one call.
constexpr const char* UiFragmentShader = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2D uCoverage;
out vec4 fragColor;
void main() {
    if (vUv.x > 1.5) {
        fragColor = vec4(1.0, 1.0, 1.0, texture(uCoverage, vUv - vec2(2.0, 0.0)).r) * vColor;
    } else {
        fragColor = texture(uTexture, vUv) * vColor;
    }
}
)";
// Where coverage's coordinates are moved to: beyond a page's 0-1, so the shader tells them apart.
constexpr float CoverageU = 2.0f;

// Returns a shader the caller must delete. A failed compile deletes the shader and throws with the
// driver's log, cut to 1023 characters and a terminator.
GLuint CompileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

// Returns a linked program the caller owns, or throws with the link log. Attribute locations are
// fixed in the shader sources, so none are bound here before linking.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion, so both live on until the
    // program itself is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    return program;
}

// Has the signature the texture deleter hook expects; glDeleteTextures wants a pointer, hence the
// address of the parameter.
void DeleteTexture(uint32_t handle) { glDeleteTextures(1, &handle); }

// Frees what UploadMesh made. The instance buffer that the vertex array also points at belongs to
// the renderer and is left alone.
void DeleteMesh(const GpuMeshHandles& handles) {
    glDeleteVertexArrays(1, &handles.VertexArray);
    const GLuint buffers[2] = {handles.VertexBuffer, handles.IndexBuffer};
    glDeleteBuffers(2, buffers);
}

// Uploads a frame's data to a stream buffer. The buffer is orphaned first, so the driver never
// waits for the previous frame's draws to finish with it; it grows to twice the need when short.
void StreamData(GLenum target, const void* data, size_t bytes, size_t& capacity) {
    // The caller keeps the capacity from frame to frame and must have the buffer bound to the
    // target. Starting from 0, a need of 1000 bytes sets it to 2000; a later 1500 fits, and 2001
    // raises it to 4002.
    if (capacity < bytes) {
        capacity = bytes * 2;
    }
    // Asks for the whole capacity each time, even for little data, so the size stays steady
    // between frames. The bytes past the data are undefined, and the draws do not reach them.
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

// These locations must match the mesh vertex shader and DrawBatch: the world matrix takes 3-6, the
// normal matrix 7-9 and the material 10-14. GLES 3 guarantees 16 attributes, so 0-14 always fit.
constexpr GLuint FirstInstanceAttribute = 3, LastInstanceAttribute = 14;

// Uses the inverse transpose, so normals stay perpendicular under uneven scale: a scale of (2, 1,
// 1) multiplies them by (0.5, 1, 1). Their length does not matter, as the fragment shader
// normalizes. The determinant is a volume, so a uniform scale of about 0.0001 already reaches the
// limit and takes the plain matrix.
glm::mat3 NormalMatrix(const glm::mat4& world) {
    const glm::mat3 linear(world);
    // A scale of zero flattens the object: its normals are then as good as any.
    return std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
}

} // namespace

GlRenderer::GlRenderer() {
    _mesh.Id = LinkProgram(MeshVertexShader, MeshFragmentShader);
    _mesh.ViewProjection = glGetUniformLocation(_mesh.Id, "uViewProjection");
    _mesh.ToLight = glGetUniformLocation(_mesh.Id, "uToLight");
    _mesh.Ambient = glGetUniformLocation(_mesh.Id, "uAmbient");
    _mesh.Texture = glGetUniformLocation(_mesh.Id, "uTexture");
    glGenBuffers(1, &_meshInstances.VertexBuffer);
    _lineProgram = LinkProgram(LineVertexShader, ColorFragmentShader);
    _lineViewProjection = glGetUniformLocation(_lineProgram, "uViewProjection");
    _uiProgram = LinkProgram(UiVertexShader, UiFragmentShader);
    _uiScreenSize = glGetUniformLocation(_uiProgram, "uScreenSize");
    _uiTexture = glGetUniformLocation(_uiProgram, "uTexture");
    _uiCoverage = glGetUniformLocation(_uiProgram, "uCoverage");

    glGenVertexArrays(1, &_lines.VertexArray);
    glGenBuffers(1, &_lines.VertexBuffer);
    glBindVertexArray(_lines.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _lines.VertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertex),
                          reinterpret_cast<const void*>(offsetof(LineVertex, Rgba)));

    glGenVertexArrays(1, &_ui.VertexArray);
    glGenBuffers(1, &_ui.VertexBuffer);
    glGenBuffers(1, &_ui.IndexBuffer);
    glBindVertexArray(_ui.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _ui.VertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ui.IndexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, U)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, Rgba)));
    glBindVertexArray(0);

    SetGpuTextureDeleter(DeleteTexture);
    SetGpuMeshDeleter(DeleteMesh);
}

// The context must still be current, since the deletions below are GL calls.
GlRenderer::~GlRenderer() {
    // Textures and meshes that outlive the context keep stale handles; they must not free
    // anything of a later context.
    SetGpuTextureDeleter(nullptr);
    SetGpuMeshDeleter(nullptr);
    if (_lastFrameDone != nullptr) {
        glDeleteSync(static_cast<GLsync>(_lastFrameDone));
    }
    const GLuint arrays[2] = {_lines.VertexArray, _ui.VertexArray};
    glDeleteVertexArrays(2, arrays);
    const GLuint buffers[4] = {_lines.VertexBuffer, _ui.VertexBuffer, _ui.IndexBuffer, _meshInstances.VertexBuffer};
    glDeleteBuffers(4, buffers);
    glDeleteProgram(_mesh.Id);
    glDeleteProgram(_lineProgram);
    glDeleteProgram(_uiProgram);
}

void GlRenderer::DrawFrame(const RenderQueue& scene, const DrawList& draw2D, int32_t width, int32_t height) {
    _drawCalls = 0;
    // A swap that never waits (SDL's offscreen driver, some compositors) lets frames pile up in a
    // software driver faster than it draws them, and each queued frame holds its buffers: hundreds
    // of megabytes at 1080 lines. A real GPU is rarely a whole frame behind, so this seldom waits.
    // (A browser paces WebGL frames itself, and WebGL accepts no wait longer than zero.)
#if !defined(__EMSCRIPTEN__)
    if (_lastFrameDone != nullptr) {
        const auto done = static_cast<GLsync>(_lastFrameDone);
        glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(done);
        _lastFrameDone = nullptr;
    }
#endif
    // Every texture of this frame is marked first, so that a page about to grow never lets one go
    // that is still to be placed.
    _atlas.BeginFrame();
    for (const std::vector<MeshDraw>* draws : {&scene.Opaque, &scene.Blended}) {
        for (const MeshDraw& draw : *draws) {
            _atlas.MarkDrawn(draw.Surface->MainTexture.get());
        }
    }
    for (const DrawCommand& command : draw2D.Commands()) {
        _atlas.MarkDrawn(command.Source);
    }
    _atlas.LetGoOfUnshown();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE); // quads are seen from either side
    glClearColor(scene.ClearColor.R, scene.ClearColor.G, scene.ClearColor.B, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Colour blends by alpha; the framebuffer's alpha accumulates coverage, so it stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    DrawMeshes(scene);
    DrawLines(scene);
    glDisable(GL_DEPTH_TEST);
    Draw2D(draw2D, width, height);
    glBindVertexArray(0);
#if !defined(__EMSCRIPTEN__)
    _lastFrameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

// Works in passes over the queue: place textures, build batches and instance data on the CPU,
// upload all instances at once, then draw each batch from its part of that buffer.
void GlRenderer::DrawMeshes(const RenderQueue& scene) {
    // Every texture is placed first: a page that grows while batches are pending would move them.
    for (const std::vector<MeshDraw>* draws : {&scene.Opaque, &scene.Blended}) {
        for (const MeshDraw& draw : *draws) {
            PlaceMeshTexture(draw.Surface->MainTexture.get());
        }
    }
    _meshInstanceData.clear();
    _meshBatches.clear();
    AddBatches(scene.Opaque);
    // Marks where the blended batches start, which the draw loop needs to switch off depth writes.
    const size_t opaqueBatches = _meshBatches.size();
    AddBatches(scene.Blended);
    if (_meshBatches.empty()) {
        return;
    }
    glUseProgram(_mesh.Id);
    const glm::mat4 viewProjection = scene.Projection * scene.View;
    glUniformMatrix4fv(_mesh.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(_mesh.ToLight, scene.ToLight.x, scene.ToLight.y, scene.ToLight.z);
    glUniform1f(_mesh.Ambient, scene.Ambient);
    glUniform1i(_mesh.Texture, 0);
    glActiveTexture(GL_TEXTURE0);
    // Must come after AddBatches, whose mesh uploads bind other buffers to GL_ARRAY_BUFFER.
    // DrawBatch's attribute pointers take whatever is bound there, and binding a vertex array does
    // not change it.
    glBindBuffer(GL_ARRAY_BUFFER, _meshInstances.VertexBuffer);
    StreamData(GL_ARRAY_BUFFER, _meshInstanceData.data(), _meshInstanceData.size() * sizeof(MeshInstance),
               _meshInstances.VertexCapacity);
    // Opaque batches write depth; blended ones, drawn far to near after them, do not.
    for (size_t i = 0; i < _meshBatches.size(); ++i) {
        glDepthMask(i < opaqueBatches ? GL_TRUE : GL_FALSE);
        DrawBatch(_meshBatches[i]);
    }
}

// Null and empty textures are skipped, as AddBatches draws them with white. The handle OwnTexture
// returns is not needed here: it is stored on the texture, where AddBatches finds it.
void GlRenderer::PlaceMeshTexture(const Texture* texture) {
    if (texture != nullptr && !texture->Empty() && !_atlas.Place(*texture)) {
        OwnTexture(*texture);
    }
}

// Appends one instance for each draw whose mesh has triangles, and groups consecutive ones into
// batches. Textures must have been placed already, since the views taken here are copied into the
// instance data.
void GlRenderer::AddBatches(const std::vector<MeshDraw>& draws) {
    uint16_t page = 0; // the page of the draw before: an untextured mesh takes that page's white
    // Runs may only join batches made by this call; otherwise the first blended draw could join
    // the last opaque batch and write depth.
    const size_t firstBatch = _meshBatches.size();
    for (const MeshDraw& draw : draws) {
        const Mesh& mesh = *draw.Geometry;
        if (mesh.Triangles().empty()) {
            continue;
        }
        // A vertex array of 0 means the mesh has not been uploaded yet.
        if (mesh.Gpu().VertexArray == 0) {
            UploadMesh(mesh);
        }
        const Material& material = *draw.Surface;
        const Texture* texture = material.MainTexture.get();
        TextureView view;
        if (texture == nullptr || texture->Empty()) {
            // Taking white from the page in use keeps the GL texture the same, so an untextured
            // mesh need not break a run. Page 0, before any atlas texture was seen, gives the
            // first page.
            view = _atlas.White(page);
        } else if (texture->Slot().Page != 0) {
            page = texture->Slot().Page;
            view = _atlas.View(*texture);
        } else {
            // The rest of the view keeps its defaults: offset 0, span 1, no clamp and no repeat
            // flag. Coordinates pass unchanged, and the texture's own GL wrap mode handles those
            // outside 0-1.
            view.Handle = texture->GpuHandle();
        }
        // Draws keep their order: a run goes on while the mesh and the GL texture stay the same.
        if (_meshBatches.size() > firstBatch && _meshBatches.back().Geometry == &mesh &&
            _meshBatches.back().Handle == view.Handle) {
            ++_meshBatches.back().Count;
        } else {
            // The first instance is the data's size before this draw is pushed, so the push must
            // stay below. With one GL texture, meshes A, A, B, A give batches of (first 0, count
            // 2), (2, 1) and (3, 1); the last A is not moved forward.
            _meshBatches.push_back({&mesh, view.Handle, uint32_t(_meshInstanceData.size()), 1});
        }
        _meshInstanceData.push_back(InstanceOf(draw, view));
    }
}

// Flattens a draw into the floats that DrawBatch describes to GL; a field added here also needs an
// attribute there and in the shader.
GlRenderer::MeshInstance GlRenderer::InstanceOf(const MeshDraw& draw, const TextureView& view) {
    const Material& material = *draw.Surface;
    const glm::mat3 normalMatrix = NormalMatrix(draw.World);
    MeshInstance instance{};
    // glm stores matrices by column, and GLSL matrix attributes take one column per location, so
    // no transpose is needed.
    std::copy_n(glm::value_ptr(draw.World), 16, instance.World);
    std::copy_n(glm::value_ptr(normalMatrix), 9, instance.NormalMatrix);
    const auto set = [](float(&target)[4], float a, float b, float c, float d) {
        target[0] = a, target[1] = b, target[2] = c, target[3] = d;
    };
    set(instance.Tint, material.Tint.R, material.Tint.G, material.Tint.B, material.Tint.A);
    set(instance.TilingOffset, material.Tiling.x, material.Tiling.y, material.Offset.x, material.Offset.y);
    set(instance.AtlasRect, view.U0, view.V0, view.USpan, view.VSpan);
    set(instance.UvClamp, view.ClampMinU, view.ClampMinV, view.ClampMaxU, view.ClampMaxV);
    // Flags travel as floats, 0 or 1, and the fragment shader compares them with 0.5.
    instance.Flags[0] = view.Repeat ? 1.0f : 0.0f;
    instance.Flags[1] = material.Lit ? 1.0f : 0.0f;
    return instance;
}

// Expects DrawMeshes to have set the program, the uniforms, the depth mask and the instance buffer
// binding.
void GlRenderer::DrawBatch(const MeshBatch& batch) {
    glBindVertexArray(batch.Geometry->Gpu().VertexArray);
    // The instance attributes point at the batch's run of the frame's instance buffer.
    const auto at = [&](size_t offset) {
        // GLES 3.0 draws have no base instance parameter, so the start of the run goes into the
        // pointers: a batch whose first instance is 3 starts 3 * sizeof(MeshInstance) bytes in.
        return reinterpret_cast<const void*>(size_t(batch.FirstInstance) * sizeof(MeshInstance) + offset);
    };
    constexpr GLsizei stride = sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column) {
        // A mat4 attribute is four vec4 locations. Column 2, for example, is location 5 and starts
        // 2 * 4 * 4 = 32 bytes into the matrix.
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, World) + column * 4 * sizeof(float)));
    }
    for (GLuint column = 0; column < 3; ++column) {
        // The mat3 is packed without padding, three floats a column, so column 1 is location 8 and
        // starts 12 bytes in.
        glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, NormalMatrix) + column * 3 * sizeof(float)));
    }
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, Tint)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, TilingOffset)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, AtlasRect)));
    glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, UvClamp)));
    glVertexAttribPointer(14, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, Flags)));
    glBindTexture(GL_TEXTURE_2D, batch.Handle);
    // The null pointer is an offset of 0 into the mesh's index buffer, which its vertex array
    // remembers.
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(batch.Geometry->Triangles().size()), GL_UNSIGNED_INT, nullptr,
                            GLsizei(batch.Count));
    ++_drawCalls;
}

// The queue supplies lines as finished triangles, three vertices each, so a single unindexed call
// draws them all.
void GlRenderer::DrawLines(const RenderQueue& scene) {
    if (scene.LineTriangles.empty()) {
        return;
    }
    glUseProgram(_lineProgram);
    const glm::mat4 viewProjection = scene.Projection * scene.View;
    glUniformMatrix4fv(_lineViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The depth test stays on, so opaque meshes in front hide the lines, but the lines write no
    // depth and cannot cut holes into each other where they overlap.
    glDepthMask(GL_FALSE);
    glBindVertexArray(_lines.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _lines.VertexBuffer);
    StreamData(GL_ARRAY_BUFFER, scene.LineTriangles.data(), scene.LineTriangles.size() * sizeof(LineVertex),
               _lines.VertexCapacity);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(scene.LineTriangles.size()));
    ++_drawCalls;
}

void GlRenderer::Draw2D(const DrawList& list, int32_t width, int32_t height) {
    if (list.Commands().empty()) {
        return;
    }
    // Every texture is placed first: a page that grows while a run is pending would move it.
    for (const DrawCommand& command : list.Commands()) {
        if (command.Source != nullptr && !command.Source->Empty() && !_atlas.Place(*command.Source)) {
            OwnTexture(*command.Source);
        }
    }
    _uiVertices.assign(list.Vertices().begin(), list.Vertices().end());
    ResolveRuns(list);

    glUseProgram(_uiProgram);
    glUniform2f(_uiScreenSize, float(width), float(height));
    glUniform1i(_uiTexture, 0);
    glUniform1i(_uiCoverage, 1);
    glBindVertexArray(_ui.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _ui.VertexBuffer);
    StreamData(GL_ARRAY_BUFFER, _uiVertices.data(), _uiVertices.size() * sizeof(Vertex2D), _ui.VertexCapacity);
    StreamData(GL_ELEMENT_ARRAY_BUFFER, list.Indices().data(), list.Indices().size() * sizeof(uint32_t),
               _ui.IndexCapacity);
    for (const Run& run : _uiRuns) {
        if (run.Clip.Enabled) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(run.Clip.X, run.Clip.Y, std::max(run.Clip.Width, 0), std::max(run.Clip.Height, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, run.Coverage);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, run.Handle);
        glDrawElements(GL_TRIANGLES, GLsizei(run.IndexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(run.FirstIndex) * sizeof(uint32_t)));
        ++_drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::ResolveRuns(const DrawList& list) {
    _uiRuns.clear();
    uint16_t page = 0; // the page of the run before: an untextured quad takes that page's white
    for (const DrawCommand& command : list.Commands()) {
        const Texture* texture = command.Source;
        // Coverage draws with whatever texture the run before has, and any other quad with its
        // coverage: neither ends a run.
        uint32_t coverage = _uiRuns.empty() ? 0 : _uiRuns.back().Coverage;
        TextureView view;
        if (texture == nullptr || texture->Empty()) {
            view = _atlas.White(page);
        } else if (texture->Slot().Page != 0) {
            page = texture->Slot().Page;
            view = _atlas.View(*texture);
        } else if (texture->Format() == PixelFormat::Alpha8) {
            view.Handle = _uiRuns.empty() ? _atlas.White(page).Handle : _uiRuns.back().Handle;
            view.U0 = CoverageU;
            coverage = texture->GpuHandle();
        } else {
            view.Handle = texture->GpuHandle();
        }
        for (uint32_t i = command.FirstVertex; i < command.FirstVertex + command.VertexCount; ++i) {
            Vertex2D& vertex = _uiVertices[i];
            vertex.U = view.U0 + vertex.U * view.USpan;
            vertex.V = view.V0 + vertex.V * view.VSpan;
        }
        // Commands lie in index order, so a run that goes on is one range of indices. A run without
        // text yet takes on the coverage of the first text that joins it.
        Run* last = _uiRuns.empty() ? nullptr : &_uiRuns.back();
        if (last != nullptr && last->Handle == view.Handle && (last->Coverage == coverage || last->Coverage == 0) &&
            last->Clip == command.Clip) {
            last->Coverage = coverage;
            last->IndexCount += command.IndexCount;
        } else {
            _uiRuns.push_back({view.Handle, coverage, command.Clip, command.FirstIndex, command.IndexCount});
        }
    }
}

uint32_t GlRenderer::OwnTexture(const Texture& texture) {
    if (texture.GpuHandle() != 0 && texture.GpuVersion() == texture.Version()) {
        return texture.GpuHandle();
    }
    GLuint handle = texture.GpuHandle();
    if (handle == 0) {
        glGenTextures(1, &handle);
    }
    glBindTexture(GL_TEXTURE_2D, handle);
    const Image& image = texture.Pixels();
    // All of it (new, or a new size) is stored afresh; a part is copied over what is there.
    const bool afresh = texture.GpuHandle() == 0 || texture.ChangedWhole();
    const ImageRegion changed = afresh ? ImageRegion{0, 0, image.Width, image.Height} : texture.Changed();
    if (afresh) {
        const GLenum layout = PixelLayout(image.Format);
        const GLint storage = image.Format == PixelFormat::Alpha8 ? GL_R8 : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, storage, image.Width, image.Height, 0, layout, GL_UNSIGNED_BYTE, nullptr);
    }
    UploadPixels(image, changed.X, changed.Y, changed.Width, changed.Height, changed.X, changed.Y);
    const GLint filter = texture.Filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.Wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    texture.SetGpuHandle(handle, texture.Version());
    texture.ReleasePixelsUnlessKept();
    return handle;
}

// Interleaves the mesh into one static buffer and records the layout in a new vertex array.
// Normals and Uvs must be as long as Vertices, since one index reads all three.
void GlRenderer::UploadMesh(const Mesh& mesh) {
    struct PackedVertex {
        float Position[3], Normal[3], Uv[2];
    };
    std::vector<PackedVertex> packed(mesh.Vertices().size());
    for (size_t i = 0; i < packed.size(); ++i) {
        const auto& p = mesh.Vertices()[i];
        const auto& n = mesh.Normals()[i];
        const auto& uv = mesh.Uvs()[i];
        packed[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }
    GpuMeshHandles handles;
    glGenVertexArrays(1, &handles.VertexArray);
    glGenBuffers(1, &handles.VertexBuffer);
    glGenBuffers(1, &handles.IndexBuffer);
    glBindVertexArray(handles.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, handles.VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, handles.IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Triangles().size() * sizeof(uint32_t)),
                 mesh.Triangles().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<const void*>(offsetof(PackedVertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<const void*>(offsetof(PackedVertex, Uv)));
    // The per-instance attributes (world and normal matrices, material); DrawBatch points them.
    for (GLuint location = FirstInstanceAttribute; location <= LastInstanceAttribute; ++location) {
        // Enabling and the divisor are stored in the vertex array, so once per mesh is enough. A
        // divisor of 1 advances the attribute per instance instead of per vertex.
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    // Storing the handles is what keeps AddBatches from uploading this mesh again next frame.
    mesh.SetGpu(handles);
}

// Reads the bound framebuffer from its lower-left corner, so the image's first row is the bottom
// one. A window's back buffer is undefined after a swap, so read it after DrawFrame and before
// swapping.
Image GlRenderer::ReadPixels(int32_t width, int32_t height) const {
    Image image(width, height);
    if (image.Empty()) {
        return image;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    // Alpha is every fourth byte, at 3, 7, 11 and so on. Setting it to 255 makes the image opaque
    // whatever the framebuffer holds there.
    for (size_t i = 3; i < image.Pixels.size(); i += 4) {
        image.Pixels[i] = 255;
    }
    return image;
}

} // namespace Quorvane::Host
