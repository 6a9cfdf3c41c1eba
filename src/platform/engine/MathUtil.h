#pragma once
// Math in the game's vocabulary, on GLM. World axes: y up, z forward, x right; angles in
// degrees; a positive yaw turns right seen from above.

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pinehunt {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

namespace Math {
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline Vector3 Forward() {
    return {0, 0, 1};
}
inline Vector3 Up() {
    return {0, 1, 0};
}
inline Vector3 Right() {
    return {1, 0, 0};
}
inline Quaternion Identity() {
    return {1, 0, 0, 0};
}

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
// Critically damped spring toward target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
float DeltaAngle(float current, float target);  // shortest signed difference, degrees
float Repeat(float t, float length);
bool Approximately(float a, float b);

float Distance(Vector3 a, Vector3 b);
float Dot(Vector3 a, Vector3 b);
Vector3 Cross(Vector3 a, Vector3 b);
float Magnitude(Vector3 v);
Vector3 Normalize(Vector3 v);           // zero stays zero
float Angle(Vector3 from, Vector3 to);  // unsigned, degrees
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = 1e30f);
Vector3 ProjectOnPlane(Vector3 v, Vector3 normal);

// Rotation about z, then x, then y (roll, pitch, yaw), in degrees.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(Vector3 angles) {
    return Euler(angles.x, angles.y, angles.z);
}
Vector3 EulerAngles(Quaternion q);  // each in [0, 360)
// The rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
Quaternion Slerp(Quaternion a, Quaternion b, float t);  // t clamped to [0, 1]
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
float Angle(Quaternion a, Quaternion b);
Quaternion AngleAxis(float degrees, Vector3 axis);
}  // namespace Math

}  // namespace pinehunt
