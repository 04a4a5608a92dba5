/*
 * Converts between world space and window pixels for an orthographic view, and intersects rays
 * with planes. The matrices serve drawing, while ScreenToWorldRay and WorldToScreenPoint do the
 * same mapping directly from the camera's axes, so a change to the half sizes or axes must reach
 * both. The screen size has to be current before any of them is used.
 */
#include "host/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace Quorvane::Host {

// The normal may have any length except zero, which cannot be normalised.
Plane Plane::Through(const glm::vec3& normal, const glm::vec3& point) {
    const glm::vec3 n = glm::normalize(normal);
    return {n, glm::dot(n, point)};
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
    const float along = glm::dot(Normal, ray.Direction);
    if (std::fabs(along) < 1e-6f) {
        return std::nullopt;
    }
    // For the plane y = 0, an origin at height 10 and a direction with y = -0.8 give (0 - 10) /
    // -0.8 = 12.5.
    const float distance = (Offset - glm::dot(Normal, ray.Origin)) / along;
    if (distance < 0.0f) {
        return std::nullopt;
    }
    return distance;
}

void Camera::SetPitch(float degrees) { _rotation = glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

float Camera::Aspect() const {
    return _screenHeight > 0 && _screenWidth > 0 ? float(_screenWidth) / float(_screenHeight) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    // GL's eye space looks along -z; ours along +z with x to the right, hence the flip of z.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), _position) * glm::mat4_cast(_rotation);
    // The flip stands on the left and so acts last: a point 10 units ahead of the camera ends at z
    // = -10.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float halfHeight = _orthographicSize;
    const float halfWidth = halfHeight * Aspect();
    return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, _near, _far);
}

Ray Camera::ScreenToWorldRay(const glm::vec2& screenPoint) const {
    const float halfHeight = _orthographicSize;
    const float halfWidth = halfHeight * Aspect();
    const float width = float(std::max(_screenWidth, 1));
    const float height = float(std::max(_screenHeight, 1));
    const float ndcX = 2.0f * screenPoint.x / width - 1.0f;
    const float ndcY = 2.0f * screenPoint.y / height - 1.0f;
    const glm::vec3 forward = Forward();
    // All rays are parallel; the pixel only shifts the origin. That origin lies on the near plane,
    // so a point at distance t along the ray has depth t + near in WorldToScreenPoint.
    return {_position + Right() * (ndcX * halfWidth) + Up() * (ndcY * halfHeight) + forward * _near, forward};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const float halfHeight = _orthographicSize;
    const float halfWidth = halfHeight * Aspect();
    const glm::vec3 offset = world - _position;
    const float ndcX = halfWidth > 0 ? glm::dot(offset, Right()) / halfWidth : 0.0f;
    const float ndcY = halfHeight > 0 ? glm::dot(offset, Up()) / halfHeight : 0.0f;
    return {(ndcX + 1.0f) * 0.5f * float(_screenWidth), (ndcY + 1.0f) * 0.5f * float(_screenHeight),
            glm::dot(offset, Forward())};
}

} // namespace Quorvane::Host
