#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "host/assets/AssetStore.h"
#include "host/gfx/Image.h"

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

} // namespace Quorvane::Host
