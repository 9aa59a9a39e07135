/*
 * Stateless helpers for colour texts, chance rolls, plane geometry and version texts. Malformed
 * input gives a default value instead of an exception, and the roll helpers draw only from the
 * source they are handed.
 */
#include "core/helpers/EngineHelper.h"

#include <cmath>

namespace cb::core::EngineHelper {
namespace {

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.017453292f;

// Gives -1 for a character that is not hex, because 0 is a valid digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color GetColor(std::string_view hexColor) {
    // Must come first: front() below needs at least one character.
    if (hexColor.empty()) return {};
    std::string text(hexColor);
    if (text.front() != '#') text.insert(text.begin(), '#');
    // Six digits mean fully opaque: "FF8000" becomes "#FF8000" and then "#FF8000FF". Any other
    // length is rejected below without a log line.
    if (text.size() == 7) text += "FF";
    if (text.size() != 9) return {};
    float channels[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Channel i has its digits at 1 + 2i and 2 + 2i, after the "#". The pair "80" gives 8 * 16
        // + 0 = 128, and 128 / 255 is about 0.502.
        const int high = HexDigit(text[static_cast<size_t>(1 + 2 * i)]);
        const int low = HexDigit(text[static_cast<size_t>(2 + 2 * i)]);
        if (high < 0 || low < 0) {
            log::Error("[EngineHelper] Invalid hex color: " + text);
            return {};
        }
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// One number is drawn even when percent is 0 or 100, so a seeded source advances equally whatever
// the chance.
bool IsApplyPercent(float percent, IRandomSource& random) { return Random_H(0.0f, 100.0f, random) < percent; }

float Random_H(float minInclusice, float maxExclusice, IRandomSource& random) {
    return minInclusice + static_cast<float>(static_cast<double>(maxExclusice - minInclusice) * random.NextDouble());
}

float GetAngle(const Vector2& start, const Vector2& end) {
    // atan2 gives -180 to 180 and fmod keeps the sign of its input, so the added full turns make
    // it positive first: -90 becomes 3510, then 270.
    return std::fmod(std::atan2(end.y - start.y, end.x - start.x) * kRad2Deg + 3600.0f, 360.0f);
}

float GetAngle(const Vector3& start, const Vector3& end) { return GetAngle(Vector2{start.x, start.y}, Vector2{end.x, end.y}); }

Vector3 GetDirection(const Vector3& originPos, const Vector3& targetPos) {
    const Vector3 d{targetPos.x - originPos.x, targetPos.y - originPos.y, targetPos.z - originPos.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated test also catches a NaN length, and it keeps the division below away from zero.
    if (!(length > 0.00001f)) return {};
    return {d.x / length, d.y / length, d.z / length};
}

float GetDistance(const Vector3& originPos, const Vector3& targetPos) {
    return std::sqrt(GetSqrMagnitude(originPos, targetPos));
}

float GetDistanceX(const Vector3& originPos, const Vector3& targetPos) { return std::fabs(originPos.x - targetPos.x); }

float GetSqrMagnitude(const Vector3& originPos, const Vector3& targetPos) {
    const float dx = originPos.x - targetPos.x;
    const float dy = originPos.y - targetPos.y;
    const float dz = originPos.z - targetPos.z;
    return dx * dx + dy * dy + dz * dz;
}

// Angle 0 moves along +y and 90 along -x, so a direction from GetAngle, which counts from +x,
// needs 90 subtracted before it is passed here.
Vector3 GetAngleMovePos(const Vector3& originPos, float angle, float distance) {
    const float a = angle * kDeg2Rad;
    return {originPos.x - distance * std::sin(a), originPos.y + distance * std::cos(a), originPos.z};
}

int32_t GetVersionValue(std::string_view version, int32_t _index) {
    if (_index < 0) return 0;
    int32_t part = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        if (part == _index) {
            // For "1.2.3" and index 1, start is 2 and dot is 3, giving "2". The last part has no
            // dot after it and takes the rest of the text.
            const std::string_view text = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
            return CommonHelper::IntParse(text, true);
        }
        if (dot == std::string_view::npos) return 0;
        start = dot + 1;
        ++part;
    }
}

std::string GetVersionCode(std::span<const int32_t> values) {
    if (values.empty()) return "0.0";
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += '.';
        out += std::to_string(values[i]);
    }
    return out;
}

}  // namespace cb::core::EngineHelper
