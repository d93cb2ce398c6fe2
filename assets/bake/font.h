// FreeType at bake time: the one system font (DejaVu Sans Bold from fonts-dejavu-core)
// rendered unhinted into masks, and its outlines flattened into polygons for the 3D title.
// Unhinted rendering keeps the bytes independent of the FreeType version's hinting.
#pragma once

#include <string>
#include <vector>

#include "common.h"
#include "image.h"

namespace bake {

struct GlyphBitmap {
    Mask mask;       // coverage, top row first
    int left = 0;    // bitmap's left edge from the pen, pixels
    int top = 0;     // bitmap's top edge above the baseline, pixels
    int advance = 0; // pen advance, pixels (rounded)
};

struct TextMask {
    Mask mask;
    int originX = 0;    // pen start column inside the mask
    int baselineY = 0;  // baseline row inside the mask
    int width = 0;      // advance width of the whole string, pixels
};

// A closed polygon in font units, y up; TrueType winds outer contours clockwise.
using Contour = std::vector<Vec2>;

class Font {
public:
    explicit Font(const char* path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    GlyphBitmap Glyph(char c, double pixelSize);
    // A line of text at pixelSize; xScale squeezes or widens it horizontally (for images
    // whose pixels are not square on screen); tracking adds pixels between letters.
    TextMask Text(const std::string& s, double pixelSize, double xScale = 1.0, double tracking = 0.0);

    // Outline of one character in font units, curves flattened to segmentsPerCurve lines.
    std::vector<Contour> Outline(char c, int segmentsPerCurve);
    double AdvanceUnits(char c);
    double KerningUnits(char left, char right);
    int UnitsPerEm() const;

private:
    struct Impl;
    Impl* impl;
};

const char* FontPath();

// Text painted into a picture, with a glow. Sizes are in display units: aspect is how
// much taller than wide one pixel of the picture appears on screen, and the glyphs are
// widened by it so that they look right there. x is the left edge, centre or right edge
// by align; baseline is a pixel row.
enum class Align { Left, Centre, Right };
struct TextStyle {
    double size = 32;
    double aspect = 1.0;
    double tracking = 0;  // display units between letters
    Rgb top{1, 1, 1}, bottom{1, 1, 1};  // colour gradient over the em height
    Rgb glow{0.2, 0.8, 1.0};
    std::vector<std::pair<double, double>> glows;  // (sigma in pixels, strength)
    double opacity = 1.0;
};
// Returns the text's width in pixels.
int PaintText(Image& img, Font& font, const std::string& s, double x, double baseline, Align align,
              const TextStyle& style);
int MeasureText(Font& font, const std::string& s, const TextStyle& style);

}  // namespace bake
