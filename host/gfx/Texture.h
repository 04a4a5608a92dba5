#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "host/gfx/Image.h"

namespace Quorvane::Host {

enum class TextureFilter { Bilinear, Point };
enum class TextureWrap { Clamp, Repeat };

// Where the GPU renderer copied a texture into one of its shared atlas pages (page 0: none). X and
// Y are the lower-left corner of the copy's one-pixel border; Width and Height the size copied.
struct AtlasSlot {
    uint16_t Page = 0;
    uint16_t X = 0, Y = 0;
    uint16_t Width = 0, Height = 0;
    uint64_t Version = 0;
};

// A texture is its CPU image plus, once a GPU renderer has drawn it, a GPU handle. Creating one
// needs no device: the renderer uploads lazily on first use and again after `MarkChanged()`. The
// headless backend simply never uploads, so tests can read every texture's pixels.
//
// Once uploaded, the GPU renderer lets the CPU image go (the driver holds the pixels), unless
// `KeepPixels()` was called: a texture edited after its first draw (the glyph atlas) keeps them.
// Width and height stay known either way.
//
// A texture made from a pixel source (a packaged picture) holds no pixels until something reads
// them, and reads them from the source again whenever they were let go: after a screen built at
// start-up draws it for the first time, and after the GPU copies are lost and uploaded again. It
// is not edited.
class Texture {
public:
    Texture(Image image, TextureFilter filter = TextureFilter::Bilinear, TextureWrap wrap = TextureWrap::Clamp);
    // The source gives the pixels each time they are needed: `width` x `height` RGBA.
    using PixelSource = std::function<Image()>;
    Texture(int32_t width, int32_t height, PixelSource source, TextureFilter filter = TextureFilter::Bilinear,
            TextureWrap wrap = TextureWrap::Clamp);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    static std::shared_ptr<Texture> Create(Image image, TextureFilter filter = TextureFilter::Bilinear,
                                           TextureWrap wrap = TextureWrap::Clamp) {
        return std::make_shared<Texture>(std::move(image), filter, wrap);
    }

    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    bool Empty() const { return _width <= 0 || _height <= 0; }
    // How the pixels are stored (known also once they are let go).
    PixelFormat Format() const { return _image.Format; }
    // Empty once a GPU renderer uploaded a texture that does not keep its pixels, unless a pixel
    // source gives them again.
    const Image& Pixels() const;
    // What the CPU image holds now (without reading a pixel source).
    size_t CpuBytes() const { return _image.Pixels.capacity(); }
    // Edit the pixels in place, then call MarkChanged() so the GPU copy is refreshed: all of it
    // (also after a new size), or only the region given. A texture edited after it was first drawn
    // must call KeepPixels() before that draw.
    Image& MutablePixels() { return _image; }
    void MarkChanged() {
        _width = _image.Width, _height = _image.Height;
        _changed = {0, 0, _width, _height};
        ++_version;
    }
    void MarkChanged(const ImageRegion& region) {
        _changed = _changed.Union(region);
        ++_version;
    }
    void KeepPixels() { _keepPixels = true; }

    TextureFilter Filter() const { return _filter; }
    TextureWrap Wrap() const { return _wrap; }
    uint64_t Version() const { return _version; }

    // For the GPU renderer only. The GPU copy is a cache of the pixels, so the renderer may set it
    // through the const textures that draw lists and materials hold.
    uint32_t GpuHandle() const { return _gpuHandle; }
    uint64_t GpuVersion() const { return _gpuVersion; }
    void SetGpuHandle(uint32_t handle, uint64_t version) const { _gpuHandle = handle, _gpuVersion = version; }
    // A texture lives either in a GPU texture of its own (GpuHandle) or in an atlas page (Slot).
    const AtlasSlot& Slot() const { return _slot; }
    void SetSlot(const AtlasSlot& slot) const { _slot = slot; }
    // The renderer's frame count when the texture was last drawn from a page.
    uint64_t AtlasFrame() const { return _atlasFrame; }
    void SetAtlasFrame(uint64_t frame) const { _atlasFrame = frame; }
    // Whether the pixels can be read for another upload: a pixel source, or pixels still held.
    bool CanUploadAgain() const { return _source != nullptr || !_image.Pixels.empty(); }
    // What changed since the last upload (all of it before the first).
    const ImageRegion& Changed() const { return _changed; }
    bool ChangedWhole() const {
        return _changed.X == 0 && _changed.Y == 0 && _changed.Width == _width && _changed.Height == _height;
    }
    // The renderer calls this after an upload: the pixels go unless the texture keeps them (or
    // every texture does, see KeepAllTexturePixels).
    void ReleasePixelsUnlessKept() const;
    // Drops the GPU copy and the atlas place without freeing them (their context is gone), so the
    // next draw uploads the whole texture again from its pixels.
    void ForgetGpu() const;

private:
    mutable Image _image;
    PixelSource _source;
    int32_t _width, _height;
    mutable ImageRegion _changed;
    bool _keepPixels = false;
    TextureFilter _filter;
    TextureWrap _wrap;
    uint64_t _version = 1;
    mutable uint32_t _gpuHandle = 0;
    mutable uint64_t _gpuVersion = 0;
    mutable AtlasSlot _slot;
    mutable uint64_t _atlasFrame = 0;
};

// Keeps the CPU image of every texture after its upload, where the GL context can be lost and
// the textures then uploaded again (a browser's WebGL); call before the first draw. A texture with
// a pixel source still lets its pixels go: it reads them from the source again.
void KeepAllTexturePixels();
// After a lost context: every live texture forgets its GPU copy (Texture::ForgetGpu).
void ForgetGpuTextures();

// What the live textures hold: their CPU images, and the pixels uploaded to the GPU (what the
// driver keeps for them, at their bytes a pixel) in textures of their own; the atlas pages they share
// are the renderer's to tell. For the memory probes; main thread only.
struct TextureMemory {
    size_t Count = 0;
    size_t CpuBytes = 0;
    size_t GpuBytes = 0;
};
TextureMemory LiveTextureMemory();

// The GPU renderer installs this so that a texture destroyed anywhere frees its GPU copy.
using GpuTextureDeleter = void (*)(uint32_t handle);
void SetGpuTextureDeleter(GpuTextureDeleter deleter);
// And this, so that a texture destroyed anywhere gives up its place in an atlas page.
using AtlasSlotReleaser = void (*)(const AtlasSlot& slot);
void SetAtlasSlotReleaser(AtlasSlotReleaser releaser);

} // namespace Quorvane::Host
