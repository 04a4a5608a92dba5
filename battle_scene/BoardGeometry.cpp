/*
 * Frames the board with a camera, turns screen points into tiles, places a figure's overlay marks
 * and builds the tile path between two positions. The functions keep no state; they agree through
 * the header's constants and the rule that tile centres lie on whole numbers, so column 0 spans
 * -0.5 to 0.5. FitCamera applies Turn itself, while TryScreenToTile passes the camera's ray on to
 * TileAt and needs no turned flag, because the camera already carries the turn.
 */
#include "battle_scene/BoardGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/TileScratch.h"

#include <glm/gtc/constants.hpp>

namespace Quorvane::BattleScene::BoardGeometry {

std::optional<CameraFit> FitCamera(int32_t width, int32_t height, float aspect, const BoardFrame& frame, bool turned) {
    const float heightShare = 1 - frame.Top - frame.Bottom;
    const float widthShare = 1 - 2 * frame.Side;
    // The negated tests also reject NaN, which a plain <= 0 check would let through to the
    // divisions below.
    if (!(aspect > 0.0f) || !(heightShare > 0.0f) || !(widthShare > 0.0f)) {
        return std::nullopt;
    }
    const float byHeight = (float(height) + FrontStrip + BackStrip) * SinPitch * 0.5f / heightShare;
    const float byWidth = (float(width) + 2 * SideStrip) * 0.5f / (aspect * widthShare);
    CameraFit fit;
    // The tighter direction decides. An 8 x 8 board at 16:9 with the default frame needs about
    // 5.31 by height and 2.81 by width, so height rules; at aspect 0.5 the width needs 10.
    fit.OrthographicSize = std::max(byHeight, byWidth);
    // The free part's middle lies (Bottom - Top) / 2 of the screen height above the screen's
    // middle, and the screen is two orthographic sizes high.
    const float raise = (frame.Bottom - frame.Top) * fit.OrthographicSize;
    // Ground depth looks shortened by SinPitch on screen, so dividing by it turns the raise into a
    // distance along z. HeightOverTanPitch then steps back so that the central ray meets the
    // ground there.
    fit.Position = {(float(width) - 1) / 2, CameraHeight,
                    (float(height) - 1 - FrontStrip + BackStrip) / 2 - raise / SinPitch - HeightOverTanPitch};
    fit.Rotation = glm::angleAxis(glm::radians(CameraPitch), glm::vec3(1, 0, 0));
    if (turned) {
        fit.Position = Turn(fit.Position, width, height, true);
        // Pitch first, then the half turn about the vertical; the other order would tilt the
        // camera upward.
        fit.Rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) * fit.Rotation;
    }
    return fit;
}

glm::vec3 Turn(const glm::vec3& point, int32_t width, int32_t height, bool turned) {
    // On an 8 x 8 board (0, 0) goes to (7, 7). Turning twice gives the point back.
    return turned ? glm::vec3(float(width - 1) - point.x, point.y, float(height - 1) - point.z) : point;
}

glm::vec3 FigureUp() {
    const float lean = glm::radians(FigureLean);
    return glm::vec3(0.0f, std::cos(lean), std::sin(lean)) * FigurePanelHeight;
}

FigureMarks MarksAt(const Host::Camera& camera, const glm::vec3& foot, float overlayScale, float nameWidth) {
    // The camera looks along the turned board's axes too, so the figure's top is found from the
    // camera's own up direction on screen.
    const glm::vec3 base = camera.WorldToScreenPoint(foot);
    const float screenHeight = float(camera.ScreenHeight());
    // Overlay units per board unit: 1080 pixels, orthographic size 5.4 and scale 1 give 100, so
    // the figure is 82 wide and the tag is capped at 58.
    const float unit = float(camera.ScreenHeight()) / (2 * camera.OrthographicSize()) / overlayScale;
    const glm::vec2 at{base.x / overlayScale, (screenHeight - base.y) / overlayScale};
    const float size = FigureSize * unit;
    FigureMarks marks;
    marks.Figure = {at.x - size / 2, at.y - size, size, size};
    const float tagWidth = std::min(TagMaxWidth, 0.9f * unit);
    const float tagTop = at.y - size - TagHeight / 2;
    marks.Tag = {at.x - tagWidth / 2, tagTop, tagWidth, TagHeight};
    marks.Name = {at.x - nameWidth / 2, tagTop - MarkGap - NameHeight, nameWidth, NameHeight};
    return marks;
}

std::optional<Core::GridPosition> TileAt(const glm::vec3& boardPoint, int32_t width, int32_t height) {
    // nearbyint follows the default rounding mode, which rounds halves to even.
    const float x = std::nearbyint(boardPoint.x);
    const float y = std::nearbyint(boardPoint.z);
    // Checked before the cast, since converting NaN or an out-of-range float to int32_t is
    // undefined. With width 8, 7.5 rounds to 8 and is outside, while -0.5 rounds to -0 and counts
    // as column 0.
    if (!(x >= 0 && x <= float(width - 1) && y >= 0 && y <= float(height - 1))) {
        return std::nullopt;
    }
    return Core::GridPosition(int32_t(x), int32_t(y));
}

std::optional<Core::GridPosition> TryScreenToTile(const Host::Camera& camera, glm::vec2 screenPoint, int32_t width,
                                                  int32_t height) {
    const Host::Ray ray = camera.ScreenToWorldRay(screenPoint);
    const std::optional<float> distance = Host::Plane{}.Raycast(ray);
    if (!distance) {
        return std::nullopt;
    }
    return TileAt(ray.At(*distance), width, height);
}

std::vector<Core::GridPosition> WalkedPath(const Core::Battlefield& field, const uint8_t* occupied,
                                           Core::GridPosition from, Core::GridPosition to) {
    std::vector<Core::GridPosition> path{from};
    if (field.IsInside(from) && field.IsInside(to)) {
        // Distances counted from the end, so each step from the start goes one nearer.
        Core::TileScratch<int32_t> distances(field.TileCount());
        field.FillPathDistances(to, occupied, distances.Data());
        Core::GridPosition at = from;
        for (int32_t left = distances[field.IndexOf(from)]; left > 0; --left) {
            for (const Core::GridPosition& offset : Core::Battlefield::Directions) {
                const Core::GridPosition next = at.Offset(offset.X, offset.Y);
                // When several neighbours are one step nearer, the first in Directions order is
                // taken.
                if (field.IsInside(next) && distances[field.IndexOf(next)] == left - 1) {
                    at = next;
                    break;
                }
            }
            path.push_back(at);
        }
    }
    // Also covers an end outside the field, where the block above was skipped.
    if (path.back() != to) {
        path.assign({from, to});
    }
    return path;
}

std::string Kare(int32_t x, int32_t y) {
    const char column = char('A' + std::clamp(x, 0, 25));
    // Only the column is clamped, so (30, 4) gives "Z5", the same as (25, 4).
    return std::string(1, column).append(std::to_string(y + 1));
}

} // namespace Quorvane::BattleScene::BoardGeometry
