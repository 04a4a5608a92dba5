/*
 * Keeps a registry of live textures and manages when their CPU pixels and GPU copies come and go.
 * Constructors and the destructor maintain the registry, which the context-loss and memory
 * functions walk. GPU resources are freed through callbacks installed by the renderer, so nothing
 * here calls the graphics API.
 */
#include "host/gfx/Texture.h"

#include <unordered_set>

namespace Quorvane::Host {

namespace {
GpuTextureDeleter g_deleter = nullptr;
AtlasSlotReleaser g_releaser = nullptr;
bool g_keepAllPixels = false;

// Created on first use, so a texture built during static initialisation finds it ready. It holds
// plain pointers and owns nothing.
std::unordered_set<const Texture*>& LiveTextures() {
    static std::unordered_set<const Texture*> live;
    return live;
}
} // namespace

void SetGpuTextureDeleter(GpuTextureDeleter deleter) { g_deleter = deleter; }
void SetAtlasSlotReleaser(AtlasSlotReleaser releaser) { g_releaser = releaser; }

Texture::Texture(Image image, TextureFilter filter, TextureWrap wrap)
    : _image(std::move(image)), _width(_image.Width), _height(_image.Height), _changed{0, 0, _width, _height},
      _filter(filter), _wrap(wrap) {
    LiveTextures().insert(this);
}

Texture::Texture(int32_t width, int32_t height, PixelSource source, TextureFilter filter, TextureWrap wrap)
    : _source(std::move(source)), _width(width), _height(height), _changed{0, 0, width, height}, _filter(filter),
      _wrap(wrap) {
    LiveTextures().insert(this);
}

const Image& Texture::Pixels() const {
    // Pixels from a source stay in `_image` until released, so repeated reads call the source
    // once.
    if (_source && _image.Pixels.empty()) {
        _image = _source();
    }
    return _image;
}

Texture::~Texture() {
    LiveTextures().erase(this);
    // Handle 0 and page 0 mean no GPU copy, and without an installed callback nothing is freed.
    if (_gpuHandle != 0 && g_deleter != nullptr) {
        g_deleter(_gpuHandle);
    }
    if (_slot.Page != 0 && g_releaser != nullptr) {
        g_releaser(_slot);
    }
}

void Texture::ReleasePixelsUnlessKept() const {
    _changed = {};
    // A pixel source gives them again after a lost context: only pixels from nowhere else are kept.
    if (!_keepPixels && (!g_keepAllPixels || _source != nullptr)) {
        // Format() reads the image, so the format must outlive the pixels.
        const PixelFormat format = _image.Format;
        _image = Image();
        _image.Format = format;
    }
}

void Texture::ForgetGpu() const {
    _gpuHandle = 0;
    _gpuVersion = 0;
    _slot = {};
    // Marks the whole area, since a partial region would leave the rest of a new copy unfilled.
    _changed = {0, 0, _width, _height};
}

void KeepAllTexturePixels() { g_keepAllPixels = true; }

void ForgetGpuTextures() {
    for (const Texture* texture : LiveTextures()) {
        texture->ForgetGpu();
    }
}

TextureMemory LiveTextureMemory() {
    TextureMemory memory;
    for (const Texture* texture : LiveTextures()) {
        ++memory.Count;
        memory.CpuBytes += texture->CpuBytes();
        if (texture->GpuHandle() != 0) {
            memory.GpuBytes +=
                size_t(texture->Width()) * size_t(texture->Height()) * Image::BytesPerPixel(texture->Format());
        }
    }
    return memory;
}

} // namespace Quorvane::Host
