// The glyph atlas img512x512Alpha with glyphTable, and captionTable.
// Glyphs of DejaVu Sans Bold are rendered unhinted and shelf-packed tallest first; each
// record keeps its meaning in the text routine: the cell's top row is atlasY, yOffset is the
// cell's lower edge above the baseline, xOffset the negated left bearing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets.h"
#include "font.h"

namespace bake {

namespace {

// The table's characters after the two spaces, in ascending code order.
std::string GlyphChars() {
    std::string s = "!\"'()*,./0123456789?";
    for (char c = 'A'; c <= 'Z'; ++c) s += c;
    for (char c = 'a'; c <= 'z'; ++c) s += c;
    return s;
}

constexpr double kGlyphPixels = 78.0;  // em size: capitals about 57 px, descending letters about 75 px
constexpr int kAtlas = 512;
constexpr int kPad = 1;  // empty border inside each cell, so linear filtering stays clean

}  // namespace

GlyphAssets BakeGlyphs() {
    Font font(FontPath());
    std::string chars = GlyphChars();
    struct Item {
        char c;
        GlyphBitmap g;
        int cellW, cellH, x = 0, y = 0;
    };
    std::vector<Item> items;
    for (char c : chars) {
        GlyphBitmap g = font.Glyph(c, kGlyphPixels);
        int w = g.mask.w + 2 * kPad, h = g.mask.h + 2 * kPad;
        items.push_back({c, std::move(g), w, h});
    }
    // Shelf packing, tallest first (ties by code, so the order is fixed).
    std::vector<Item*> order;
    for (Item& it : items) order.push_back(&it);
    std::stable_sort(order.begin(), order.end(), [](Item* a, Item* b) { return a->cellH > b->cellH; });
    int x = 1, y = 1, shelf = 0;
    for (Item* it : order) {
        if (x + it->cellW + 1 > kAtlas) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        it->x = x;
        it->y = y;
        x += it->cellW + 1;
        shelf = std::max(shelf, it->cellH);
    }
    if (y + shelf + 1 > kAtlas) {
        std::fprintf(stderr, "assets_bake: glyphs do not fit the atlas\n");
        std::exit(1);
    }

    Mask atlas(kAtlas, kAtlas);
    GlyphAssets out;
    // The first space record is the one DrawText finds; the second is never reached.
    for (int32_t w : {32, 1, 1, 0, 0, -384, -63, 23, 32, 0, 0, 0, 0, 0, 0, 23}) out.table.push_back(w);
    for (const Item& it : items) {
        for (int yy = 0; yy < it.g.mask.h; ++yy)
            for (int xx = 0; xx < it.g.mask.w; ++xx)
                atlas.At(it.x + kPad + xx, it.y + kPad + yy) = it.g.mask.v[size_t(yy) * it.g.mask.w + xx];
        int bottom = it.g.top - it.g.mask.h - kPad;  // the cell's lower edge above the baseline
        int32_t rec[8] = {int32_t((unsigned char)it.c), it.x, it.y, it.cellW, it.cellH,
                          -(it.g.left - kPad), bottom, it.g.advance};
        out.table.insert(out.table.end(), rec, rec + 8);
    }
    out.table.push_back(255);
    out.table.push_back(0);
    out.atlas = MaskBytes(atlas);
    return out;
}

Bytes BakeCaptions() {
    const char* captions[10] = {"Fear",         "Problems",         "Stress",         "Hangovers",
                                "Time",         "Despite Fear",     "Despite Problems", "Despite Stress",
                                "Despite Hangovers", "Despite Time"};
    Bytes out(270, 0);
    for (int i = 0; i < 10; ++i) std::memcpy(out.data() + i * 27, captions[i], std::strlen(captions[i]));
    return out;
}

}  // namespace bake
