#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/assets/AssetStore.h"
#include "host/gfx/Image.h"
#include "host/gfx/Texture.h"

namespace Quorvane::Host {

// Pictures larger than this on either side are refused: a packaged picture never is, and a
// damaged or hostile file must not make the game allocate gigabytes.
inline constexpr int32_t MaxPictureSide = 8192;

// Decodes PNG (or another format stb_image reads) bytes into RGBA, row 0 at the bottom. None for
// bytes that are not a picture or one that is too large.
std::optional<Image> DecodePicture(const std::vector<uint8_t>& bytes);

// Encodes an image as PNG bytes (rows written top first, as PNG stores them).
std::vector<uint8_t> EncodePng(const Image& image);

// Writes an image as a PNG file; false when the image is empty or the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image);

// Reads the optional packaged picture `relativePath` + ".png". None when it is missing (normal,
// and remembered by the store) or not a readable picture.
std::optional<Image> LoadPicture(AssetStore& assets, std::string_view relativePath);

// The packaged pictures as textures, one per path and wrap however many screens and scenes draw
// it, so the interface's portraits and the battle's are the same pixels in one atlas place. A
// texture made here reads only the picture's size at once; its pixels are decoded from the asset
// store when first drawn, let go once uploaded, and decoded again from the store if the GPU copy
// has to be made again. The store must outlive the textures.
class PictureTextures {
public:
    explicit PictureTextures(AssetStore& assets) : _assets(assets) {}

    // The picture `relativePath` + ".png", or null when it is missing or not a readable picture.
    std::shared_ptr<Texture> Get(const std::string& relativePath, TextureWrap wrap = TextureWrap::Clamp);

private:
    AssetStore& _assets;
    std::map<std::pair<std::string, TextureWrap>, std::weak_ptr<Texture>> _textures;
};

} // namespace Quorvane::Host
