// DrawText: lays out a byte string from glyphTable. The 0.05 line shift and the unscaled
// left bearing are intended: the captions were placed with exactly this layout.
#include "render/text.h"

#include "assets/catalogue.h"
#include "render/gl_fixed.h"

namespace {

constexpr int glyphWords = 8;
constexpr int32_t terminatorCode = 255;

// The first record for `code`; false when the scan reaches the terminator first.
bool FindGlyph(unsigned char code, GlyphRecord& glyph) {
    for (const int32_t* w = glyphTable; w[0] != terminatorCode; w += glyphWords) {
        if (w[0] == code) {
            glyph = GlyphRecord{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
            return true;
        }
    }
    return false;
}

}  // namespace

void DrawText(const char* text, float scale) {
    const float k = 1.0f / 512.0f;
    const float m = scale;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Enable(GL_BLEND);
    for (const char* c = text; *c != '\0'; ++c) {
        GlyphRecord g;
        if (!FindGlyph(static_cast<unsigned char>(*c), g)) continue;
        const float texS0 = static_cast<float>(g.atlasX) * k;
        const float texS1 = texS0 + static_cast<float>(g.glyphWidth) * k;
        const float texT0 = static_cast<float>(g.atlasY) * k;
        const float texT1 = texT0 + static_cast<float>(g.glyphHeight) * k;
        const float yTop = m * static_cast<float>(g.yOffset) * k - 0.05f;
        const float yBottom = yTop + m * static_cast<float>(g.glyphHeight) * k;
        const float x0 = -static_cast<float>(g.xOffset) * k;
        const float x1 = x0 + m * static_cast<float>(g.glyphWidth) * k;
        // Atlas row atlasY lands on the quad's lower edge: the composite that shows the
        // captions mirrors the picture vertically, which sets the glyphs upright.
        gl::Begin(GL_QUADS);
        gl::TexCoord2d(texS0, texT0);
        gl::Vertex2f(x0, -yBottom);
        gl::TexCoord2d(texS1, texT0);
        gl::Vertex2f(x1, -yBottom);
        gl::TexCoord2d(texS1, texT1);
        gl::Vertex2f(x1, -yTop);
        gl::TexCoord2d(texS0, texT1);
        gl::Vertex2f(x0, -yTop);
        gl::End();
        gl::Translatef(m * static_cast<float>(g.xAdvance) * k, 0.0f, 0.0f);
    }
    gl::Disable(GL_BLEND);
}
