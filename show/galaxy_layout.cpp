// The galaxy's particles, ring slots and flash. Angles use the float pi, as stored: slot 6
// lands a little past pi and so gets the heading 360 rather than 0 (the same orientation).
#include "show/galaxy_layout.h"

#include <cmath>
#include <numbers>

#include "show/show_random.h"

GalaxyParticle galaxyParticles[galaxyParticleCount];
RingSlot ringLayout[ringSlotCount];

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float ringRadius = 120.0f;

// Particle i's angle on the disc, before any orbit.
float ParticleAngle(int i) {
    return 2.0f * pi * static_cast<float>(i) / static_cast<float>(galaxyParticleCount);
}

float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

}  // namespace

void InitGalaxyParticles() {
    ShowRandom random;
    for (int i = 0; i < galaxyParticleCount; ++i) {
        GalaxyParticle& p = galaxyParticles[i];
        const float theta = ParticleAngle(i);
        // Five draws per particle, in this order: a, R, y, red, blue.
        const auto a = static_cast<float>(random.Unit() * 75.0);
        const auto r = static_cast<float>(random.Unit() * (a + 50.0) + 1.0);
        p.x = Sin(theta) * r;
        // Thickest near the axis, thinnest at the rim.
        p.y = static_cast<float>(std::sqrt(275.0 - r) * (random.Unit() - 0.5));
        p.z = Cos(theta) * r;
        p.red = static_cast<float>(random.Unit() * 0.1 + 0.1);
        p.green = 0.1f;
        p.blue = static_cast<float>(random.Unit() * 0.4 + 0.1);
        p.orbitRadius = r;
    }
}

void RotateGalaxyParticles(double k) {
    for (int i = 0; i < galaxyParticleCount; ++i) {
        GalaxyParticle& p = galaxyParticles[i];
        // Outer particles orbit faster.
        const auto theta = static_cast<float>(ParticleAngle(i) - (p.orbitRadius + 10.0) * 0.15 * k);
        p.x = Sin(theta) * p.orbitRadius;
        p.z = Cos(theta) * p.orbitRadius;
    }
}

void LayoutMeshRing() {
    for (int j = 0; j < ringSlotCount; ++j) {
        const int n = j + 1;
        const float theta = 2.0f * pi * static_cast<float>(n) / static_cast<float>(ringSlotCount);
        const float x = Sin(theta) * ringRadius;
        const float z = Cos(theta) * ringRadius;
        const auto length = static_cast<float>(std::sqrt(double(x) * x + 0.0 + double(z) * z));
        const auto bearing = static_cast<float>(std::atan2(double(x / length), double(z / length)));
        ringLayout[j] = {x, 0.0f, z, 180.0f, 180.0f - bearing * 180.0f / pi, 0.0f};
    }
    ringLayout[4].y += 3.0f;
    ringLayout[10].y += 7.0f;
}

float GalaxyBrightness(float g) {
    if (g < 2000.0f) return (1.0f - g / 2000.0f) * 80.0f + 2.5f;
    return 2.5f;
}
