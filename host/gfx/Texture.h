#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/gfx/Image.h"

namespace Quorvane::Host {

enum class TextureFilter { Bilinear, Point };
enum class TextureWrap { Clamp, Repeat };

// A texture is its CPU image plus, once a GPU renderer has drawn it, a GPU handle. Creating one
// needs no device: the renderer uploads lazily on first use and again after `MarkChanged()`. The
// headless backend simply never uploads, so tests can read every texture's pixels.
class Texture {
public:
    Texture(Image image, TextureFilter filter = TextureFilter::Bilinear, TextureWrap wrap = TextureWrap::Clamp);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    static std::shared_ptr<Texture> Create(Image image, TextureFilter filter = TextureFilter::Bilinear,
                                           TextureWrap wrap = TextureWrap::Clamp) {
        return std::make_shared<Texture>(std::move(image), filter, wrap);
    }

    int32_t Width() const { return _image.Width; }
    int32_t Height() const { return _image.Height; }
    const Image& Pixels() const { return _image; }
    // Edit the pixels in place, then call MarkChanged() so the GPU copy is refreshed.
    Image& MutablePixels() { return _image; }
    void MarkChanged() { ++_version; }

    TextureFilter Filter() const { return _filter; }
    TextureWrap Wrap() const { return _wrap; }
    uint64_t Version() const { return _version; }

    // For the GPU renderer only. The GPU copy is a cache of the pixels, so the renderer may set it
    // through the const textures that draw lists and materials hold.
    uint32_t GpuHandle() const { return _gpuHandle; }
    uint64_t GpuVersion() const { return _gpuVersion; }
    void SetGpuHandle(uint32_t handle, uint64_t version) const { _gpuHandle = handle, _gpuVersion = version; }

private:
    Image _image;
    TextureFilter _filter;
    TextureWrap _wrap;
    uint64_t _version = 1;
    mutable uint32_t _gpuHandle = 0;
    mutable uint64_t _gpuVersion = 0;
};

// What the live textures hold: their CPU images, and the pixels uploaded to the GPU (what the
// driver keeps for them, at 4 bytes a pixel). For the memory probes; main thread only.
struct TextureMemory {
    size_t Count = 0;
    size_t CpuBytes = 0;
    size_t GpuBytes = 0;
};
TextureMemory LiveTextureMemory();

// The GPU renderer installs this so that a texture destroyed anywhere frees its GPU copy.
using GpuTextureDeleter = void (*)(uint32_t handle);
void SetGpuTextureDeleter(GpuTextureDeleter deleter);

} // namespace Quorvane::Host
