#pragma once

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/gfx/Color.h"

namespace Quorvane::Host {

// A half-line from Origin along Direction (unit length).
struct Ray {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    glm::vec3 At(float distance) const { return Origin + Direction * distance; }
};

// The plane of points p with dot(Normal, p) = Offset.
struct Plane {
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    float Offset = 0.0f;

    static Plane Through(const glm::vec3& normal, const glm::vec3& point);
    // The distance along the ray to the plane; none when the ray runs parallel to the plane or
    // meets it behind its origin.
    std::optional<float> Raycast(const Ray& ray) const;
};

// The scene's orthographic camera. World axes: x right, y up, z away from the viewer; the camera
// looks along its local +z with +x to its right, so a pitch of 64 degrees (a rotation about x)
// looks down at a board spread over the xz plane. Screen points are in window pixels with the
// origin at the lower-left corner; the host sets the screen size every frame.
class Camera {
public:
    const glm::vec3& Position() const { return _position; }
    void SetPosition(const glm::vec3& position) { _position = position; }
    const glm::quat& Rotation() const { return _rotation; }
    void SetRotation(const glm::quat& rotation) { _rotation = glm::normalize(rotation); }
    // Rotation about the x axis only, in degrees; positive looks down.
    void SetPitch(float degrees);

    // Half the height of the view in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float NearClip() const { return _near; }
    float FarClip() const { return _far; }
    void SetClipPlanes(float nearClip, float farClip) { _near = nearClip, _far = farClip; }
    const Color& ClearColor() const { return _clearColor; }
    void SetClearColor(const Color& color) { _clearColor = color; }

    void SetScreenSize(int32_t width, int32_t height) { _screenWidth = width, _screenHeight = height; }
    int32_t ScreenWidth() const { return _screenWidth; }
    int32_t ScreenHeight() const { return _screenHeight; }
    // Width over height; 1 while the screen has no height (a minimised window).
    float Aspect() const;

    glm::vec3 Forward() const { return _rotation * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return _rotation * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return _rotation * glm::vec3(0, 1, 0); }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // The ray through a screen point: it starts on the near plane and runs along the view.
    Ray ScreenToWorldRay(const glm::vec2& screenPoint) const;
    // x, y: the screen point in pixels; z: the distance in front of the camera (negative for a
    // point behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

private:
    glm::vec3 _position{0.0f, 0.0f, -10.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _orthographicSize = 5.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    Color _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t _screenWidth = 1;
    int32_t _screenHeight = 1;
};

} // namespace Quorvane::Host
