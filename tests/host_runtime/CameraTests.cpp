#include "host/scene/Camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

using namespace Quorvane::Host;

namespace {

// The battle board's camera: pitched 64 degrees, 12 above the ground, aimed at `target`.
Camera BoardCamera(int32_t width, int32_t height, float pitch = 64.0f, glm::vec3 target = {3.5f, 0.0f, 3.5f}) {
    Camera camera;
    camera.SetPitch(pitch);
    camera.SetOrthographicSize(4.0f);
    camera.SetScreenSize(width, height);
    camera.SetPosition(target - camera.Forward() * (12.0f / std::sin(glm::radians(pitch))));
    return camera;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const Plane Ground = Plane::Through({0, 1, 0}, {0, 0, 0});

} // namespace

TEST(Camera, WorldToScreenAndBackIsTheSamePoint) {
    const glm::vec3 points[] = {{0, 0, 0}, {3.5f, 0, 3.5f}, {7, 0.55f, 7}, {-2, 1, 9}, {1.25f, -0.08f, 0.5f}};
    const float pitches[] = {30.0f, 64.0f, 90.0f};
    for (const float pitch : pitches) {
        for (const glm::vec3& point : points) {
            const Camera camera = BoardCamera(1920, 1080, pitch);
            const glm::vec3 screen = camera.WorldToScreenPoint(point);
            const Ray ray = camera.ScreenToWorldRay({screen.x, screen.y});
            ExpectNear(ray.At(screen.z - camera.NearClip()), point);
        }
    }
}

TEST(Camera, ScreenCentreLooksAtTheTargetAndEdgesSpanTheView) {
    const Camera camera = BoardCamera(1600, 900);
    const Ray centre = camera.ScreenToWorldRay({800, 450});
    const auto hit = Ground.Raycast(centre);
    ASSERT_TRUE(hit.has_value());
    ExpectNear(centre.At(*hit), {3.5f, 0, 3.5f});

    // The right edge of the screen lies half a view width (size x aspect) right of the centre.
    const glm::vec3 rightEdge = camera.WorldToScreenPoint({3.5f + 4.0f * 1600.0f / 900.0f, 0, 3.5f});
    EXPECT_NEAR(rightEdge.x, 1600.0f, 0.05f);
    EXPECT_NEAR(rightEdge.y, 450.0f, 0.05f);
    // Farther tiles (larger z) are drawn higher up.
    EXPECT_GT(camera.WorldToScreenPoint({3.5f, 0, 5}).y, camera.WorldToScreenPoint({3.5f, 0, 2}).y);
}

TEST(Camera, RayParallelToTheGroundMeetsNothing) {
    const Camera level = BoardCamera(1280, 720, 0.0f, {0, 2, 0});
    EXPECT_FALSE(Ground.Raycast(level.ScreenToWorldRay({640, 360})).has_value());
    EXPECT_FALSE(Ground.Raycast(level.ScreenToWorldRay({0, 0})).has_value());
}

TEST(Camera, PointsAndPlanesBehindTheCamera) {
    const Camera camera = BoardCamera(1280, 720);
    // A point behind the camera still has a screen position, with a negative depth.
    const glm::vec3 behind = camera.Position() - camera.Forward() * 3.0f;
    EXPECT_NEAR(camera.WorldToScreenPoint(behind).z, -3.0f, 1e-4f);
    // A plane above the camera is behind every (downward) ray.
    const Plane ceiling = Plane::Through({0, 1, 0}, {0, 20, 0});
    EXPECT_FALSE(ceiling.Raycast(camera.ScreenToWorldRay({640, 360})).has_value());
    // Whichever way its normal points.
    const Plane ceilingDown = Plane::Through({0, -1, 0}, {0, 20, 0});
    EXPECT_FALSE(ceilingDown.Raycast(camera.ScreenToWorldRay({640, 360})).has_value());
    EXPECT_TRUE(Ground.Raycast(camera.ScreenToWorldRay({640, 360})).has_value());
}

TEST(Camera, AScreenWithoutSizeKeepsTheMathsFinite) {
    Camera camera = BoardCamera(0, 0);
    EXPECT_EQ(camera.Aspect(), 1.0f);
    const Ray ray = camera.ScreenToWorldRay({0, 0});
    EXPECT_TRUE(std::isfinite(ray.Origin.x) && std::isfinite(ray.Origin.y) && std::isfinite(ray.Origin.z));
    const glm::vec3 screen = camera.WorldToScreenPoint({1, 2, 3});
    EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y) && std::isfinite(screen.z));
}
