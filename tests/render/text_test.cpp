// Bitmap text: where the pen ends up, the blend state left behind, and where each glyph's
// quad lands with which part of the atlas. Metrics are read from glyphTable by the test's
// own scan, so the checks hold for whichever font the atlas was baked from.
#include <GL/glew.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "render/text.h"
#include "tests/render/gl_fixture.h"

namespace {

class TextTest : public GlTest {};

double PenX() {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    return m[12];
}

// The first glyphTable record for `code`, read word by word.
struct Metrics {
    int code, atlasX, atlasY, width, height, xOffset, yOffset, xAdvance;
};
Metrics Lookup(unsigned char code) {
    for (int i = 0; i + 8 <= glyphTableWords; i += 8) {
        const int32_t* w = glyphTable + i;
        if (w[0] == code) return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
    }
    ADD_FAILURE() << "no glyph for " << int(code);
    return {};
}

int Advances(const char* text) {
    int sum = 0;
    for (const char* c = text; *c; ++c) sum += Lookup(static_cast<unsigned char>(*c)).xAdvance;
    return sum;
}

TEST_F(TextTest, ThePenMovesBySumOfScaledAdvances) {
    struct Case {
        const char* text;
        float scale;
        double advance;  // in atlas pixels, before scaling
    };
    const Case cases[] = {
        {"Despite Hangovers", 5.0f, double(Advances("Despite Hangovers"))},
        {"Fag", 2.0f, double(Advances("Fag"))},
        {"W\"", 1.0f, double(Advances("W\""))},
        {" ", 5.0f, 23},  // the first space record: a zero-sized cell, advance 23
        {"", 5.0f, 0},
    };
    for (const Case& c : cases) {
        glLoadIdentity();
        glTranslatef(0.25f, 0, 0);
        DrawText(c.text, c.scale);
        EXPECT_NEAR(PenX(), 0.25 + c.advance * c.scale / 512.0, 1e-5) << '"' << c.text << '"';
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_EQ(m[13], 0.0f) << "the pen moves along x only";
    }
    // A second call continues where the first left the pen.
    glLoadIdentity();
    DrawText("Fa", 1.0f);
    DrawText("g", 1.0f);
    EXPECT_NEAR(PenX(), Advances("Fag") / 512.0, 1e-6);
}

TEST_F(TextTest, BlendFunctionIsSetAndBlendingLeftOffEvenForNoText) {
    for (const char* text : {"", "Fear"}) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glLoadIdentity();
        DrawText(text, 5.0f);
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_SRC_ALPHA) << '"' << text << '"';
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA) << '"' << text << '"';
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << '"' << text << '"';
    }
}

TEST_F(TextTest, GlyphQuadsHangFromTheLineWithTheirAtlasCellUpsideDown) {
    // An atlas whose texels name themselves: red = column / 2, green = row / 2.
    std::vector<uint8_t> atlas(512 * 512 * 4);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            uint8_t* p = &atlas[(y * 512 + x) * 4];
            p[0] = uint8_t(x / 2), p[1] = uint8_t(y / 2), p[2] = 0, p[3] = 255;
        }
    }
    const unsigned texture = MakeTestTexture(512, 512, atlas);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // One unit of the text's frame is 512 window pixels; the line starts at (0, 384).
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 2, -0.75, 0.75, -1, 1);
    glMatrixMode(GL_MODELVIEW);

    const float scale = 5.0f;
    for (const char* text : {"F", "g"}) {  // a capital on the baseline, a descender
        SCOPED_TRACE(text);
        const Metrics g = Lookup(static_cast<unsigned char>(text[0]));
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        DrawText(text, scale);
        DumpIfAsked(std::string("text_") + text, ReadPixels(0, 0, 300, 768));
        // In window pixels: the bearing is not scaled, and the line sits 0.05 units
        // (25.6 pixels) above the glyphs' top edge reference.
        const double left = -g.xOffset, right = left + scale * g.width;
        const double lowEdge = 384 - (scale * g.yOffset - 25.6 + scale * g.height);
        const double highEdge = 384 - (scale * g.yOffset - 25.6);
        const int x0 = int(left), x1 = int(right) - 1;
        const int y0 = int(lowEdge + 0.5), y1 = int(highEdge - 0.5);
        for (int y : {y0, (y0 + y1) / 2, y1}) {
            for (int x : {x0, (x0 + x1) / 2, x1}) {
                // The cell's first row, atlasY, lies on the quad's lower edge.
                const double column = g.atlasX + (x + 0.5 - left) / scale;
                const double row = g.atlasY + (y + 0.5 - lowEdge) / scale;
                ExpectRgbNear(ReadPixel(x, y), column / 2, row / 2, 0, 1.5,
                              "inside at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
        const int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
        for (const auto& outside : {std::pair{x0 - 1, midY}, std::pair{x1 + 1, midY},
                                    std::pair{midX, y0 - 1}, std::pair{midX, y1 + 1}}) {
            ExpectRgbNear(ReadPixel(outside.first, outside.second), 0, 0, 0, 0,
                          "outside at " + std::to_string(outside.first) + "," +
                              std::to_string(outside.second));
        }
    }
    glDeleteTextures(1, &texture);
}

}  // namespace
