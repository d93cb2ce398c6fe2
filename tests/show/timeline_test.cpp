// The master timeline's account of each frame: which scene draws it, the own times it sees
// and what it does once (a latch, the music's start, a load of the cube map), walked frame
// by frame against values worked out by hand. Pure logic: no window, no GL, and the live
// show's progress is not touched.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "show/acts.h"
#include "show/scene_clock.h"
#include "show/timeline.h"

namespace {

TEST(SceneClock, LatchesTheFirstNonZeroTime) {
    SceneClock clock;
    EXPECT_EQ(UpdateSceneClock(clock, 0), 0.0);
    EXPECT_EQ(clock.base, 0.0) << "a first time of 0 is stored and latched again";
    EXPECT_EQ(UpdateSceneClock(clock, 1234), 0.0);
    EXPECT_EQ(UpdateSceneClock(clock, 5000), 3766.0);
    EXPECT_EQ(UpdateSceneClock(clock, 1000), -234.0) << "never reset";
    EXPECT_EQ(clock.base, 1234.0);
}

struct Step {
    double time;
    Scene scene;
    double c, m, g, o;  // only those of the scenes reached are compared
    bool latches = false, startsMusic = false;
    CubeLoad load = CubeLoad::None;
};

// A walk with frames exactly on every threshold, from an opening latched at 20 ms:
// c = time - 20; the music starts at c = 4001; main latches at c = 49501 with the sky's
// faces; the white phase's picture comes at m = 80000 (c = 129501); galaxy latches at
// m = 97000 (c = 146501) with the environment's faces; the outro draws from g = 37501
// (c = 184002).
const Step walk[] = {
    {0, Scene::Opening, 0, 0, 0, 0},
    {20, Scene::Opening, 0, 0, 0, 0, true},
    {4020, Scene::Opening, 4000, 0, 0, 0},
    {4021, Scene::Opening, 4001, 0, 0, 0, false, true},
    {4022, Scene::Opening, 4002, 0, 0, 0},
    {49520, Scene::Opening, 49500, 0, 0, 0},
    {49521, Scene::Main, 49501, 0, 0, 0, true, false, CubeLoad::Sky},
    {49522, Scene::Main, 49502, 1, 0, 0},
    {129520, Scene::Main, 129500, 79999, 0, 0},
    {129521, Scene::Main, 129501, 80000, 0, 0, false, false, CubeLoad::Picture},
    {129522, Scene::Main, 129502, 80001, 0, 0},
    {146520, Scene::Main, 146500, 96999, 0, 0},
    {146521, Scene::Galaxy, 146501, 97000, 0, 0, true, false, CubeLoad::Environment},
    {146522, Scene::Galaxy, 146502, 97001, 1, 0},
    {184021, Scene::Galaxy, 184001, 134500, 37500, 0},
    {184022, Scene::Outro, 184002, 134501, 37501, 1},
    {207019, Scene::Outro, 206999, 157498, 60498, 22998},
    {207020, Scene::None, 207000, 0, 0, 0},
    {300000, Scene::None, 299980, 0, 0, 0},
};

TEST(Timeline, HandsOverAndDoesEachThingOnceAtItsThreshold) {
    ShowProgress progress;
    for (const Step& s : walk) {
        const FrameStep step = StepShow(progress, s.time);
        const SceneTimes& times = step.times;
        const std::string where = "time " + std::to_string(s.time);
        EXPECT_EQ(times.scene, s.scene) << where;
        EXPECT_EQ(times.c, s.c) << where;
        if (s.scene == Scene::Main || s.scene == Scene::Galaxy || s.scene == Scene::Outro) {
            EXPECT_EQ(times.m, s.m) << where;
        }
        if (s.scene == Scene::Galaxy || s.scene == Scene::Outro) {
            EXPECT_EQ(times.g, s.g) << where;
        }
        if (s.scene == Scene::Outro) {
            EXPECT_EQ(times.o, s.o) << where;
        }
        EXPECT_EQ(step.latches, s.latches) << where;
        EXPECT_EQ(step.startsMusic, s.startsMusic) << where;
        EXPECT_EQ(step.load, s.load) << where;
    }
    EXPECT_EQ(progress.opening.base, 20.0);
    EXPECT_EQ(progress.main.base, 49501.0);
    EXPECT_EQ(progress.galaxy.base, 97000.0);
}

TEST(Timeline, LateFramesLatchWhereTheyLand) {
    // One frame far past each threshold: each clock latches that frame's own time, and the
    // music and each load still come, on the frame that first gets there.
    ShowProgress progress;
    FrameStep step = StepShow(progress, 500);
    EXPECT_EQ(step.times.scene, Scene::Opening);
    EXPECT_FALSE(step.startsMusic);
    step = StepShow(progress, 60500);  // c = 60000
    EXPECT_EQ(step.times.scene, Scene::Main);
    EXPECT_EQ(step.times.m, 0.0);
    EXPECT_TRUE(step.startsMusic);
    EXPECT_EQ(step.load, CubeLoad::Sky);
    step = StepShow(progress, 170500);  // c = 170000, m = 110000: the white phase is passed over
    EXPECT_EQ(step.times.scene, Scene::Galaxy);
    EXPECT_EQ(step.times.g, 0.0);
    EXPECT_EQ(step.load, CubeLoad::Environment);
    EXPECT_FALSE(progress.pictureLoaded);
    step = StepShow(progress, 208000);  // c = 207500
    EXPECT_EQ(step.times.scene, Scene::None);
    EXPECT_EQ(progress.galaxy.base, 110000.0);
}

// At 60 frames a second frame k comes at k * 1000 / 60 ms and the opening latches frame 1,
// so c = (k - 1) * 1000 / 60: the first c past 49500 is frame 2972, where the main
// sequence latches, so m = (k - 2972) * 1000 / 60; the swinging mesh from m = 55500, which
// frame 6302 misses by a float's rounding (c 105016.664 less the base 49516.668 is
// 55499.996), so frame 6303; the white phase from m = 80000 (frame 7772), the galaxy from
// m = 97000 (8792), where it latches; the outro from the first g past 37500
// (g = (k - 8792) * 1000 / 60: frame 11043).
TEST(Acts, BeginOnTheFirstFrameThatDrawsThemAtTheSeekRate) {
    const std::pair<const char*, int> expected[] = {
        {"opening", 0}, {"tunnel", 2972}, {"gem", 6303}, {"white phase", 7772},
        {"galaxy", 8792}, {"outro", 11043},
    };
    const std::vector<ShowAct> acts = ShowActs(60.0);
    ASSERT_EQ(acts.size(), std::size(expected));
    for (size_t i = 0; i < acts.size(); ++i) {
        EXPECT_STREQ(acts[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(acts[i].hostMs, expected[i].second * 1000.0 / 60.0) << acts[i].name;
    }
    EXPECT_EQ(showProgress.opening.base, 0.0) << "the live show's progress was touched";
}

}  // namespace
