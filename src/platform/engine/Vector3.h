#pragma once
// Plain vectors of the scene: positions, Euler angles in degrees, scales and screen sizes.

namespace cb::engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Vector3&, const Vector3&) = default;
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
};

}  // namespace cb::engine
