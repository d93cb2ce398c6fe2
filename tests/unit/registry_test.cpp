// The variable registry and the show's four registered variables; the scene clock latch.
#include <gtest/gtest.h>

#include "host/demo_host.h"
#include "show/description.h"
#include "show/scene_clock.h"
#include "show/show.h"
#include "tweak/registry.h"

namespace {

// Checks what registering a tweakable float records, first on local effects and then through the
// show's own init, and how a scene clock turns host time into its own time. AddTweakFloat appends
// rows to an effect's list, and the tests read those rows back by index. The show test works on
// the global demoHost, so it empties the effect list before and after itself.
TEST(Registry, RecordsValueThreeTimesAndLeavesTheIntHalfZero) {
    Effect effect;
    float target = 7.0f;
    AddTweakFloat(L"Angle", effect, &target, 45.0f, 0.0f, 360.0f);
    // Fatal on failure, since indexing an empty list below would be undefined.
    ASSERT_EQ(effect.tweaks.size(), 1u);
    const TweakVariable& v = effect.tweaks[0];
    EXPECT_EQ(v.type, 0);
    EXPECT_STREQ(v.name, L"Angle");
    EXPECT_EQ(v.floatValue, 45.0f);
    EXPECT_EQ(v.floatPrevious, 45.0f);
    EXPECT_EQ(v.floatOriginal, 45.0f);
    EXPECT_EQ(v.floatMin, 0.0f);
    EXPECT_EQ(v.floatMax, 360.0f);
    EXPECT_EQ(v.floatTarget, &target);
    EXPECT_EQ(target, 7.0f);  // registering never touches the target
    // The OR is 0 only if all five ints are 0.
    EXPECT_EQ(v.intValue | v.intPrevious | v.intOriginal | v.intMin | v.intMax, 0);
    EXPECT_EQ(v.intTarget, nullptr);
}

TEST(Registry, SameTargetTwiceGivesTwoRowsInOrder) {
    Effect effect;
    float target = 1.0f;
    AddTweakFloat(L"a", effect, &target, 1.0f, 0.0f, 1.0f);
    // The value 2 lies above the maximum of 1, and the row is still added.
    AddTweakFloat(L"b", effect, &target, 2.0f, 0.0f, 1.0f);
    ASSERT_EQ(effect.tweaks.size(), 2u);
    EXPECT_STREQ(effect.tweaks[1].name, L"b");
    EXPECT_EQ(effect.tweaks[0].floatTarget, effect.tweaks[1].floatTarget);
    Effect copy = effect;  // copying an effect copies its list
    effect.tweaks.clear();
    EXPECT_EQ(copy.tweaks.size(), 2u);
}

TEST(Registry, ShowRegistersItsFourVariablesOnItsOwnEffect) {
    demoHost.effects.clear();
    demoHost.effects.push_back(EffectOf(DescribeShow()));
    // A reference into the vector: adding another effect could reallocate it and leave this
    // dangling.
    const Effect& show = demoHost.effects[0];
    EXPECT_EQ(show.startTime, 0u);
    EXPECT_EQ(show.endTime, 400000u);
    show.init();
    struct Row {
        const wchar_t* name;
        float* target;
        float value;
    };
    const Row rows[] = {{L"RotX", &RotX, 0}, {L"RotY", &RotY, 45}, {L"RotZ", &RotZ, 0},
                        {L"dvf1", &dvf1, 0}};
    ASSERT_EQ(show.tweaks.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(show.tweaks[i].name, rows[i].name);
        EXPECT_EQ(show.tweaks[i].floatTarget, rows[i].target);
        EXPECT_EQ(show.tweaks[i].floatValue, rows[i].value);
        // Registering does not write the target, so the variable must get this value by another
        // route.
        EXPECT_EQ(*rows[i].target, rows[i].value);
        EXPECT_EQ(show.tweaks[i].floatMin, 0.0f);
        EXPECT_EQ(show.tweaks[i].floatMax, 360.0f);
    }
    demoHost.effects.clear();
}

TEST(SceneClock, LatchesTheFirstNonZeroTime) {
    SceneClock clock;
    EXPECT_EQ(UpdateSceneClock(clock, 0.0), 0.0);     // stores 0, so it latches again
    EXPECT_EQ(UpdateSceneClock(clock, 250.0), 0.0);   // own time 0 on the latching frame
    // The base is 250 from the call before: 4250 - 250 = 4000.
    EXPECT_EQ(UpdateSceneClock(clock, 4250.0), 4000.0);
    EXPECT_EQ(UpdateSceneClock(clock, 250.0), 0.0);   // never reset
}

}  // namespace
