// Bitmap text: one textured quad per character from the glyph atlas and glyphTable, the pen
// moved by translating the modelview matrix. Keeps no state; binding the atlas, enabling
// texturing, the colour and the line's start position are the caller's.
#pragma once

#include <cstdint>

// One glyph's metrics in atlas pixels (the atlas is 512 x 512). glyphTable holds these
// records word after word, ended by a record whose code is 255.
struct GlyphRecord {
    int32_t code;
    int32_t atlasX;       // left column of the cell
    int32_t atlasY;       // first stored row of the cell
    int32_t glyphWidth;
    int32_t glyphHeight;
    int32_t xOffset;      // the quad's left edge lies at -xOffset / 512 from the pen, unscaled
    int32_t yOffset;      // height of the glyph's lower edge above the baseline
    int32_t xAdvance;     // pen advance after the glyph
};

// Draws `text` (NUL-terminated bytes) with alpha blending, glyphs scaled by `scale`, and
// leaves blending disabled and the modelview translated by the sum of the advances.
// A byte missing from glyphTable is skipped: nothing drawn, no advance.
void DrawText(const char* text, float scale);
