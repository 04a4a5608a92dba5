#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Grid.h"
#include "host/scene/Camera.h"

namespace Quorvane::BattleScene {

// Where the board stands in the scene and how the camera frames it. Board coordinates map to the
// scene as X -> x and Y -> z, with y up; tile centres sit on whole numbers.
namespace BoardGeometry {
inline constexpr float CameraPitch = 64.0f; // degrees
inline constexpr float CameraHeight = 12.0f;
inline constexpr float SinPitch = 0.89879405f;
inline constexpr float HeightOverTanPitch = 5.8527913f; // CameraHeight / tan(CameraPitch)
// The share of the screen height left for the board between the bottom band (0.10, the status
// panel) and the top band (0.07, the turn band).
inline constexpr float BoardScreenShare = 0.83f;
inline constexpr float BandOffset = 0.03f;
// The column letters stand in front of the board; the fit keeps this much room (in rows) for them
// so that they sit above the status panel instead of under its text.
inline constexpr float FrontStrip = 0.6f;

struct CameraFit {
    float OrthographicSize = 0;
    glm::vec3 Position{0.0f};
};

// The orthographic size and the camera position that show a width x height board, with its strip
// of column letters in front, whole between the bands, slightly above the screen centre. None
// when the aspect is not positive.
std::optional<CameraFit> FitCamera(int32_t width, int32_t height, float aspect);

// The tile under a point of the board plane: the nearest tile centre, halves rounding to the even
// neighbour. None outside the board.
std::optional<Core::GridPosition> TileAt(const glm::vec3& boardPoint, int32_t width, int32_t height);

// The tile under a screen point (window pixels, lower-left origin): the camera's ray meets the
// board plane (height 0). None when the ray runs parallel to the plane, meets it behind the
// camera, or meets it outside the board.
std::optional<Core::GridPosition> TryScreenToTile(const Host::Camera& camera, glm::vec2 screenPoint, int32_t width,
                                                  int32_t height);

// The tile's name: a capital letter for the column ("A" for 0; below 0 gives "A", above 25 "Z")
// and the row counted from 1, e.g. (2,0) is "C1".
std::string Kare(int32_t x, int32_t y);
} // namespace BoardGeometry

} // namespace Quorvane::BattleScene
