#include "host/gfx/Texture.h"

namespace Quorvane::Host {

namespace {
GpuTextureDeleter g_deleter = nullptr;
}

void SetGpuTextureDeleter(GpuTextureDeleter deleter) { g_deleter = deleter; }

Texture::~Texture() {
    if (_gpuHandle != 0 && g_deleter != nullptr) {
        g_deleter(_gpuHandle);
    }
}

} // namespace Quorvane::Host
