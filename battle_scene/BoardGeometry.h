#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Grid.h"
#include "host/overlay/Overlay.h"
#include "host/scene/Camera.h"

namespace Quorvane::BattleScene {

// Where the board stands in the scene and how the camera frames it. Board coordinates map to the
// scene as X -> x and Y -> z, with y up; tile centres sit on whole numbers.
namespace BoardGeometry {
inline constexpr float CameraPitch = 64.0f; // degrees
inline constexpr float CameraHeight = 12.0f;
inline constexpr float SinPitch = 0.89879405f;
inline constexpr float HeightOverTanPitch = 5.8527913f; // CameraHeight / tan(CameraPitch)
// The depth range the camera keeps: the board lies about 13 units in front of it, its ground
// within a few more. A tight range keeps a 16-bit depth buffer fine enough for the figures' layers,
// which stand a few thousandths of a unit apart.
inline constexpr float CameraNear = 1.0f;
inline constexpr float CameraFar = 100.0f;
// The column letters stand in front of the board; the fit keeps this much room (in rows) for them
// so that they sit above the status panel instead of under its text.
inline constexpr float FrontStrip = 0.6f;
// The figures of the far row and their name and health labels stand above the board; the fit
// keeps this much room (in rows) behind it, so they stay clear of the turn band.
inline constexpr float BackStrip = 1.2f;
// The row numbers stand left of the board; the fit keeps this much room (in columns) on both
// sides, so the board stays centred.
inline constexpr float SideStrip = 1.0f;

// The shares of the screen that the board keeps clear of: the turn band at the top, the status
// panel at the bottom (and in a portrait window the panels stacked above and below the board),
// and each side (the side panels of a wide window).
struct BoardFrame {
    float Top = 0.07f;
    float Bottom = 0.10f;
    float Side = 0.0f;
};

struct CameraFit {
    float OrthographicSize = 0;
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The orthographic size, position and rotation of a camera that shows a width x height board,
// with its strips of letters, numbers and figures, whole inside the part of the screen that
// `frame` leaves free, centred in it. A turned board is seen from its far end (the second player
// of a match sees their own side at the bottom): the camera stands half way round the board's
// middle. None when the aspect is not positive or the frame leaves nothing free.
std::optional<CameraFit> FitCamera(int32_t width, int32_t height, float aspect, const BoardFrame& frame = {},
                                   bool turned = false);

// Where a board point stands for a viewer who sees the board turned: the point half way round the
// board's middle. The identity for an unturned board.
glm::vec3 Turn(const glm::vec3& point, int32_t width, int32_t height, bool turned);

// A figure stands on its tile: a panel whose foot lies on the tile's centre and which leans back
// by FigureLean degrees, so that it faces the camera nearly square while a raised block on the
// tile behind never hides it (the block's front face stands 0.53 behind the foot, and the panel
// reaches only 0.51 back). It shows FigureSize board units wide and high on screen, less than the
// 0.9 units between two rows, so figures of neighbouring tiles never overlap.
inline constexpr float FigureLean = 32.0f;
inline constexpr float FigureSize = 0.82f;
// The panel's height in the scene that shows FigureSize high on screen: it is seen at
// CameraPitch - FigureLean from square.
inline constexpr float FigurePanelHeight = FigureSize / 0.84804810f; // cos(64 - 32)
// From the foot to the top of the panel, in the figure's own (unturned) frame.
glm::vec3 FigureUp();

// The overlay rectangle (overlay units, top-left origin) of a unit's health tag, its name line
// (the active unit's) and its figure, for a figure whose foot stands at `foot`. The tag sits on
// the figure's top edge, the name just above it; the overlay draws them over everything on the
// board.
struct FigureMarks {
    Host::OverlayRect Figure, Tag, Name;
};
inline constexpr float TagHeight = 22;
inline constexpr float TagMaxWidth = 58;
inline constexpr float NameHeight = 18;
inline constexpr float MarkGap = 2;
FigureMarks MarksAt(const Host::Camera& camera, const glm::vec3& foot, float overlayScale, float nameWidth);

// The tile under a point of the board plane: the nearest tile centre, halves rounding to the even
// neighbour. None outside the board.
std::optional<Core::GridPosition> TileAt(const glm::vec3& boardPoint, int32_t width, int32_t height);

// The tile under a screen point (window pixels, lower-left origin): the camera's ray meets the
// board plane (height 0). None when the ray runs parallel to the plane, meets it behind the
// camera, or meets it outside the board.
std::optional<Core::GridPosition> TryScreenToTile(const Host::Camera& camera, glm::vec2 screenPoint, int32_t width,
                                                  int32_t height);

// The tiles a unit walks over from `from` to `to`, both included, each next to the one before:
// a shortest way over the open tiles of `field` (`occupied` holds a non-zero byte per tile a unit
// stands on). Just the two ends when no way is open.
std::vector<Core::GridPosition> WalkedPath(const Core::Battlefield& field, const uint8_t* occupied,
                                           Core::GridPosition from, Core::GridPosition to);

// The tile's name: a capital letter for the column ("A" for 0; below 0 gives "A", above 25 "Z")
// and the row counted from 1, e.g. (2,0) is "C1".
std::string Kare(int32_t x, int32_t y);
} // namespace BoardGeometry

} // namespace Quorvane::BattleScene
