#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gfx/DrawList.h"
#include "host/gfx/GlAtlas.h"
#include "host/gfx/Image.h"
#include "host/gfx/RenderQueue.h"

namespace Quorvane::Host {

// The OpenGL ES 3.0 renderer. Each frame it clears to the camera's colour, draws the opaque
// meshes with depth, the blended meshes and the lines over them, then the 2D draw list with
// scissor clipping. Textures and meshes are uploaded on first use (and textures again after they
// changed). The 2D list's textures go into shared atlas pages where they can (see GlAtlas), and
// its commands that then share a page and a clip are drawn in one call. Needs a current GLES 3
// context for its whole life.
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

    // The draw calls of the last frame: one per mesh, one for the lines, one per run of the 2D
    // list that shares a texture and a clip.
    size_t LastFrameDrawCalls() const { return _drawCalls; }
    // What the atlas pages hold on the GPU.
    size_t AtlasBytes() const { return _atlas.Bytes(); }

private:
    struct MeshProgram {
        uint32_t Id = 0;
        int32_t ViewProjection = -1, World = -1, NormalMatrix = -1, TilingOffset = -1, Tint = -1, Lit = -1,
                ToLight = -1, Ambient = -1, Texture = -1, AtlasRect = -1, UvClamp = -1, Repeat = -1;
    };
    struct StreamBuffers {
        uint32_t VertexArray = 0, VertexBuffer = 0, IndexBuffer = 0;
        size_t VertexCapacity = 0, IndexCapacity = 0; // bytes
    };

    void DrawMeshes(const RenderQueue& scene);
    void DrawMesh(const MeshDraw& draw);
    void DrawLines(const RenderQueue& scene);
    // A run of the 2D list drawn in one call.
    struct Run {
        uint32_t Handle = 0;
        ClipRect Clip;
        uint32_t FirstIndex = 0, IndexCount = 0;
    };

    void Draw2D(const DrawList& list, int32_t width, int32_t height);
    // Moves the vertices' texture coordinates to where their textures are and joins the runs.
    void ResolveRuns(const DrawList& list);
    TextureView MeshTexture(const Texture* texture);
    // A texture of its own, uploaded when new or changed.
    uint32_t OwnTexture(const Texture& texture);
    void UploadMesh(const Mesh& mesh);

    MeshProgram _mesh;
    uint32_t _lineProgram = 0;
    int32_t _lineViewProjection = -1;
    uint32_t _uiProgram = 0;
    int32_t _uiScreenSize = -1, _uiTexture = -1;
    StreamBuffers _lines;
    StreamBuffers _ui;
    uint32_t _white = 0;
    GlAtlas _atlas;
    std::vector<Vertex2D> _uiVertices; // this frame's 2D vertices, their coordinates in the pages
    std::vector<Run> _uiRuns;
    size_t _drawCalls = 0;
    void* _lastFrameDone = nullptr; // the fence (GLsync) set after the last frame's commands
};

} // namespace Quorvane::Host
