// The show's wiring through its three callbacks: the effect record, the variables it
// registers, and one walk along the master timeline after the full start-up. The scene
// clocks only go forward and are never reset, so the walk is one test whose steps come in
// time order, and this executable must not hold other tests that call ShowRender.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "host/demo_host.h"
#include "host/mixer.h"
#include "host/soundtrack.h"
#include "render/textures.h"
#include "show/description.h"
#include "show/opening.h"
#include "show/show.h"
#include "show/timeline.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/outro_reference.h"
#include "tests/show/show_support.h"

namespace {

SoundSample music;

// The GL state that ShowStart leaves, taken before any test resets it.
struct StartState {
    float shininess = 0, fogDensity = 0, clear[4] = {};
    int fogMode = 0, program = -1, framebuffer = -1;
    float fogColour[4] = {};
    bool depthTest = false, lighting = false, culling = false, fog = true;
    int cullFace = 0;
};
StartState startState;

class ShowWiring : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        if (::testing::Test::HasFatalFailure()) return;  // no context: each test reports it
        demoHost.effects.push_back(EffectOf(DescribeShow()));
        ShowInit();
        ShowStart();
        StartState& s = startState;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &s.shininess);
        glGetFloatv(GL_FOG_DENSITY, &s.fogDensity);
        glGetFloatv(GL_FOG_COLOR, s.fogColour);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
        s.fogMode = Integer(GL_FOG_MODE);
        s.program = Integer(GL_CURRENT_PROGRAM);
        s.framebuffer = Integer(GL_FRAMEBUFFER_BINDING);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.culling = glIsEnabled(GL_CULL_FACE);
        s.cullFace = Integer(GL_CULL_FACE_MODE);
        s.fog = glIsEnabled(GL_FOG);
        music.pcm.assign(2 * 256, 1000);
        demoHost.soundSample = &music;
    }
};

TEST_F(ShowWiring, StartUpLeavesTheStateTheShowRunsIn) {
    // The last preset's shininess, presetMain's fog set-up, its depth test, lighting and
    // back-face culling, no program, the window's framebuffer and a black clear colour.
    const StartState& s = startState;
    EXPECT_EQ(s.shininess, 50.0f);
    EXPECT_EQ(s.fogMode, GL_EXP);
    EXPECT_FLOAT_EQ(s.fogDensity, 0.008f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.fogColour[i], i == 3 ? 1.0f : 0.0f) << "fog colour " << i;
    EXPECT_FALSE(s.fog) << "fog is set up, not enabled";
    EXPECT_TRUE(s.depthTest);
    EXPECT_TRUE(s.lighting);
    EXPECT_TRUE(s.culling);
    EXPECT_EQ(s.cullFace, GL_BACK);
    EXPECT_EQ(s.program, 0);
    EXPECT_EQ(s.framebuffer, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.clear[i], i == 3 ? 1.0f : 0.0f) << "clear colour " << i;
}

TEST_F(ShowWiring, DescribesItselfAndItsEffectSpansTheShowWithTheThreeCallbacks) {
    const ShowDescription show = DescribeShow();
    EXPECT_EQ(std::wstring(show.caption), L"-=> Tollenvarine - Korvex 2011 <=-");
    EXPECT_EQ(show.width, 1024);
    EXPECT_EQ(show.height, 768);
    EXPECT_EQ(show.bits, 32);
    EXPECT_EQ(show.lengthMs, 207000u);
    EXPECT_STREQ(show.trackPath, "Data/Brennwald_Spot.mp3");
    const Effect effect = EffectOf(show);
    EXPECT_EQ(effect.startTime, 0u);
    EXPECT_EQ(effect.endTime, 400000u);
    EXPECT_EQ(effect.started, 0);
    EXPECT_EQ(effect.init, &ShowInit);
    EXPECT_EQ(effect.start, &ShowStart);
    EXPECT_EQ(effect.render, &ShowRender);
}

TEST_F(ShowWiring, RegistersTheFourVariables) {
    struct Expected {
        const wchar_t* name;
        float* target;
        float value;
    };
    const Expected expected[] = {
        {L"RotX", &RotX, 0}, {L"RotY", &RotY, 45}, {L"RotZ", &RotZ, 0}, {L"dvf1", &dvf1, 0}};
    const auto& tweaks = demoHost.effects[0].tweaks;
    ASSERT_EQ(tweaks.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::wstring(tweaks[i].name), expected[i].name) << i;
        EXPECT_NE(tweaks[i].type, 1) << i;
        EXPECT_EQ(tweaks[i].floatTarget, expected[i].target) << i;
        EXPECT_EQ(tweaks[i].floatValue, expected[i].value) << i;
        EXPECT_EQ(*expected[i].target, expected[i].value) << i;
        EXPECT_EQ(tweaks[i].floatMin, 0.0f) << i;
        EXPECT_EQ(tweaks[i].floatMax, 360.0f) << i;
    }
}

// A block at the top of the window, away from the terrain and the bar.
const PixelRect probe{496, 700, 528, 732};

// One show frame over `rect`, which starts magenta so that "nothing drawn" shows.
PixelBlock ShowFrame(double time, const PixelRect& rect = probe) {
    return DrawScissored(rect, [&] {
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ShowRender(time);
    });
}

// Whether the cube map's +X face is `size` wide and starts with the bytes of `image`.
bool CubeHolds(const ImageAsset& image, int size) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, sharedCubeMap);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &width);
    if (width != size) return false;
    std::vector<uint8_t> face(size_t(size) * size * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGB, GL_UNSIGNED_BYTE, face.data());
    return std::memcmp(face.data(), image.pixels, face.size()) == 0;
}

// The volume the mixer has once it mixes the next frame, with which a change takes effect.
int32_t VolumeHeardNext() {
    int16_t frame[2];
    SoundtrackMix(frame, 1);
    return SoundtrackMixer().volume;
}

TEST_F(ShowWiring, MasterTimeline) {
    const Mixer& mixer = SoundtrackMixer();
    ASSERT_TRUE(CubeHolds(env256Face2, 256)) << "the start-up loads the environment faces";

    // A first time of 0 is stored and latched again by the next frame.
    ShowFrame(0);
    EXPECT_EQ(showProgress.opening.base, 0.0);
    ShowFrame(1000);
    EXPECT_EQ(showProgress.opening.base, 1000.0);

    // The music starts on the first frame past 4000 ms of opening time, at the track time
    // its clock gives: 1 ms in, 44.1 samples.
    ShowFrame(5000);
    EXPECT_EQ(mixer.sample, nullptr) << "c = 4000 must not start the music";
    ShowFrame(5001);
    ASSERT_EQ(mixer.sample, &music) << "c = 4001 starts the music";
    EXPECT_EQ(mixer.position, 44u);
    EXPECT_EQ(mixer.volume, 255);
    // Marks that a second start would reset.
    SoundtrackSetVolume(77);
    SoundtrackSetPosition(10);

    // c = 49500 is still the opening: the same picture as the opening draws by itself.
    const PixelBlock last = ShowFrame(50500);
    EXPECT_GT(CountNotColour(last, 0, 0, 0, 2), 0) << "the opening's last frame looks black";
    const PixelBlock direct = DrawScissored(probe, [] { RenderOpening(49500, 50500); });
    EXPECT_EQ(CountDifferences(last, direct), 0);
    EXPECT_EQ(showProgress.main.base, 0.0);
    EXPECT_TRUE(CubeHolds(env256Face2, 256));

    // The first frame above loads the sky faces and composites the main sequence over the
    // whole window.
    const int probePixels = (probe.x1 - probe.x0) * (probe.y1 - probe.y0);
    EXPECT_EQ(CountNotColour(ShowFrame(50501), 255, 0, 255), probePixels) << "left undrawn";
    EXPECT_EQ(showProgress.main.base, 49501.0);
    EXPECT_TRUE(CubeHolds(sky512Face4, 512)) << "the sky faces";
    EXPECT_EQ(mixer.position, 10u) << "the music was started again";
    EXPECT_EQ(VolumeHeardNext(), 77) << "the music was started again";

    // The white phase's first frame puts the picture cube in, once: a texel changed after
    // it stays.
    ShowFrame(50501 + 79999);
    EXPECT_TRUE(CubeHolds(sky512Face4, 512)) << "the mesh phase reflects the sky";
    ShowFrame(50501 + 80000);
    EXPECT_TRUE(CubeHolds(img512x512Rgb, 256)) << "the big mesh reflects the picture";
    const uint8_t marker[3] = {1, 2, 3};
    glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, marker);
    ShowFrame(50501 + 80100);
    EXPECT_FALSE(CubeHolds(img512x512Rgb, 256)) << "the picture cube was loaded again";

    // The galaxy takes over at 97000 ms of main time and reloads the environment faces.
    ShowFrame(50501 + 96999);
    EXPECT_EQ(showProgress.galaxy.base, 0.0);
    EXPECT_EQ(CountNotColour(ShowFrame(50501 + 97000), 255, 0, 255), probePixels);
    EXPECT_EQ(showProgress.galaxy.base, 97000.0);
    EXPECT_TRUE(CubeHolds(env256Face2, 256)) << "the environment faces";
    // Only once: a texel changed now stays for the rest of the show.
    glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, marker);

    // g = 37500 is still the galaxy (the outro would start from black); the outro draws
    // from the frame after, with o = g - 37500. The galaxy's composite shows its target
    // mirrored, so the box straddles the middle row, where the scissored target was drawn.
    const double galaxyStart = 50501 + 97000;
    const PixelRect middle{496, 368, 528, 400};
    EXPECT_GT(CountNotColour(ShowFrame(galaxyStart + 37500, middle), 0, 0, 0, 2), 0);
    EXPECT_EQ(mixer.volume, 77);
    const auto pixels = StableOutroPixels(5.0, 3);
    ASSERT_FALSE(pixels.empty());
    for (const OutroPixel& p : pixels) {
        const Rgba8 got = ShowFrame(galaxyStart + 37500 + 5000, {p.x, p.y, p.x + 1, p.y + 1}).At(p.x, p.y);
        ExpectRgbNear(got, OutroByte(p.expected.r, 1), OutroByte(p.expected.g, 1),
                      OutroByte(p.expected.b, 1), 3.0, "outro at o = 5000");
    }
    ShowFrame(galaxyStart + 37500 + 19000);
    EXPECT_EQ(VolumeHeardNext(), 127);
    // c = 206999 still draws: o = 22998, black, volume 255 - 4998 / 2000 x 255 = -382.245.
    EXPECT_EQ(CountNotColour(ShowFrame(1000 + 206999), 0, 0, 0), 0);
    EXPECT_EQ(VolumeHeardNext(), -382);

    // From c = 207000 nothing is drawn and nothing is called.
    SoundtrackSetVolume(55);
    for (double time : {1000.0 + 207000, 1000.0 + 250000}) {
        EXPECT_EQ(CountNotColour(ShowFrame(time), 255, 0, 255), 0) << time;
        EXPECT_EQ(VolumeHeardNext(), 55) << time;
    }
    EXPECT_EQ(showProgress.main.base, 49501.0);
    EXPECT_EQ(showProgress.galaxy.base, 97000.0);
    EXPECT_FALSE(CubeHolds(env256Face2, 256)) << "the environment faces were loaded again";
}

}  // namespace
