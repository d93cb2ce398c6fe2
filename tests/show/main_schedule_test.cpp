// The main sequence's schedule against values worked out by hand from its rules: phase
// edges, the tunnel's restart, the brightness samples and beat edges, the swing, the white
// mesh's fade, the caption schedule and the panels' fade. Pure logic: no GL.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "show/main_schedule.h"

namespace {

TEST(MainSchedule, PhaseTableAndItsEdges) {
    struct Case {
        float t, r, o, l;
        Foreground foreground;
    };
    const Case cases[] = {
        {0, 5, 5, 1, Foreground::Tunnel},          {11099, 5, 5, 1, Foreground::Tunnel},
        {11100, -10, -10, -1, Foreground::Tunnel}, {22199, -10, -10, -1, Foreground::Tunnel},
        {22200, 10, -10, 1, Foreground::Tunnel},   {33300, 5, 5, -1, Foreground::Tunnel},
        {44399, 5, 5, -1, Foreground::Tunnel},     {44400, -10, -10, 1, Foreground::Tunnel},
        {55499, -10, -10, 1, Foreground::Tunnel},  {55500, 0, 0, 0, Foreground::SwingingMesh},
        {79999, 0, 0, 0, Foreground::SwingingMesh}, {80000, 0, 0, 0, Foreground::WhitePhase},
        {96999, 0, 0, 0, Foreground::WhitePhase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        const MainPhase p = MainPhaseAt(c.t);
        EXPECT_EQ(p.foreground, c.foreground);
        EXPECT_EQ(p.r, c.r);
        EXPECT_EQ(p.o, c.o);
        if (c.foreground == Foreground::Tunnel) {
            EXPECT_EQ(p.l, c.l);
        }
    }
}

TEST(MainSchedule, TunnelRestartsEvery11100Ms) {
    EXPECT_EQ(TunnelTime(0), 0.0f);
    EXPECT_EQ(TunnelTime(11099), 11099.0f);
    EXPECT_EQ(TunnelTime(11100), 0.0f);
    EXPECT_EQ(TunnelTime(30000), 7800.0f);
    EXPECT_EQ(TunnelTime(55499), 11099.0f);
}

TEST(MainSchedule, BrightnessSamplesAndStrictBeatEdges) {
    struct Case {
        float t, b;
    };
    // Strobe 5 within 37.5 ms of every 600 ms, flash 360 - t / 10 until 3600, 9 more for
    // the mesh, a flat 5 strictly after 80000.
    const Case cases[] = {
        {0, 368},     {100, 353},     {3599, 8.1f},  {33300, 3},    {44400, 8},
        {55500, 12},  {60000, 17},    {80000, 3},    {80000.01f, 5}, {90000, 5},
        {4237.4f, 8}, {4237.5f, 3},   {4762.5f, 3},  {4762.6f, 8},  {4800, 8},
        {79200, 17},  {79500, 12},
    };
    for (const Case& c : cases) EXPECT_NEAR(MainBrightness(c.t, strobeLevel), c.b, 1e-3) << "t = " << c.t;
}

TEST(MainSchedule, TheGentlePulseChangesThePulseAlone) {
    // The strobe's windows, as the cases above have them: within 37.5 ms of a beat, before the
    // white phase's flat glow. There the gentle glow is lower by the two depths' difference;
    // everywhere else it is the show's own, the opening flash and the mesh's lift included.
    ASSERT_LT(gentleStrobeLevel, strobeLevel);
    const struct {
        float t;
        bool pulse;
    } cases[] = {
        {0, true},     {100, false},   {3599, true},  {4237.4f, true}, {4237.5f, false},
        {4762.6f, true}, {33300, false}, {44400, true}, {55500, false},  {60000, true},
        {79200, true},  {79500, false}, {80000, false}, {80000.01f, false}, {90000, false},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MainBrightness(c.t, strobeLevel) - MainBrightness(c.t, gentleStrobeLevel),
                        c.pulse ? strobeLevel - gentleStrobeLevel : 0.0f) << "t = " << c.t;
    }
}

TEST(MainSchedule, SwingRampAndAmplitude) {
    EXPECT_EQ(SwingRamp(55500), 0.0f);
    EXPECT_EQ(SwingRamp(56500), 0.5f);
    EXPECT_EQ(SwingRamp(57500), 1.0f);
    EXPECT_EQ(SwingRamp(70000), 1.0f);
    EXPECT_EQ(SwingAmplitude(55500, 0.0f), 130.0f);
    EXPECT_EQ(SwingAmplitude(56500, 0.5f), 100.0f);
    EXPECT_EQ(SwingAmplitude(77499, 1.0f), 70.0f);
    EXPECT_FLOAT_EQ(SwingAmplitude(77500, 1.0f), 70.0f);
    EXPECT_FLOAT_EQ(SwingAmplitude(78900, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(SwingAmplitude(80000, 1.0f), -55.0f);
}

TEST(MainSchedule, WhiteMeshFadesInAndOut) {
    const float cases[][2] = {{80000, 0},        {81000, 0.5f}, {82000, 1}, {95000, 1},
                              {96000, 0.5f},     {96999, 0.0005f}};
    for (const auto& c : cases) EXPECT_NEAR(WhiteMeshAlpha(c[0]), c[1], 1e-6) << c[0];
}

TEST(MainSchedule, CaptionScheduleEveryThirteenHundredNinetyFiveMs) {
    // Caption N shows from 82000 + N x 1395.35 (N >= 1); N = 0 also covers the 1395.35 ms
    // before 82000, and nothing shows before 80604.65.
    struct Case {
        float t;
        int n;
    };
    const Case cases[] = {
        {80000, -1},     {80604.6f, -1}, {80604.7f, 0},  {82000, 0},     {83395.3f, 0},
        {83395.4f, 1},   {84790.7f, 2},  {86186.1f, 3},  {87581.4f, 4},  {88976.8f, 5},
        {90372.1f, 6},   {91767.5f, 7},  {93162.8f, 8},  {94558.2f, 9},  {95953.4f, 9},
        {95953.5f, 10},  {96999, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(CaptionIndex(c.t), c.n) << "t = " << c.t;
}

TEST(Panels, HiddenFourSecondsThenFadeInOverTwo) {
    EXPECT_EQ(PanelAlpha(0), std::nullopt);
    EXPECT_EQ(PanelAlpha(3999), std::nullopt);
    EXPECT_EQ(PanelAlpha(4000), 0.0f);
    EXPECT_EQ(PanelAlpha(5000), 0.5f);
    EXPECT_FLOAT_EQ(*PanelAlpha(5999.5), 0.99975f);
    EXPECT_EQ(PanelAlpha(6000), 1.0f);
    EXPECT_EQ(PanelAlpha(11099), 1.0f);
}

}  // namespace
