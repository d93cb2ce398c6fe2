// The galaxy's layout against values worked out from its rules: the random sequence and
// its draw order, the particles' disc and orbit, the ring's slots and headings (with the
// float pi's quirk at slot 6), and the flash's brightness. Pure arithmetic: no GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "show/galaxy_layout.h"
#include "show/show_random.h"

namespace {

constexpr double pi = std::numbers::pi;

TEST(ShowRandom, DrawsTheFifteenBitSequenceFromSeedOne) {
    // The first values of x' = 214013 x + 2531011 from x = 1, bits 16..30.
    ShowRandom random;
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}) {
        EXPECT_EQ(random.Next(), expected);
    }
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const int v = random.Next();
        lowest = std::min(lowest, v), highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

TEST(GalaxyParticles, DrawsInTheirOrderAndStayOnTheDisc) {
    InitGalaxyParticles();
    // Particle 0 from the draws 41, 18467, 6334, 26500, 19169 (a, R, y, red, blue).
    const double a = 41 / 32767.0 * 75;
    const double r = 18467 / 32767.0 * (a + 50) + 1;
    const GalaxyParticle& first = galaxyParticles[0];
    EXPECT_NEAR(first.orbitRadius, r, 1e-4);
    EXPECT_NEAR(first.x, 0.0, 1e-6);  // angle 0: on the z axis
    EXPECT_NEAR(first.z, r, 1e-4);
    EXPECT_NEAR(first.y, std::sqrt(275 - r) * (6334 / 32767.0 - 0.5), 1e-4);
    EXPECT_NEAR(first.red, 26500 / 32767.0 * 0.1 + 0.1, 1e-6);
    EXPECT_EQ(first.green, 0.1f);
    EXPECT_NEAR(first.blue, 19169 / 32767.0 * 0.4 + 0.1, 1e-6);

    for (int i = 0; i < galaxyParticleCount; ++i) {
        const GalaxyParticle& p = galaxyParticles[i];
        SCOPED_TRACE("particle " + std::to_string(i));
        ASSERT_GE(p.orbitRadius, 1.0f);
        ASSERT_LE(p.orbitRadius, 126.0f);
        ASSERT_LE(std::fabs(p.y), std::sqrt(275.0 - p.orbitRadius) / 2 + 1e-5);
        ASSERT_GE(p.red, 0.1f);
        ASSERT_LE(p.red, 0.2f);
        ASSERT_EQ(p.green, 0.1f);
        ASSERT_GE(p.blue, 0.1f);
        ASSERT_LE(p.blue, 0.5f);
        // On its orbit, at the angle 2 pi i / 9000 from the z axis towards x.
        ASSERT_NEAR(std::hypot(p.x, p.z), p.orbitRadius, 1e-4);
        const double angle = 2 * pi * i / 9000;
        ASSERT_NEAR(p.x, std::sin(angle) * p.orbitRadius, 2e-4);
        ASSERT_NEAR(p.z, std::cos(angle) * p.orbitRadius, 2e-4);
    }

    // A second initialisation, after the first was disturbed, gives the same disc.
    std::vector<GalaxyParticle> before(galaxyParticles, galaxyParticles + galaxyParticleCount);
    RotateGalaxyParticles(-2.0);
    galaxyParticles[17].blue = 9;
    InitGalaxyParticles();
    EXPECT_EQ(std::memcmp(before.data(), galaxyParticles, sizeof galaxyParticles), 0);
}

TEST(GalaxyParticles, OuterParticlesOrbitFaster) {
    InitGalaxyParticles();
    // At m = 100000 the frame passes k = m x -0.000025 = -2.5, and particle i stands at
    // 2 pi i / 9000 + (R + 10) x 0.15 x 2.5 radians; y never changes.
    const std::vector<GalaxyParticle> start(galaxyParticles, galaxyParticles + galaxyParticleCount);
    RotateGalaxyParticles(100000 * -0.000025);
    for (int i : {0, 1, 4500, 8999}) {
        const GalaxyParticle& p = galaxyParticles[i];
        const double angle = 2 * pi * i / 9000 + (p.orbitRadius + 10.0) * 0.15 * 2.5;
        EXPECT_NEAR(p.x, std::sin(angle) * p.orbitRadius, 2e-4) << i;
        EXPECT_NEAR(p.z, std::cos(angle) * p.orbitRadius, 2e-4) << i;
        EXPECT_EQ(p.y, start[i].y) << i;
        EXPECT_EQ(p.orbitRadius, start[i].orbitRadius) << i;
    }
}

TEST(GalaxyRing, SlotsFaceTheCentreOnACircleOfRadius120) {
    LayoutMeshRing();
    for (int j = 0; j < ringSlotCount; ++j) {
        SCOPED_TRACE("slot " + std::to_string(j));
        const int n = j + 1;
        const RingSlot& s = ringLayout[j];
        EXPECT_NEAR(s.x, std::sin(2 * pi * n / 14) * 120, 1e-4);
        EXPECT_NEAR(s.z, std::cos(2 * pi * n / 14) * 120, 1e-4);
        EXPECT_EQ(s.y, j == 4 ? 3.0f : j == 10 ? 7.0f : 0.0f);
        EXPECT_EQ(s.rotX, 180.0f);
        EXPECT_EQ(s.rotZ, 0.0f);
        // 180 - 360 n / 14 up to n = 6, 540 - 360 n / 14 from n = 8.
        if (n != 7) {
            EXPECT_NEAR(s.rotY, (n < 7 ? 180.0 : 540.0) - 360.0 * n / 14, 1e-3);
        }
    }
    // The float pi lies a little above pi: slot 6 ends just past the -z axis, where atan2
    // gives -pi, and its heading is 360 rather than 0; slot 13 (n = 14) sits just past +z.
    EXPECT_LT(ringLayout[6].x, 0.0f);
    EXPECT_FLOAT_EQ(ringLayout[6].rotY, 360.0f);
    EXPECT_GT(ringLayout[13].x, 0.0f);
    EXPECT_NEAR(ringLayout[13].rotY, 180.0, 1e-3);
}

TEST(GalaxyFlash, BrightnessFallsFrom82Point5To2Point5InTwoSeconds) {
    const float cases[][2] = {{0, 82.5f}, {500, 62.5f}, {1000, 42.5f}, {1999, 2.54f},
                              {2000, 2.5f}, {30000, 2.5f}};
    for (const auto& c : cases) EXPECT_NEAR(GalaxyBrightness(c[0]), c[1], 1e-4) << c[0];
}

}  // namespace
