/*
 * Places an orthographic camera so that a board fits the screen's free part, and maps points back
 * to tiles. Screen points become rays, the rays' hits on the board plane become board points, and
 * TileAt rounds those and checks the bounds. No state is kept between calls.
 */
#include "battle_scene/BoardGeometry.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::BattleScene::BoardGeometry {

std::optional<CameraFit> FitCamera(int32_t width, int32_t height, float aspect, const BoardFrame& frame) {
    const float heightShare = 1 - frame.Top - frame.Bottom;
    const float widthShare = 1 - 2 * frame.Side;
    // The negated comparisons refuse NaN too.
    if (!(aspect > 0.0f) || !(heightShare > 0.0f) || !(widthShare > 0.0f)) {
        return std::nullopt;
    }
    const float byHeight = (float(height) + FrontStrip + BackStrip) * SinPitch * 0.5f / heightShare;
    const float byWidth = (float(width) + 2 * SideStrip) * 0.5f / (aspect * widthShare);
    CameraFit fit;
    // The larger size meets both limits: 8x8 at 16:9 with the default frame needs 5.31 by height
    // and 2.81 by width.
    fit.OrthographicSize = std::max(byHeight, byWidth);
    // The free part's middle lies (Bottom - Top) / 2 of the screen height above the screen's
    // middle, and the screen is two orthographic sizes high.
    const float raise = (frame.Bottom - frame.Top) * fit.OrthographicSize;
    // Ground depth appears shortened by SinPitch, so the raise is divided by it;
    // HeightOverTanPitch steps back until the middle ray meets that point.
    fit.Position = {(float(width) - 1) / 2, CameraHeight,
                    (float(height) - 1 - FrontStrip + BackStrip) / 2 - raise / SinPitch - HeightOverTanPitch};
    return fit;
}

std::optional<Core::GridPosition> TileAt(const glm::vec3& boardPoint, int32_t width, int32_t height) {
    // nearbyint follows the default rounding mode, which rounds halves to even.
    const float x = std::nearbyint(boardPoint.x);
    const float y = std::nearbyint(boardPoint.z);
    // Checked before the casts, which NaN or huge values would make undefined. For width 8, -0.5
    // gives column 0, but 7.5 rounds to 8 and fails.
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

std::string Kare(int32_t x, int32_t y) {
    const char column = char('A' + std::clamp(x, 0, 25));
    return std::string(1, column).append(std::to_string(y + 1));
}

} // namespace Quorvane::BattleScene::BoardGeometry
