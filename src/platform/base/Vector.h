#pragma once
// Plain 2D and 3D vectors of single-precision components: positions, directions, Euler angles
// in degrees, scales and screen sizes. Shared by the engine layer and the core helpers.

namespace cb {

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

}  // namespace cb
