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
// its commands that then share a page and a clip are drawn in one call, text (a texture of its
// own, one byte a pixel) included. Needs a current GLES 3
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

    // The draw calls of the last frame: one per run of consecutive meshes that share a mesh and
    // a GL texture, one for the lines, one per run of the 2D list that shares a texture and a clip.
    size_t LastFrameDrawCalls() const { return _drawCalls; }
    // What the atlas pages hold on the GPU.
    size_t AtlasBytes() const { return _atlas.Bytes(); }

private:
    struct MeshProgram {
        uint32_t Id = 0;
        int32_t ViewProjection = -1, ToLight = -1, Ambient = -1, Texture = -1;
    };
    // What one mesh draw gives its instance: the vertex shader's per-instance attributes.
    struct MeshInstance {
        float World[16];
        float NormalMatrix[9];
        float Tint[4];
        float TilingOffset[4];
        float AtlasRect[4]; // offset and span of the texture in its page
        float UvClamp[4];   // the texture's edge texels' centres, when it is clamped
        float Flags[2];     // repeats, lit
    };
    // Consecutive draws of one mesh with one GL texture, drawn in one instanced call.
    struct MeshBatch {
        const Mesh* Geometry = nullptr;
        uint32_t Handle = 0;
        uint32_t FirstInstance = 0, Count = 0;
    };
    struct StreamBuffers {
        uint32_t VertexArray = 0, VertexBuffer = 0, IndexBuffer = 0;
        size_t VertexCapacity = 0, IndexCapacity = 0; // bytes
    };

    void DrawMeshes(const RenderQueue& scene);
    void PlaceMeshTexture(const Texture* texture);
    void AddBatches(const std::vector<MeshDraw>& draws);
    static MeshInstance InstanceOf(const MeshDraw& draw, const TextureView& view);
    void DrawBatch(const MeshBatch& batch);
    void DrawLines(const RenderQueue& scene);
    // A run of the 2D list drawn in one call.
    struct Run {
        uint32_t Handle = 0;
        uint32_t Coverage = 0; // the one-channel texture of its text, if it has any
        ClipRect Clip;
        uint32_t FirstIndex = 0, IndexCount = 0;
    };

    void Draw2D(const DrawList& list, int32_t width, int32_t height);
    // Moves the vertices' texture coordinates to where their textures are and joins the runs.
    void ResolveRuns(const DrawList& list);
    // A texture of its own, uploaded when new or changed.
    uint32_t OwnTexture(const Texture& texture);
    void UploadMesh(const Mesh& mesh);

    MeshProgram _mesh;
    uint32_t _lineProgram = 0;
    int32_t _lineViewProjection = -1;
    uint32_t _uiProgram = 0;
    int32_t _uiScreenSize = -1, _uiTexture = -1, _uiCoverage = -1;
    StreamBuffers _lines;
    StreamBuffers _ui;
    StreamBuffers _meshInstances; // only its vertex buffer: the frame's instances
    std::vector<MeshInstance> _meshInstanceData;
    std::vector<MeshBatch> _meshBatches;
    GlAtlas _atlas;
    std::vector<Vertex2D> _uiVertices; // this frame's 2D vertices, their coordinates in the pages
    std::vector<Run> _uiRuns;
    size_t _drawCalls = 0;
    void* _lastFrameDone = nullptr; // the fence (GLsync) set after the last frame's commands
};

} // namespace Quorvane::Host
