// FreeType wrapper; see font.h.
#include "font.h"

#include <cstdio>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace bake {

// Turns characters of one font face into coverage masks, text lines, polygon outlines and painted
// text. Rasterising goes through LoadScaled, which leaves its result in the face's single glyph
// slot, so each caller copies what it needs before the next load. The size and transform set on
// the face persist between calls, which is why the methods that work in font units clear the
// transform first. PaintText and MeasureText build on Font::Text, so measured and painted widths
// agree.
struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

// The environment variable, when set, replaces the default path without any check here; a bad path
// ends the bake in the Font constructor.
const char* FontPath() {
    const char* env = std::getenv("TOLLENVARINE_FONT");
    return env ? env : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

Font::Font(const char* path) : impl(new Impl) {
    // FreeType returns nonzero on failure, and the short circuit keeps FT_New_Face from running
    // without a library.
    if (FT_Init_FreeType(&impl->lib) || FT_New_Face(impl->lib, path, 0, &impl->face)) {
        std::fprintf(stderr, "assets_bake: cannot load font %s (install fonts-dejavu-core)\n", path);
        std::exit(1);
    }
}

Font::~Font() {
    // The face goes first, because closing the library also destroys the faces it still owns.
    FT_Done_Face(impl->face);
    FT_Done_FreeType(impl->lib);
    delete impl;
}

int Font::UnitsPerEm() const { return impl->face->units_per_EM; }

namespace {

// Renders c into the face's glyph slot. At 72 dpi a point equals a pixel, so pixelSize * 64 is the
// em height in 26.6 units; xScale widens the outline through a 16.16 matrix, and delta shifts it
// in 1/64 pixels. The unsigned char cast keeps bytes above 127 from becoming huge codes by sign
// extension.
void LoadScaled(FT_Face face, char c, double pixelSize, double xScale, FT_Vector delta) {
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72);
    FT_Matrix m{FT_Fixed(std::lround(xScale * 65536)), 0, 0, 0x10000};
    FT_Set_Transform(face, &m, &delta);
    if (FT_Load_Char(face, FT_ULong((unsigned char)c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
        std::fprintf(stderr, "assets_bake: cannot render glyph '%c'\n", c);
        std::exit(1);
    }
}

Mask BitmapMask(const FT_Bitmap& bm) {
    Mask m(int(bm.width), int(bm.rows));
    // Rows are stepped by pitch, not width, since FreeType may pad them.
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) m.At(x, y) = bm.buffer[y * bm.pitch + x] / 255.0f;
    return m;
}

}  // namespace

GlyphBitmap Font::Glyph(char c, double pixelSize) {
    LoadScaled(impl->face, c, pixelSize, 1.0, {0, 0});
    FT_GlyphSlot g = impl->face->glyph;
    GlyphBitmap out;
    out.mask = BitmapMask(g->bitmap);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.advance = int(std::lround(g->linearHoriAdvance / 65536.0));
    return out;
}

// Unscaled kerning is independent of the size last set on the face; a missing table or a failed
// lookup counts as no kerning.
double Font::KerningUnits(char left, char right) {
    if (!FT_HAS_KERNING(impl->face)) return 0;
    FT_Vector k;
    FT_UInt a = FT_Get_Char_Index(impl->face, FT_ULong((unsigned char)left));
    FT_UInt b = FT_Get_Char_Index(impl->face, FT_ULong((unsigned char)right));
    if (FT_Get_Kerning(impl->face, a, b, FT_KERNING_UNSCALED, &k)) return 0;
    return double(k.x);
}

double Font::AdvanceUnits(char c) {
    // Without this reset, the advance would carry the xScale of an earlier LoadScaled.
    FT_Set_Transform(impl->face, nullptr, nullptr);
    FT_Load_Char(impl->face, FT_ULong((unsigned char)c), FT_LOAD_NO_SCALE);
    return double(impl->face->glyph->advance.x);
}

TextMask Font::Text(const std::string& s, double pixelSize, double xScale, double tracking) {
    struct Placed {
        Mask mask;
        int x, y;  // top-left relative to pen origin / baseline (y down)
    };
    std::vector<Placed> placed;
    double unitsToPx = pixelSize / UnitsPerEm() * xScale;
    double pen = 0;
    // Starting from a 1 x 1 box at the pen origin keeps the mask non-empty even when no glyph has
    // pixels, as with spaces.
    int minX = 0, minY = 0, maxX = 1, maxY = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i > 0) pen += KerningUnits(s[i - 1], s[i]) * unitsToPx;
        // Sub-pixel pen position through the transform's delta (26.6 units).
        double whole = std::floor(pen);
        // Flooring keeps the fraction non-negative: a pen at 12.3 gives whole 12 and a delta of
        // 19/64.
        FT_Vector delta{FT_Pos(std::lround((pen - whole) * 64)), 0};
        LoadScaled(impl->face, s[i], pixelSize, xScale, delta);
        FT_GlyphSlot g = impl->face->glyph;
        Placed p{BitmapMask(g->bitmap), int(whole) + g->bitmap_left, -g->bitmap_top};
        if (p.mask.w > 0) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x + p.mask.w);
            maxY = std::max(maxY, p.y + p.mask.h);
        }
        placed.push_back(std::move(p));
        // The linear (unhinted, untransformed) advance, widened like the glyph.
        pen += g->linearHoriAdvance / 65536.0 * xScale + tracking;
    }
    // Tracking belongs between letters, so the one added after the last is taken back.
    pen -= tracking;
    TextMask out;
    maxX = std::max(maxX, int(std::ceil(pen)));
    out.mask = Mask(maxX - minX, maxY - minY);
    out.originX = -minX;
    out.baselineY = -minY;
    out.width = int(std::lround(pen));
    for (const Placed& p : placed)
        for (int y = 0; y < p.mask.h; ++y)
            for (int x = 0; x < p.mask.w; ++x) {
                float& d = out.mask.At(p.x - minX + x, p.y - minY + y);
                // Neighbouring glyphs can share pixels, so coverage is summed and capped at 1.
                d = std::min(1.0f, d + p.mask.v[size_t(y) * p.mask.w + x]);
            }
    return out;
}

namespace {

struct Decomposer {
    std::vector<Contour> contours;
    // The current point, kept because FreeType passes curve callbacks only the control and end
    // points.
    Vec2 last;
    int segments = 8;
};

Vec2 ToVec(const FT_Vector* v) { return {double(v->x), double(v->y)}; }

int MoveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->contours.emplace_back();
    d->last = ToVec(to);
    d->contours.back().push_back(d->last);
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->last = ToVec(to);
    d->contours.back().push_back(d->last);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    Vec2 p0 = d->last, p1 = ToVec(control), p2 = ToVec(to);
    // Starts at 1 because the curve's start is already in the contour; the last step has t = 1 and
    // lands on the end point.
    for (int i = 1; i <= d->segments; ++i) {
        double t = double(i) / d->segments, u = 1 - t;
        d->contours.back().push_back(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
    }
    d->last = p2;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    Vec2 p0 = d->last, p1 = ToVec(c1), p2 = ToVec(c2), p3 = ToVec(to);
    for (int i = 1; i <= d->segments; ++i) {
        double t = double(i) / d->segments, u = 1 - t;
        d->contours.back().push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                                     p3 * (t * t * t));
    }
    d->last = p3;
    return 0;
}

}  // namespace

std::vector<Contour> Font::Outline(char c, int segmentsPerCurve) {
    FT_Set_Transform(impl->face, nullptr, nullptr);
    FT_Load_Char(impl->face, FT_ULong((unsigned char)c), FT_LOAD_NO_SCALE);
    Decomposer d;
    d.segments = segmentsPerCurve;
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline_Decompose(&impl->face->glyph->outline, &funcs, &d);
    // Drop the closing point that repeats the first one.
    for (Contour& ct : d.contours) {
        while (ct.size() > 1 && Length(ct.back() - ct.front()) < 1e-9) ct.pop_back();
    }
    return d.contours;
}

int MeasureText(Font& font, const std::string& s, const TextStyle& style) {
    // Dividing the height by aspect and widening by it again keeps the em width at size: 32 at
    // aspect 1.25 is 25.6 pixels tall and 32 wide.
    return font.Text(s, style.size / style.aspect, style.aspect, style.tracking).width;
}

int PaintText(Image& img, Font& font, const std::string& s, double x, double baseline, Align align,
              const TextStyle& style) {
    double px = style.size / style.aspect;
    TextMask t = font.Text(s, px, style.aspect, style.tracking);
    double left = align == Align::Left ? x : align == Align::Centre ? x - t.width / 2.0 : x - t.width;
    int ox = int(std::lround(left)) - t.originX, oy = int(std::lround(baseline)) - t.baselineY;
    for (auto [sigma, weight] : style.glows) {
        // Three sigmas of padding leave room for the blur to fade out; sigma 2.5 gives 8 pixels,
        // subtracted again when the glow is placed.
        int border = int(std::ceil(sigma * 3));
        Mask blurred = Pad(t.mask, border);
        Blur(blurred, sigma);
        AddMask(img, blurred, ox - border, oy - border, style.glow, weight * style.opacity);
    }
    // The core, shaded from top to bottom of the em box.
    double top = t.baselineY - 0.75 * px;
    for (int y = 0; y < t.mask.h; ++y) {
        // The gradient runs from 0.75 em above the baseline down to it; descenders keep the bottom
        // colour. With px = 40 it spans 30 rows.
        Rgb c = Mix(style.top, style.bottom, Saturate((y - top) / (0.75 * px)));
        for (int xx = 0; xx < t.mask.w; ++xx) {
            int X = ox + xx, Y = oy + y;
            if (X < 0 || Y < 0 || X >= img.w || Y >= img.h) continue;
            Over(img.At(X, Y), c, t.mask.v[size_t(y) * t.mask.w + xx] * style.opacity);
        }
    }
    return t.width;
}

}  // namespace bake
