/*
 * Scalar, vector and quaternion helpers for movement and rotation, with angles in degrees at the
 * interface and radians inside. They are built on each other: interpolation goes through Clamp01,
 * angle wrapping through Repeat, and RotateTowards through Angle and Slerp. Degenerate input such
 * as a zero vector or equal bounds mostly gets a fixed result instead of a division by zero. The
 * functions keep no state; SmoothDamp's velocity belongs to the caller.
 */
#include "platform/engine/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace pinehunt::Math {

float Clamp(float value, float min, float max) {
    return std::max(min, std::min(max, value));
}
int Clamp(int value, int min, int max) {
    return std::max(min, std::min(max, value));
}
float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Also works for a falling range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
float InverseLerp(float a, float b, float value) {
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Follows a critically damped spring towards the target. The caller must pass the same `velocity`
// variable on each step, since it carries the motion from one call to the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x), which stays between 0 and 1 for any step that is not
    // negative.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limiting the distance the spring sees is what limits its speed.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = clampedTarget + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

// Floor rounds down, so negatives wrap upwards: -30 with length 360 becomes -30 + 360 = 330.
float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Gives the shorter way round, above -180 and up to 180. From 10 to 350 the difference 340 becomes
// -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}
// The tolerance grows with the larger value; the constant term keeps it from vanishing near zero.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}

float Distance(Vector3 a, Vector3 b) {
    return glm::length(a - b);
}
float Dot(Vector3 a, Vector3 b) {
    return glm::dot(a, b);
}
Vector3 Cross(Vector3 a, Vector3 b) {
    return glm::cross(a, b);
}
float Magnitude(Vector3 v) {
    return glm::length(v);
}
Vector3 Normalize(Vector3 v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0);
}
float Angle(Vector3 from, Vector3 to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float angle = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float dist = glm::length(delta);
    // The second test prevents a division by zero when the maximum step is negative.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDistanceDelta;
}
// Each axis is damped separately, so `maxSpeed` limits each component and not the length of the
// movement.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    Vector3 out;
    for (int i = 0; i < 3; ++i) {
        out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    }
    return out;
}
Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length means `normal` need not have unit length.
    return v - normal * glm::dot(v, normal) / sq;
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    return glm::angleAxis(degrees * kDeg2Rad, Normalize(axis));
}
Quaternion Euler(float x, float y, float z) {
    // Applied to a vector, the rightmost factor acts first: roll, then pitch, then yaw.
    // EulerAngles depends on this order.
    return AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward());
}
Vector3 EulerAngles(Quaternion q) {
    // Inverse of Euler(): extract yaw, pitch and roll of the y * x * z order.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; forward = column 2, up = column 1, right = column 0.
    const float sinPitch = Clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis and cannot be told
        // apart, so yaw takes the whole turn.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    auto wrap = [](float rad) { return Repeat(rad * kRad2Deg, 360.0f); };
    Vector3 out(wrap(pitch), wrap(yaw), wrap(roll));
    for (int i = 0; i < 3; ++i) {
        // A tiny negative angle can round to exactly 360 when wrapped; this keeps results below
        // 360.
        if (out[i] >= 360.0f) out[i] = 0.0f;
    }
    return out;
}
Quaternion LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 z = Normalize(forward);
    if (glm::length(z) == 0.0f) return Identity();
    Vector3 x = glm::cross(up, z);
    // When `up` is parallel to the view direction the cross product vanishes, so another axis
    // stands in: Up, or Right if the view is itself nearly vertical.
    if (glm::length(x) < 1e-6f) x = glm::cross(std::fabs(z.y) < 0.99f ? Up() : Right(), z);
    x = glm::normalize(x);
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}
Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}
float Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Angle returns exactly 0 for nearly equal rotations, so this both snaps to the target and
    // avoids dividing by zero. With 90 degrees to go and a limit of 30, Slerp gets t = 1/3.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace pinehunt::Math
