// The skybox: its face textures, its agreement with the cube map that LoadSkyCube fills
// (the same sky must surround a reflective object), the tint, and the enable state it
// restores.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "render/shader.h"
#include "render/targets.h"
#include "render/textures.h"
#include "tests/render/gl_fixture.h"

namespace {

// Each test fills the global skyboxFaces through LoadSkyboxFaces, draws or queries, and judges the
// outcome from what the GL hands back: texture bytes, window pixels and enable flags. The first
// test checks the textures alone. The second draws the same view twice, from the six 2D faces and
// from the cube map, and compares the pictures. The third uses the unlit picture as the reference
// for the tinted one, so the unlit draw has to come first in each round.
class SkyboxTest : public GlTest {};

TEST_F(SkyboxTest, EachLoadMakesSixNewFacesHoldingTheSlotImages) {
    // Listed by slot, not by face number. Matched with the order in which LoadSkyCube stores the
    // same images, the slots run -Z, +X, +Z, -X, +Y, -Y: slot 0 holds sky512Face3, which is also
    // the cube map's -Z face.
    const ImageAsset* const slotImages[6] = {&sky512Face3, &sky512Face4, &sky512Face2,
                                             &sky512Face0, &sky512Face1, &sky512Face5};
    LoadSkyboxFaces();
    GLuint first[6];
    // The second load overwrites skyboxFaces, so the first set of names has to be copied out
    // before it.
    std::memcpy(first, skyboxFaces, sizeof first);
    LoadSkyboxFaces();
    std::vector<uint8_t> stored(512 * 512 * 3);
    for (int slot = 0; slot < 6; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_NE(skyboxFaces[slot], first[slot]);
        EXPECT_TRUE(glIsTexture(first[slot])) << "earlier faces stay allocated";
        glBindTexture(GL_TEXTURE_2D, skyboxFaces[slot]);
        GLint format = 0, wrap = 0, minFilter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(format, GL_RGBA);
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(minFilter, GL_LINEAR);
        // Keeps rows tightly packed whatever was set before, so that 512 * 512 * 3 bytes are
        // exactly what the GL writes into stored.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
        EXPECT_EQ(std::memcmp(stored.data(), slotImages[slot]->pixels, stored.size()), 0);
    }
}

TEST_F(SkyboxTest, SkyboxShowsWhatTheSkyCubeMapShowsInEveryDirection) {
    LoadSkyCube();
    LoadSkyboxFaces();
    const ShaderProgram lookup = BuildProgram(cubeDirectionVertexSource, cubeLookupFragmentSource);
    constexpr int size = 200;
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    // The direction (1, 1, 1) lies 54.7 degrees from each axis, so half of 110 degrees just brings
    // the centres of the three faces around that corner into view. gluPerspective multiplies the
    // current matrix, so the projection must still be the identity here.
    gluPerspective(110, 1, 0.05, 10);
    glMatrixMode(GL_MODELVIEW);
    // Two views into opposite corners of the cube see all six faces between them.
    const double corners[2][3] = {{1, 1, 1}, {-1, -1, -1}};
    for (const auto& c : corners) {
        glLoadIdentity();
        gluLookAt(0, 0, 0, c[0], c[1], c[2], 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawSkyboxUnlit();
        const PixelBlock sky = ReadPixels(0, 0, size, size);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(lookup.program);
        // DrawSkybox only supplies the box here; the bound program decides the colours, so the
        // tint plays no part. The program must be off again before the next round's
        // DrawSkyboxUnlit.
        DrawSkybox();
        glUseProgram(0);
        const PixelBlock cube = ReadPixels(0, 0, size, size);
        const std::string view = c[0] > 0 ? "corner_pos" : "corner_neg";
        DumpIfAsked("skybox_" + view, sky);
        DumpIfAsked("skycube_" + view, cube);

        // Filtering near the cube's edges may differ by a step; a wrong corner or slot
        // differs across whole faces.
        int blank = 0, off = 0;
        for (size_t i = 0; i < sky.bytes.size(); i += 4) {
            int worst = 0;
            for (int ch = 0; ch < 3; ++ch) {
                // The channel that differs most decides: (10, 20, 30) against (12, 20, 25) gives
                // 5, which is over 3 and counts as off. Alpha is ignored.
                worst = std::max(worst, std::abs(sky.bytes[i + ch] - cube.bytes[i + ch]));
            }
            if (worst > 3) ++off;
            if (sky.bytes[i] + sky.bytes[i + 1] + sky.bytes[i + 2] == 0) ++blank;
        }
        // With 200 x 200 pixels this allows 200 differing pixels, and the next check 400 black
        // ones.
        EXPECT_LE(off, size * size / 200) << view << ": pixels that differ";
        EXPECT_LE(blank, size * size / 100) << view << ": the sky must cover the view";
    }
}

TEST_F(SkyboxTest, TintFollowsTheColourUnlitDoesNotAndTheEnableStateIsRestored) {
    LoadSkyboxFaces();
    const GLenum caps[4] = {GL_TEXTURE_2D, GL_LIGHTING, GL_BLEND, GL_CULL_FACE};
    ResetPerspective(45);  // looking down -z, straight at slot 0
    for (bool enabledBefore : {false, true}) {
        SCOPED_TRACE(enabledBefore ? "all enabled before" : "all disabled before");
        for (GLenum cap : caps) enabledBefore ? glEnable(cap) : glDisable(cap);
        // Blending that keeps the framebuffer: only a pass that turns blending off shows.
        glBlendFunc(GL_ZERO, GL_ONE);
        glCullFace(GL_BACK);

        glClear(GL_COLOR_BUFFER_BIT);
        // The colour is set for the unlit draw too. If that draw let it through, a red of 200
        // would read 100 in both pictures, and the comparison below, expecting 50, would fail.
        glColor4f(0.5f, 0.25f, 1.0f, 1.0f);
        DrawSkyboxUnlit();
        for (GLenum cap : caps) EXPECT_EQ(glIsEnabled(cap), enabledBefore) << "after unlit " << cap;
        const PixelBlock unlit = ReadPixels(0, 0, 1024, 768);

        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(0.5f, 0.25f, 1.0f, 1.0f);
        // The blend function still keeps the framebuffer, so blending left on would hide the
        // tinted sky. Turning it off here is also why GL_BLEND is skipped in the check after the
        // draw.
        glDisable(GL_BLEND);
        DrawSkybox();
        for (GLenum cap : caps) {
            if (cap == GL_BLEND) continue;
            EXPECT_EQ(glIsEnabled(cap), enabledBefore) << "after tinted " << cap;
        }
        const PixelBlock tinted = ReadPixels(0, 0, 1024, 768);
        DumpIfAsked(enabledBefore ? "skybox_unlit_on" : "skybox_unlit_off", unlit);
        DumpIfAsked(enabledBefore ? "skybox_tinted_on" : "skybox_tinted_off", tinted);

        // The sky is dark: compare at its brightest pixel of each quarter, where a wrong
        // tint cannot hide in the rounding.
        for (int quarter = 0; quarter < 4; ++quarter) {
            const int x0 = (quarter % 2) * 512, y0 = (quarter / 2) * 384;
            // Starting at -1 lets the first pixel win even when it is black; on a tie the earlier
            // pixel stays.
            int bestX = x0, bestY = y0, bestSum = -1;
            for (int y = y0; y < y0 + 384; ++y) {
                for (int x = x0; x < x0 + 512; ++x) {
                    const Rgba8 c = unlit.At(x, y);
                    if (c.r + c.g + c.b > bestSum) bestX = x, bestY = y, bestSum = c.r + c.g + c.b;
                }
            }
            const Rgba8 full = unlit.At(bestX, bestY);
            const std::string where =
                "pixel " + std::to_string(bestX) + "," + std::to_string(bestY);
            EXPECT_GT(bestSum, 300) << where << " shows a star";
            // A brightest pixel of (120, 110, 100) sums to 330 and passes the check above; its
            // tinted counterpart must then be within 1 of (60, 27.5, 100).
            ExpectRgbNear(tinted.At(bestX, bestY), full.r * 0.5, full.g * 0.25, full.b, 1.0, where);
        }
    }
}

}  // namespace
