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

constexpr const char* MeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uWorld;
uniform mat3 uNormalMatrix;
uniform vec4 uTilingOffset;
out vec2 vUv;
out vec3 vNormal;
void main() {
    vUv = aUv * uTilingOffset.xy + uTilingOffset.zw;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * uWorld * vec4(aPosition, 1.0);
}
)";

// A texture in an atlas page is reached through uAtlasRect (offset, span) after its own
// coordinates are brought back as its own texture's wrap would: their fraction when it repeats
// (uRepeat), else held to its edge texels (uUvClamp).
// Coordinates stay highp: half precision cannot tell a 2048-texel page's texels apart.
constexpr const char* MeshFragmentShader = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec3 vNormal;
uniform sampler2D uTexture;
uniform highp vec4 uAtlasRect;
uniform highp vec4 uUvClamp;
uniform float uRepeat;
uniform vec4 uTint;
uniform float uLit;
uniform vec3 uToLight;
uniform float uAmbient;
out vec4 fragColor;
void main() {
    highp vec2 local = uRepeat > 0.5 ? fract(vUv) : clamp(vUv, uUvClamp.xy, uUvClamp.zw);
    highp vec2 uv = uAtlasRect.xy + local * uAtlasRect.zw;
    vec4 color = texture(uTexture, uv) * uTint;
    if (uLit > 0.5) {
        float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
        color.rgb *= uAmbient + (1.0 - uAmbient) * diffuse;
    }
    fragColor = color;
}
)";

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

constexpr const char* UiFragmentShader = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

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

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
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

void DeleteTexture(uint32_t handle) { glDeleteTextures(1, &handle); }

void DeleteMesh(const GpuMeshHandles& handles) {
    glDeleteVertexArrays(1, &handles.VertexArray);
    const GLuint buffers[2] = {handles.VertexBuffer, handles.IndexBuffer};
    glDeleteBuffers(2, buffers);
}

// Uploads a frame's data to a stream buffer. The buffer is orphaned first, so the driver never
// waits for the previous frame's draws to finish with it; it grows to twice the need when short.
void StreamData(GLenum target, const void* data, size_t bytes, size_t& capacity) {
    if (capacity < bytes) {
        capacity = bytes * 2;
    }
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

glm::mat3 NormalMatrix(const glm::mat4& world) {
    const glm::mat3 linear(world);
    // A scale of zero flattens the object: its normals are then as good as any.
    return std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
}

} // namespace

GlRenderer::GlRenderer() {
    _mesh.Id = LinkProgram(MeshVertexShader, MeshFragmentShader);
    const auto location = [this](const char* name) { return glGetUniformLocation(_mesh.Id, name); };
    _mesh.ViewProjection = location("uViewProjection");
    _mesh.World = location("uWorld");
    _mesh.NormalMatrix = location("uNormalMatrix");
    _mesh.TilingOffset = location("uTilingOffset");
    _mesh.Tint = location("uTint");
    _mesh.Lit = location("uLit");
    _mesh.ToLight = location("uToLight");
    _mesh.Ambient = location("uAmbient");
    _mesh.Texture = location("uTexture");
    _mesh.AtlasRect = location("uAtlasRect");
    _mesh.UvClamp = location("uUvClamp");
    _mesh.Repeat = location("uRepeat");
    _lineProgram = LinkProgram(LineVertexShader, ColorFragmentShader);
    _lineViewProjection = glGetUniformLocation(_lineProgram, "uViewProjection");
    _uiProgram = LinkProgram(UiVertexShader, UiFragmentShader);
    _uiScreenSize = glGetUniformLocation(_uiProgram, "uScreenSize");
    _uiTexture = glGetUniformLocation(_uiProgram, "uTexture");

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

    // Untextured meshes sample this one white pixel (untextured quads the atlas's white).
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    SetGpuTextureDeleter(DeleteTexture);
    SetGpuMeshDeleter(DeleteMesh);
}

GlRenderer::~GlRenderer() {
    // Textures and meshes that outlive the context keep stale handles; they must not free
    // anything of a later context.
    SetGpuTextureDeleter(nullptr);
    SetGpuMeshDeleter(nullptr);
    if (_lastFrameDone != nullptr) {
        glDeleteSync(static_cast<GLsync>(_lastFrameDone));
    }
    glDeleteTextures(1, &_white);
    const GLuint arrays[2] = {_lines.VertexArray, _ui.VertexArray};
    glDeleteVertexArrays(2, arrays);
    const GLuint buffers[3] = {_lines.VertexBuffer, _ui.VertexBuffer, _ui.IndexBuffer};
    glDeleteBuffers(3, buffers);
    glDeleteProgram(_mesh.Id);
    glDeleteProgram(_lineProgram);
    glDeleteProgram(_uiProgram);
}

void GlRenderer::DrawFrame(const RenderQueue& scene, const DrawList& draw2D, int32_t width, int32_t height) {
    _drawCalls = 0;
    // A swap that never waits (SDL's offscreen driver, some compositors) lets frames pile up in a
    // software driver faster than it draws them, and each queued frame holds its buffers: hundreds
    // of megabytes at 1080 lines. A real GPU is rarely a whole frame behind, so this seldom waits.
    if (_lastFrameDone != nullptr) {
        const auto done = static_cast<GLsync>(_lastFrameDone);
        glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(done);
        _lastFrameDone = nullptr;
    }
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
    _lastFrameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlRenderer::DrawMeshes(const RenderQueue& scene) {
    glUseProgram(_mesh.Id);
    const glm::mat4 viewProjection = scene.Projection * scene.View;
    glUniformMatrix4fv(_mesh.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(_mesh.ToLight, scene.ToLight.x, scene.ToLight.y, scene.ToLight.z);
    glUniform1f(_mesh.Ambient, scene.Ambient);
    glUniform1i(_mesh.Texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
    for (const MeshDraw& draw : scene.Opaque) {
        DrawMesh(draw);
    }
    glDepthMask(GL_FALSE);
    for (const MeshDraw& draw : scene.Blended) {
        DrawMesh(draw);
    }
}

void GlRenderer::DrawMesh(const MeshDraw& draw) {
    const Mesh& mesh = *draw.Geometry;
    const Material& material = *draw.Surface;
    if (mesh.Triangles().empty()) {
        return;
    }
    if (mesh.Gpu().VertexArray == 0) {
        UploadMesh(mesh);
    }
    glUniformMatrix4fv(_mesh.World, 1, GL_FALSE, glm::value_ptr(draw.World));
    const glm::mat3 normalMatrix = NormalMatrix(draw.World);
    glUniformMatrix3fv(_mesh.NormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(_mesh.TilingOffset, material.Tiling.x, material.Tiling.y, material.Offset.x, material.Offset.y);
    glUniform4f(_mesh.Tint, material.Tint.R, material.Tint.G, material.Tint.B, material.Tint.A);
    glUniform1f(_mesh.Lit, material.Lit ? 1.0f : 0.0f);
    const TextureView view = MeshTexture(material.MainTexture.get());
    glBindTexture(GL_TEXTURE_2D, view.Handle);
    glUniform4f(_mesh.AtlasRect, view.U0, view.V0, view.USpan, view.VSpan);
    glUniform4f(_mesh.UvClamp, view.ClampMinU, view.ClampMinV, view.ClampMaxU, view.ClampMaxV);
    glUniform1f(_mesh.Repeat, view.Repeat ? 1.0f : 0.0f);
    glBindVertexArray(mesh.Gpu().VertexArray);
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.Triangles().size()), GL_UNSIGNED_INT, nullptr);
    ++_drawCalls;
}

TextureView GlRenderer::MeshTexture(const Texture* texture) {
    TextureView view;
    if (texture == nullptr || texture->Empty()) {
        view.Handle = _white;
    } else if (texture->Slot().Page != 0 && _atlas.Place(*texture)) {
        // Drawn in the interface first: its pixels now live only in the page.
        view = _atlas.View(*texture);
    } else {
        view.Handle = OwnTexture(*texture);
    }
    return view;
}

void GlRenderer::DrawLines(const RenderQueue& scene) {
    if (scene.LineTriangles.empty()) {
        return;
    }
    glUseProgram(_lineProgram);
    const glm::mat4 viewProjection = scene.Projection * scene.View;
    glUniformMatrix4fv(_lineViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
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
    glActiveTexture(GL_TEXTURE0);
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
        TextureView view;
        if (texture == nullptr || texture->Empty()) {
            view = _atlas.White(page);
        } else if (texture->Slot().Page != 0) {
            page = texture->Slot().Page;
            view = _atlas.View(*texture);
        } else {
            view.Handle = texture->GpuHandle();
        }
        for (uint32_t i = command.FirstVertex; i < command.FirstVertex + command.VertexCount; ++i) {
            Vertex2D& vertex = _uiVertices[i];
            vertex.U = view.U0 + vertex.U * view.USpan;
            vertex.V = view.V0 + vertex.V * view.VSpan;
        }
        // Commands lie in index order, so a run that goes on is one range of indices.
        if (!_uiRuns.empty() && _uiRuns.back().Handle == view.Handle && _uiRuns.back().Clip == command.Clip) {
            _uiRuns.back().IndexCount += command.IndexCount;
        } else {
            _uiRuns.push_back({view.Handle, command.Clip, command.FirstIndex, command.IndexCount});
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.Width, image.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.Pixels.data());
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
    mesh.SetGpu(handles);
}

Image GlRenderer::ReadPixels(int32_t width, int32_t height) const {
    Image image(width, height);
    if (image.Empty()) {
        return image;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    for (size_t i = 3; i < image.Pixels.size(); i += 4) {
        image.Pixels[i] = 255;
    }
    return image;
}

} // namespace Quorvane::Host
