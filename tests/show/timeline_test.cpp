// The master timeline's hand-over chain as the tools predict it: which scene draws a frame
// and the own times it sees, walked frame by frame against values worked out by hand.
// Pure logic: no window, no GL, and the show's own clocks are not touched.
#include <gtest/gtest.h>

#include <string>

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
};

// A walk with frames exactly on every threshold, from an opening latched at 20 ms:
// c = time - 20; main latches at c = 49501; galaxy at m = 97000 (c = 146501);
// the outro draws from g = 37501 (c = 184002).
const Step walk[] = {
    {0, Scene::Opening, 0, 0, 0, 0},
    {20, Scene::Opening, 0, 0, 0, 0},
    {4020, Scene::Opening, 4000, 0, 0, 0},
    {49520, Scene::Opening, 49500, 0, 0, 0},
    {49521, Scene::Main, 49501, 0, 0, 0},
    {146520, Scene::Main, 146500, 96999, 0, 0},
    {146521, Scene::Galaxy, 146501, 97000, 0, 0},
    {184021, Scene::Galaxy, 184001, 134500, 37500, 0},
    {184022, Scene::Outro, 184002, 134501, 37501, 1},
    {207019, Scene::Outro, 206999, 157498, 60498, 22998},
    {207020, Scene::None, 207000, 0, 0, 0},
    {300000, Scene::None, 299980, 0, 0, 0},
};

TEST(Timeline, HandsOverAtEachThreshold) {
    SceneClock opening, main, galaxy;
    for (const Step& s : walk) {
        const SceneTimes times = StepSceneClocks(opening, main, galaxy, s.time);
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
    }
    EXPECT_EQ(opening.base, 20.0);
    EXPECT_EQ(main.base, 49501.0);
    EXPECT_EQ(galaxy.base, 97000.0);
}

TEST(Timeline, LateFramesLatchWhereTheyLand) {
    // One frame far past each threshold: each clock latches that frame's own time.
    SceneClock opening, main, galaxy;
    EXPECT_EQ(StepSceneClocks(opening, main, galaxy, 500).scene, Scene::Opening);
    SceneTimes t = StepSceneClocks(opening, main, galaxy, 60500);  // c = 60000
    EXPECT_EQ(t.scene, Scene::Main);
    EXPECT_EQ(t.m, 0.0);
    t = StepSceneClocks(opening, main, galaxy, 170500);  // c = 170000, m = 110000
    EXPECT_EQ(t.scene, Scene::Galaxy);
    EXPECT_EQ(t.g, 0.0);
    t = StepSceneClocks(opening, main, galaxy, 208000);  // c = 207500
    EXPECT_EQ(t.scene, Scene::None);
    EXPECT_EQ(galaxy.base, 110000.0);
}

}  // namespace
