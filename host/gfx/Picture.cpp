/*
 * Turns picture bytes into RGBA images and images into PNG bytes, flipping the rows both ways.
 * Decoding checks the size in the header before it decodes pixels, and loading a picture is a read
 * from the asset store followed by that decoding. The texture cache needs only the header at first
 * and gives a new texture a function that loads the pixels later. Failures come back as an empty
 * optional, an empty byte list, false or null.
 */
#include "host/gfx/Picture.h"

#include <climits>
#include <cstring>
#include <fstream>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace Quorvane::Host {

namespace {

// stb works top row first; our images keep row 0 at the bottom.
void FlipRows(const uint8_t* source, uint8_t* target, int32_t width, int32_t height) {
    // With a height of 3, source row 0 lands in target row 2 and row 1 stays in place. Flipping
    // twice restores the order, so decoding and encoding share this; the buffers must not overlap.
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(target + size_t(height - 1 - y) * rowBytes, source + size_t(y) * rowBytes, rowBytes);
    }
}

// The stb writer hands over encoded bytes through this callback; `context` is the vector that
// EncodePng passed in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The size of a picture from its header alone; none when it is not one or is too large.
std::optional<std::pair<int32_t, int32_t>> PictureSize(const std::vector<uint8_t>& bytes) {
    // stb takes the length as an int, so a longer buffer would not survive the casts.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels) == 0 || width <= 0 ||
        height <= 0 || width > MaxPictureSide || height > MaxPictureSide) {
        return std::nullopt;
    }
    return std::pair{int32_t(width), int32_t(height)};
}

} // namespace

std::optional<Image> DecodePicture(const std::vector<uint8_t>& bytes) {
    if (!PictureSize(bytes)) {
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 forces four channels whatever the file holds, as FlipRows assumes; `channels`
    // receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    Image image(width, height);
    FlipRows(pixels, image.Pixels.data(), width, height);
    stbi_image_free(pixels);
    return image;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> png;
    // Rows are copied at four bytes a pixel, so a buffer of any other size gives an empty result.
    if (image.Empty() || image.Pixels.size() != size_t(image.Width) * size_t(image.Height) * 4) {
        return png;
    }
    std::vector<uint8_t> topFirst(image.Pixels.size());
    FlipRows(image.Pixels.data(), topFirst.data(), image.Width, image.Height);
    if (stbi_write_png_to_func(AppendBytes, &png, image.Width, image.Height, 4, topFirst.data(), image.Width * 4) ==
        0) {
        // Drops whatever was appended before the failure, so that empty means failed to callers.
        png.clear();
    }
    return png;
}

bool WritePng(const std::filesystem::path& path, const Image& image) {
    const std::vector<uint8_t> png = EncodePng(image);
    if (png.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // A failed open or write leaves the stream in a failed state, and flushing brings out errors
    // still hidden by buffering.
    return bool(file.flush());
}

std::optional<Image> LoadPicture(AssetStore& assets, std::string_view relativePath) {
    const auto bytes = assets.Read(relativePath, {".png"});
    if (!bytes) {
        return std::nullopt;
    }
    return DecodePicture(*bytes);
}

std::shared_ptr<Texture> PictureTextures::Get(const std::string& relativePath, TextureWrap wrap) {
    // A new key gets an expired entry here, filled below on success. The weak pointer lets a
    // texture die with its last user; the next request then makes another.
    auto& cached = _textures[{relativePath, wrap}];
    if (std::shared_ptr<Texture> texture = cached.lock()) {
        return texture;
    }
    const auto bytes = _assets.Read(relativePath, {".png"});
    const auto size = bytes ? PictureSize(*bytes) : std::nullopt;
    if (!size) {
        return nullptr;
    }
    const int32_t width = size->first, height = size->second;
    // Read again at each upload; a file that has gone or changed size since gives a clear picture
    // of the size the screens laid out.
    auto source = [&assets = _assets, relativePath, width, height]() {
        std::optional<Image> image = LoadPicture(assets, relativePath);
        if (!image || image->Width != width || image->Height != height) {
            return Image(width, height);
        }
        return std::move(*image);
    };
    auto texture = std::make_shared<Texture>(width, height, std::move(source), TextureFilter::Bilinear, wrap);
    cached = texture;
    return texture;
}

} // namespace Quorvane::Host
