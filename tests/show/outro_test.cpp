// The outro: its pixels against an independent model of the ray march at a few stable
// pixels, the picture's fades, and the music's fade through the soundtrack's mixer.
// Each frame shades single pixels under the scissor: no full frames, which cost seconds
// on a software driver.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <string>

#include "host/mixer.h"
#include "host/soundtrack.h"
#include "render/picture.h"
#include "render/targets.h"
#include "show/outro.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/outro_reference.h"
#include "tests/show/show_support.h"

namespace {

class Outro : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        static bool ready = false;
        if (!ready) {
            SetupOutro();
            ready = true;
        }
    }
};

Rgba8 OutroPixelAt(double o, int x, int y) {
    return DrawScissored({x, y, x + 1, y + 1}, [&] { RenderOutro(o); }).At(x, y);
}

std::string Where(double o, const OutroPixel& p) {
    return "o " + std::to_string(o) + " pixel (" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + ")" + (OutroByte(p.expected.r, 1) >= 3 ? " highlight" : "") +
           (p.expected.bounceHit ? " bounce" : "") +
           (p.expected.hit ? " hit" : " miss");
}

// Red comes from the specular term alone.
bool IsHighlight(const OutroPixel& p, double fade) { return OutroByte(p.expected.r, fade) >= 3; }

struct FadeCase {
    double o;         // outro time, ms
    double seconds;   // what "shtime" becomes
    double fade;      // fadein x (1 - fadeout), worked out by hand
    bool highlights;  // compare pixels with a specular highlight too
};

// fadein = min(t, 2) / 2, fadeout = max(t - 18, 0) / 2. The highlight is the specular
// term to the power 50, which magnifies the GPU's approximate pow and the round-off of the
// normal's central differences (steps of 0.00003 at coordinates near 66 by 19 s are a few
// float steps), so highlights are compared only early on and more loosely.
constexpr FadeCase fadeCases[] = {
    {1000, 1.0, 0.5, true},     // half way into the fade-in
    {5000, 5.0, 1.0, true},     // full picture
    {19000, 19.0, 0.5, false},  // half way out
};

// The case's stable pixels of a picture of width x height against the drawn ones.
void ExpectTheModelsPixels(const FadeCase& c, int width, int height) {
    const auto pixels = StableOutroPixels(c.seconds, 12, width, height);
    int hits = 0, misses = 0, highlights = 0;
    for (const OutroPixel& p : pixels) {
        (p.expected.hit ? hits : misses)++;
        if (IsHighlight(p, c.fade)) ++highlights;
    }
    if (!c.highlights) highlights = 1;
    ASSERT_GE(hits, 1) << "no stable hit pixel at " << c.seconds << " s";
    ASSERT_GE(misses, 1) << "no stable miss pixel at " << c.seconds << " s";
    ASSERT_GE(highlights, 1) << "no stable highlight at " << c.seconds << " s";
    for (const OutroPixel& p : pixels) {
        const bool highlight = IsHighlight(p, c.fade);
        if (highlight && !c.highlights) continue;
        const Rgba8 got = OutroPixelAt(c.o, p.x, p.y);
        // A few bytes for the GPU's float sine, pow and normalisation; a tenth more
        // where the highlight adds in.
        const double tolerance = highlight ? 3 + 0.1 * OutroByte(p.expected.b, c.fade) : 3;
        ExpectRgbNear(got, OutroByte(p.expected.r, c.fade), OutroByte(p.expected.g, c.fade),
                      OutroByte(p.expected.b, c.fade), tolerance, Where(c.o, p));
        if (highlight) {
            EXPECT_GT(got.r, 0) << Where(c.o, p) << " has no highlight";
        }
        if (!p.expected.hit) {
            // The miss colour (0, 0, 0.1) scaled by the fades.
            ExpectRgbNear(got, 0, 0, 0.1 * c.fade * 255, 1.0, Where(c.o, p) + " miss colour");
        }
    }
}

TEST_F(Outro, PixelsMatchTheModelAtStablePixels) {
    for (const FadeCase& c : fadeCases) ExpectTheModelsPixels(c, 1024, 768);
}

// At 2048 x 1536 each fragment's ray goes through its place in the larger picture: the
// model at the larger picture's own positions, drawn into a target of that size as a tool
// draws it.
TEST_F(Outro, PixelsMatchTheModelAtTwiceTheSize) {
    PictureTarget large;
    ASSERT_TRUE(CreatePictureTarget(large, 2048, 1536, true, "outro-test"));
    pictureSize = {2048, 1536};
    outputFramebuffer = large.framebuffer;
    SetupOutro();  // the picture's size is handed to the program at set-up
    glViewport(0, 0, 2048, 1536);
    ExpectTheModelsPixels(fadeCases[1], 2048, 1536);
    outputFramebuffer = 0;
    pictureSize = {1024, 768};
    SetupOutro();
}

TEST_F(Outro, BlackBeforeTheFadeInAndAfterTheFadeOut) {
    // Every unfaded pixel has blue of at least 0.1 (a miss is 0.1, a hit adds the diffuse
    // term of at least 0.1), so a wrong fade shows as blue.
    const auto pixels = StableOutroPixels(1.0, 6);
    ASSERT_FALSE(pixels.empty());
    for (double o : {0.0, 20000.0, 21000.0, 30000.0}) {
        for (const OutroPixel& p : pixels) {
            // Start from a colour the outro must clear away.
            glClearColor(1, 0.5, 0.25, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ExpectRgbNear(OutroPixelAt(o, p.x, p.y), 0, 0, 0, 0.0, Where(o, p));
        }
    }
}

TEST_F(Outro, MusicFadesWithThePicture) {
    static SoundSample sample;
    sample.pcm.assign(2 * 4096, 1000);
    SoundtrackPlayFrom(&sample, 0, 0.0);
    ASSERT_EQ(SoundtrackMixer().sample, &sample);

    constexpr int untouched = 200;  // set before each frame; only "no call" leaves it
    struct Case {
        double o;
        int volume;  // 255 - (o - 18000) / 2000 * 255, truncated toward zero
    };
    const Case cases[] = {
        {17000, untouched}, {18000, untouched}, {18001, 254}, {19000, 127},
        {19999, 0},         {20000, 0},         {20001, 0},   {21000, -127},
    };
    for (const Case& c : cases) {
        SoundtrackSetVolume(untouched);
        OutroPixelAt(c.o, 0, 0);
        // Taken up with the next frame mixed, and ramped to over the frames after it.
        std::vector<int16_t> ramp(2 * (volumeRampFrames + 1));
        SoundtrackMix(ramp.data(), volumeRampFrames + 1);
        EXPECT_EQ(SoundtrackMixer().volume, c.volume) << "o " << c.o;

        // What the mixer makes of it: the sample scaled by the volume, nothing below 0.
        Mixer copy = SoundtrackMixer();
        int16_t out[2 * 4] = {};
        MixerFill(copy, out, 4);
        const int expected = c.volume <= 0 ? 0 : 1000 * c.volume / 255;
        for (int16_t s : out) EXPECT_EQ(s, expected) << "o " << c.o;
    }
}

}  // namespace
