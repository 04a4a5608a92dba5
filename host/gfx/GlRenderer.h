#pragma once

#include <cstddef>
#include <cstdint>

#include "host/gfx/DrawList.h"
#include "host/gfx/Image.h"
#include "host/gfx/RenderQueue.h"

namespace Quorvane::Host {

// The OpenGL ES 3.0 renderer. Each frame it clears to the camera's colour, draws the opaque
// meshes with depth, the blended meshes and the lines over them, then the 2D draw list with
// scissor clipping. Textures and meshes are uploaded on first use (and textures again after they
// changed). Needs a current GLES 3 context for its whole life.
class GlRenderer {
public:
    // Throws std::runtime_error when a shader does not build (a driver without GLES 3).
    GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();

    // Waits first until the driver has finished the frame before, so at most one frame is ever
    // queued behind the one being drawn.
    void DrawFrame(const RenderQueue& scene, const DrawList& draw2D, int32_t width, int32_t height);
    // The pixels of the frame just drawn (before it is shown), opaque, row 0 at the bottom.
    Image ReadPixels(int32_t width, int32_t height) const;

private:
    struct MeshProgram {
        uint32_t Id = 0;
        int32_t ViewProjection = -1, World = -1, NormalMatrix = -1, TilingOffset = -1, Tint = -1, Lit = -1,
                ToLight = -1, Ambient = -1, Texture = -1;
    };
    struct StreamBuffers {
        uint32_t VertexArray = 0, VertexBuffer = 0, IndexBuffer = 0;
        size_t VertexCapacity = 0, IndexCapacity = 0; // bytes
    };

    void DrawMeshes(const RenderQueue& scene);
    void DrawMesh(const MeshDraw& draw);
    void DrawLines(const RenderQueue& scene);
    void Draw2D(const DrawList& list, int32_t width, int32_t height);
    void BindTexture(const Texture* texture);
    void UploadMesh(const Mesh& mesh);

    MeshProgram _mesh;
    uint32_t _lineProgram = 0;
    int32_t _lineViewProjection = -1;
    uint32_t _uiProgram = 0;
    int32_t _uiScreenSize = -1, _uiTexture = -1;
    StreamBuffers _lines;
    StreamBuffers _ui;
    uint32_t _white = 0;
    void* _lastFrameDone = nullptr; // the fence (GLsync) set after the last frame's commands
};

} // namespace Quorvane::Host
