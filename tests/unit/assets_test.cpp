// Unit tests of the built-in assets: names and sizes, mesh invariants,
// the glyph and caption tables, seamless cube faces and a
// deterministic bake whose output is what the executable embeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "assets/catalogue.h"

namespace {

// Checks the built-in assets against expectations written out here. The two name tables drive
// lookups through FindAsset, and the tests then examine the pixels, mesh arrays, glyph rows and
// captions behind the entries. Glyph, Atlas and Ink tie the glyph table to its atlas picture,
// while FaceDir, Lookup and SeamError walk across cube edges to compare neighbouring faces. Where
// TOLLENVARINE_BAKE_PATH is defined, two further tests run that program twice, compare its
// outputs, and match the blob against the arrays linked into this test. Mesh counts hold the last
// index rather than the number of elements, so loops over them run up to and including the count.
struct ImageCase {
    const char* name;
    int width, height, channels;
};

// A new image needs a row here, and a new mesh a name in kMeshes: the catalogue's size is checked
// against both tables, and several tests use the lookup's result directly, so the names must
// exist.
const ImageCase kImages[] = {
    {"img512x298RgbaA", 512, 298, 4}, {"img512x298RgbaB", 512, 298, 4}, {"img512x298RgbaC", 512, 298, 4},
    {"sky512Face0", 512, 512, 3},     {"sky512Face1", 512, 512, 3},     {"sky512Face2", 512, 512, 3},
    {"sky512Face3", 512, 512, 3},     {"sky512Face4", 512, 512, 3},     {"sky512Face5", 512, 512, 3},
    {"env256Face0", 256, 256, 3},     {"env256Face1", 256, 256, 3},     {"env256Face2", 256, 256, 3},
    {"env256Face3", 256, 256, 3},     {"env256Face4", 256, 256, 3},     {"env256Face5", 256, 256, 3},
    {"img128x128Rgba", 128, 128, 4},  {"img256x256RgbA", 256, 256, 3},  {"img256x256RgbB", 256, 256, 3},
    {"img600x182Rgba", 600, 182, 4},  {"img561x413Rgba", 561, 413, 4},  {"img512x512Rgb", 512, 512, 3},
    {"img162x20Rgba", 162, 20, 4},    {"img800x469Rgba", 800, 469, 4},  {"img512x512Alpha", 512, 512, 1},
};

const char* const kMeshes[] = {"mesh2227", "mesh5327", "mesh64471", "mesh287",  "mesh11577",
                               "mesh12012", "mesh3993", "mesh7837",  "mesh2643", "mesh3043",
                               "mesh7889", "mesh9757", "mesh6175",  "mesh3059", "mesh5751",
                               "mesh203A", "mesh203B", "mesh6537",  "mesh6343", "mesh2953"};

TEST(AssetCatalogue, EveryImageHasItsNameSizeAndLayout) {
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        const AssetEntry* e = FindAsset(c.name);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->image, nullptr);
        EXPECT_EQ(e->mesh, nullptr);
        EXPECT_EQ(e->image->width, c.width);
        EXPECT_EQ(e->image->height, c.height);
        EXPECT_EQ(e->image->channels, c.channels);
        // Rows are packed without padding: 162 × 20 × 4 gives 12960 bytes. Converting the width
        // first makes the whole product size_t.
        size_t bytes = size_t(c.width) * c.height * c.channels;
        EXPECT_EQ(e->image->bytes, bytes);
        EXPECT_EQ(e->bytes, bytes);
        EXPECT_EQ(e->data, e->image->pixels);
    }
}

TEST(AssetCatalogue, NamedConstantsAreTheCatalogueEntries) {
    EXPECT_EQ(FindAsset("img800x469Rgba")->image, &img800x469Rgba);
    EXPECT_EQ(FindAsset("sky512Face5")->image, &sky512Face5);
    EXPECT_EQ(FindAsset("mesh203B")->mesh, &mesh203B);
    EXPECT_EQ(FindAsset("glyphTable")->data, static_cast<const void*>(glyphTable));
    // 74 rows of eight 32-bit integers take 2368 bytes, and the terminator adds only two integers,
    // 8 bytes more.
    EXPECT_EQ(FindAsset("glyphTable")->bytes, 2376u);
    EXPECT_EQ(FindAsset("captionTable")->data, static_cast<const void*>(captionTable));
    EXPECT_EQ(FindAsset("captionTable")->bytes, 270u);
    EXPECT_EQ(FindAsset("img999x1Rgb"), nullptr);
    // 24 images, 20 meshes and the two tables make 46, so an entry added to the catalogue but not
    // listed here fails the test.
    EXPECT_EQ(assetCatalogueSize, std::size(kImages) + std::size(kMeshes) + 2);
}

// A picture that came out blank (all black, all one colour) is a broken generator.
TEST(AssetCatalogue, EveryImageHasContent) {
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        const ImageAsset& img = *FindAsset(c.name)->image;
        // Starting the range inverted lets the first byte set both ends. Bytes of every channel
        // count, alpha included.
        int lo = 255, hi = 0;
        double sum = 0;
        for (size_t i = 0; i < img.bytes; ++i) {
            lo = std::min<int>(lo, img.pixels[i]);
            hi = std::max<int>(hi, img.pixels[i]);
            sum += img.pixels[i];
        }
        EXPECT_GT(hi - lo, 64);
        EXPECT_GT(sum / double(img.bytes), 2.0);
    }
}

TEST(AssetCatalogue, PicturesWithAlphaHaveTransparentAndOpaqueParts) {
    for (const char* name : {"img800x469Rgba", "img600x182Rgba", "img561x413Rgba", "img128x128Rgba"}) {
        SCOPED_TRACE(name);
        const ImageAsset& img = *FindAsset(name)->image;
        int clear = 0, solid = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
        for (size_t i = 3; i < img.bytes; i += 4) {
            clear += img.pixels[i] == 0;
            solid += img.pixels[i] > 200;
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(solid, 0);
    }
}

// Needs no set-up, since the catalogue is global; the parameter is a mesh's name.
class MeshInvariants : public ::testing::TestWithParam<const char*> {};

TEST_P(MeshInvariants, HoldForTheFiveArrays) {
    const MeshAsset& m = *FindAsset(GetParam())->mesh;
    // Positions and normals pair up one to one. Texture coordinates may outnumber them but not
    // fall short, so a vertex index is valid in all three arrays.
    ASSERT_EQ(m.nNrm, m.nPos);
    ASSERT_GE(m.nTex, m.nPos);
    ASSERT_GT(m.nPos, 2u);
    uint32_t largest = 0;
    std::vector<bool> used(m.nPos + 1, false);
    for (size_t i = 0; i < (size_t(m.nIdx) + 1) * 3; ++i) {
        // Must come before the write to `used`, which has nPos + 1 elements: this bound keeps that
        // write inside it.
        ASSERT_LE(m.indices[i], m.nPos) << "index " << i;
        largest = std::max(largest, m.indices[i]);
        used[m.indices[i]] = true;
    }
    EXPECT_EQ(largest, m.nPos);
    // Together with the upper bound above, this means the triangles refer to exactly the vertices
    // 0 to nPos, with no gaps.
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "vertices no triangle uses";

    double extent = 0;
    for (size_t i = 0; i <= m.nPos; ++i) {
        const float* p = m.positions + 3 * i;
        const float* n = m.normals + 3 * i;
        ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        double len = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
        ASSERT_NEAR(len, 1.0, 1e-4) << "normal " << i;
        // The largest absolute coordinate gives the mesh's scale, which the triangle test below
        // needs for its threshold.
        extent = std::max({extent, std::fabs(double(p[0])), std::fabs(double(p[1])), std::fabs(double(p[2]))});
    }
    for (size_t i = 0; i <= m.nTex; ++i)
        ASSERT_TRUE(std::isfinite(m.texcoords[2 * i]) && std::isfinite(m.texcoords[2 * i + 1]));

    // No degenerate triangles, and the normals face the way the triangles wind.
    size_t agree = 0;
    for (size_t t = 0; t <= m.nIdx; ++t) {
        const uint32_t* v = m.indices + 3 * t;
        double a[3], b[3], c[3];
        for (int k = 0; k < 3; ++k) {
            // Two edges from the triangle's first corner; their cross product c is the face normal
            // implied by the winding, and its length is twice the area.
            a[k] = m.positions[3 * v[1] + k] - m.positions[3 * v[0] + k];
            b[k] = m.positions[3 * v[2] + k] - m.positions[3 * v[0] + k];
        }
        c[0] = a[1] * b[2] - a[2] * b[1];
        c[1] = a[2] * b[0] - a[0] * b[2];
        c[2] = a[0] * b[1] - a[1] * b[0];
        double area2 = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        // The limit grows with the square of the size, as areas do, so scaling a mesh doesn't
        // change the verdict: an extent of 10 gives 1e-10.
        ASSERT_GT(area2, extent * extent * 1e-12) << "degenerate triangle " << t;
        double d = 0;
        // The sign of c against the sum of the three corner normals tells whether they point to
        // the same side; a zero doesn't count as agreement.
        for (uint32_t k : {v[0], v[1], v[2]})
            for (int j = 0; j < 3; ++j) d += c[j] * m.normals[3 * k + j];
        agree += d > 0;
    }
    // Up to 3 in 100 triangles may disagree: of 1000, at least 970 must match.
    EXPECT_GE(double(agree), 0.97 * (m.nIdx + 1)) << "normals against the winding";
}

INSTANTIATE_TEST_SUITE_P(AllMeshes, MeshInvariants, ::testing::ValuesIn(kMeshes));

TEST(AssetMeshes, SomeHoldMoreTextureCoordinatesThanVertices) {
    for (const MeshAsset* m : {&mesh12012, &mesh3059, &mesh203A, &mesh203B}) EXPECT_GT(m->nTex, m->nPos);
}

struct Box {
    // Inverted at first, so that the first point added sets both ends of each axis. Size means
    // something only after that; Bounds adds at least vertex 0.
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    double Size(int k) const { return hi[k] - lo[k]; }
};

Box Bounds(const MeshAsset& m) {
    Box b;
    for (size_t i = 0; i <= m.nPos; ++i)
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = std::min(b.lo[k], double(m.positions[3 * i + k]));
            b.hi[k] = std::max(b.hi[k], double(m.positions[3 * i + k]));
        }
    return b;
}

// The opening relies on these proportions.
TEST(AssetMeshes, ColumnAndTitleHaveTheirSizes) {
    Box column = Bounds(mesh3059);
    EXPECT_NEAR(column.Size(0), 2.0, 0.2);
    EXPECT_NEAR(column.Size(1), 2.0, 0.2);
    EXPECT_NEAR(column.Size(2), 99.0, 1.0);
    Box title = Bounds(mesh6175);
    EXPECT_NEAR(title.Size(0), 121.0, 2.0);
    EXPECT_NEAR(title.Size(1), 17.0, 1.0);
    EXPECT_NEAR(title.Size(2), 3.0, 0.2);
    // Opposite ends cancel when the title is centred on the origin: -60.5 and 60.5 add up to 0.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(title.lo[k] + title.hi[k], 0.0, 0.1);
}

// Scans rows of eight integers up to the 255 terminator, so 255 itself can't be looked up. As the
// tests here use a row, it holds the code, the cell's x, y, width and height in the atlas, the
// offsets from pen and baseline, and the advance. The first match wins, which matters for the
// space, as it has two rows; an absent code gives null.
const int32_t* Glyph(int code) {
    for (const int32_t* r = glyphTable; r[0] != 255; r += 8)
        if (r[0] == code) return r;
    return nullptr;
}

TEST(GlyphTable, HasTheCharactersInOrderAndTheTerminator) {
    // Begins with two spaces, one for each of the table's space rows: 22 characters here and 52
    // letters make 74.
    std::string expected("  !\"'()*,./0123456789?");
    for (char c = 'A'; c <= 'Z'; ++c) expected += c;
    for (char c = 'a'; c <= 'z'; ++c) expected += c;
    ASSERT_EQ(expected.size(), 74u);
    for (size_t i = 0; i < 74; ++i) EXPECT_EQ(glyphTable[8 * i], (unsigned char)expected[i]) << i;
    // 74 rows × 8 integers puts the terminator at 592.
    EXPECT_EQ(glyphTable[592], 255);
    EXPECT_EQ(glyphTable[593], 0);
    const int32_t first[8] = {32, 1, 1, 0, 0, -384, -63, 23}, second[8] = {32, 0, 0, 0, 0, 0, 0, 23};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(glyphTable[k], first[k]);
        EXPECT_EQ(glyphTable[8 + k], second[k]);
    }
}

// One byte a texel and 512 to a row. Coordinates are not checked, so callers must stay inside the
// atlas.
const uint8_t* Atlas(int x, int y) { return img512x512Alpha.pixels + size_t(y) * 512 + x; }

// Adds up the coverage of the cell's rows from row0 up to, but not including, row1. Rows count
// from the cell's top, so Ink(r, 0, r[4]) covers the whole glyph.
double Ink(const int32_t* r, int row0, int row1) {
    double s = 0;
    for (int y = r[2] + row0; y < r[2] + row1; ++y)
        for (int x = r[1]; x < r[1] + r[3]; ++x) s += *Atlas(x, y);
    return s;
}

TEST(GlyphTable, CellsLieInTheAtlasAndHoldTheirGlyphUpright) {
    // Skips the 16 integers of the two space rows, which the ink check below is not meant for.
    for (const int32_t* r = glyphTable + 16; r[0] != 255; r += 8) {
        SCOPED_TRACE(std::string(1, char(r[0])));
        EXPECT_GE(r[1], 0);
        EXPECT_GE(r[2], 0);
        EXPECT_LE(r[1] + r[3], 512);
        EXPECT_LE(r[2] + r[4], 512);
        // As much ink as twenty fully covered texels, 5100 in all.
        EXPECT_GT(Ink(r, 0, r[4]), 255.0 * 20);
        EXPECT_GT(r[7], r[3] / 3);
    }
    // Top row at atlasY: a T carries its bar at the top, an A its apex.
    const int32_t* T = Glyph('T');
    // Compares the top and bottom quarters: for a cell 60 high, rows 0 to 14 against 45 to 59. A
    // glyph stored upside down would swap the two sums.
    EXPECT_GT(Ink(T, 0, T[4] / 4), 2 * Ink(T, T[4] * 3 / 4, T[4]));
    const int32_t* A = Glyph('A');
    EXPECT_LT(Ink(A, 0, A[4] / 4), Ink(A, A[4] * 3 / 4, A[4]));
}

TEST(GlyphTable, MetricsHaveTheMeaningOfPart35) {
    const int32_t* F = Glyph('F');
    EXPECT_GE(F[4], 50);
    EXPECT_LE(F[4], 90);
    EXPECT_NEAR(F[6], 0, 2);  // rests on the baseline
    const int32_t* g = Glyph('g');
    EXPECT_LE(g[6], -12);     // descender
    // The offset is measured upwards from the baseline, so the quotation mark floats above it
    // while the g, being negative, hangs below.
    EXPECT_GE(Glyph('"')[6], 25);
    for (const int32_t* r = glyphTable + 16; r[0] != 255; r += 8) {
        EXPECT_GE(r[5], -16) << char(r[0]);
        EXPECT_LE(r[5], 8) << char(r[0]);  // J hangs a little left of the pen
    }
}

TEST(CaptionTable, HoldsTheTenCaptionsVerbatimAndEveryCharacterHasAGlyph) {
    const char* expected[10] = {"Fear", "Problems", "Stress", "Hangovers", "Time", "Despite Fear",
                                "Despite Problems", "Despite Stress", "Despite Hangovers", "Despite Time"};
    for (int i = 0; i < captionCount; ++i) {
        EXPECT_STREQ(captionTable[i], expected[i]);
        // Past its text a caption must be zero to the end of its field, so leftover bytes fail,
        // and a comparison that stops at the first zero would not see them.
        for (int k = int(std::strlen(expected[i])); k < captionBytes; ++k) EXPECT_EQ(captionTable[i][k], 0);
        for (const char* c = captionTable[i]; *c; ++c) EXPECT_NE(Glyph((unsigned char)*c), nullptr);
    }
    // The longest caption, drawn at scale 5 from x = -3.4 at z = -10, stays in view.
    int advance = 0;
    for (const char* c = "Despite Hangovers"; *c; ++c) advance += Glyph((unsigned char)*c)[7];
    // Advances are in atlas texels, drawn here at 5/512 units each. The right side is half the
    // view's width at depth 10 for a 45° vertical angle at 4:3, about 5.52, so the caption's
    // advance may total at most 913.
    EXPECT_LT(-3.4 + advance * 5.0 / 512.0, 10 * std::tan(22.5 * std::numbers::pi / 180) * 4 / 3);
}

// GL cube-map conventions: direction of texel (s, t) on a face, and the lookup back.
struct Dir {
    double x, y, z;
};
// Faces 0 to 5 are +X, -X, +Y, -Y, +Z and -Z, and s and t run from 0 to 1 across a face. The
// result isn't normalised: the face's own axis stays at ±1. Values slightly outside 0 to 1 are
// allowed and point past the edge, which SeamError relies on.
Dir FaceDir(int face, double s, double t) {
    double sc = 2 * s - 1, tc = 2 * t - 1;
    switch (face) {
        case 0: return {1, -tc, -sc};
        case 1: return {-1, -tc, sc};
        case 2: return {sc, 1, tc};
        case 3: return {sc, -1, -tc};
        case 4: return {sc, -tc, 1};
        default: return {-sc, -tc, -1};
    }
}
// Inverse of FaceDir: the axis with the largest magnitude picks the face, and dividing by it
// projects back onto that face. On a tie X goes before Y and Y before Z. The direction must not be
// zero, as ma would be too.
void Lookup(Dir d, int& face, double& s, double& t) {
    double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z), sc, tc, ma;
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? 0 : 1, ma = ax, sc = d.x > 0 ? -d.z : d.z, tc = -d.y;
    } else if (ay >= az) {
        face = d.y > 0 ? 2 : 3, ma = ay, sc = d.x, tc = d.y > 0 ? d.z : -d.z;
    } else {
        face = d.z > 0 ? 4 : 5, ma = az, sc = d.z > 0 ? d.x : -d.x, tc = -d.y;
    }
    s = (sc / ma + 1) / 2;
    t = (tc / ma + 1) / 2;
}

// Mean colour difference across every cube edge, between the border texel of one face
// and the texel just across the edge on its neighbour; with inside set, between the
// border texel and its neighbour inside the same face (the picture's own roughness).
double SeamError(const ImageAsset* const faces[6], bool inside = false) {
    double sum = 0;
    int count = 0;
    // The first face's width serves for all: the six must be square, equally large and have three
    // channels.
    int n = faces[0]->width;
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < n; ++i)
            for (int side = 0; side < 4; ++side) {
                // Sides 0 and 1 are the first and last column, 2 and 3 the first and last row; i
                // runs along the edge.
                int x = side == 0 ? 0 : side == 1 ? n - 1 : i;
                int y = side == 2 ? 0 : side == 3 ? n - 1 : i;
                double s = (x + 0.5) / n, t = (y + 0.5) / n;
                // One texel outwards. From a border texel's centre that lands half a texel beyond
                // the edge, near the centre of the neighbour's border texel.
                double ds = side == 0 ? -1.0 / n : side == 1 ? 1.0 / n : 0;
                double dt = side == 2 ? -1.0 / n : side == 3 ? 1.0 / n : 0;
                int g = f;
                // Minus the outward step goes one texel inwards on the same face; Lookup replaces
                // these values and g when the edge is to be crossed.
                double s2 = s - ds, t2 = t - dt;
                // For n = 256, the right edge of face 0 steps to s = 1.00195. There -Z becomes the
                // largest axis, and Lookup gives face 5 with s = 0.00195, which is column 0.
                if (!inside) Lookup(FaceDir(f, s + ds, t + dt), g, s2, t2);
                // The clamp keeps a coordinate that comes out at exactly 1, or a rounding step
                // outside, on the face.
                int x2 = std::clamp(int(s2 * n), 0, n - 1), y2 = std::clamp(int(t2 * n), 0, n - 1);
                const uint8_t* a = faces[f]->pixels + (size_t(y) * n + x) * 3;
                const uint8_t* b = faces[g]->pixels + (size_t(y2) * n + x2) * 3;
                for (int k = 0; k < 3; ++k) sum += std::abs(int(a[k]) - int(b[k]));
                count += 3;
            }
    return sum / count;
}

TEST(CubeFaces, SkyAndEnvironmentAreSeamlessInTheFaceOrderOfPart34) {
    // +X, -X, +Y, -Y, +Z, -Z as LoadSkyCube and LoadEnvCube fill them.
    const ImageAsset* sky[6] = {&sky512Face4, &sky512Face0, &sky512Face1, &sky512Face5, &sky512Face2, &sky512Face3};
    const ImageAsset* env[6] = {&env256Face2, &env256Face5, &env256Face1, &env256Face4, &env256Face0, &env256Face3};
    double skyError = SeamError(sky), envError = SeamError(env);
    // The limit follows the picture's own roughness: if neighbouring texels inside the faces
    // differ by 2 on average, the seams may differ by just under 3.1.
    EXPECT_LT(skyError, 1.3 * SeamError(sky, true) + 0.5);
    EXPECT_LT(envError, 1.3 * SeamError(env, true) + 0.5);
    // The same faces in another order do not fit: the check can fail.
    const ImageAsset* shuffled[6] = {&env256Face0, &env256Face1, &env256Face2, &env256Face3, &env256Face4, &env256Face5};
    EXPECT_GT(SeamError(shuffled), 2 * envError);
}

#ifdef TOLLENVARINE_BAKE_PATH
}  // namespace
#include <unistd.h>
namespace {
// A file that can't be opened reads as empty, so a bake that wrote no blob fails on the emptiness
// check.
std::vector<char> ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(AssetsBake, TwoRunsGiveTheSameBytesAsTheEmbeddedBlob) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directories.
    fs::path base = fs::temp_directory_path() / ("tollenvarine-bake-" + std::to_string(::getpid()));
    std::vector<char> blobs[2], layouts[2];
    for (int run = 0; run < 2; ++run) {
        fs::path dir = base / std::to_string(run);
        fs::create_directories(dir);
        // The quotes let either path contain spaces.
        std::string cmd = std::string("\"") + TOLLENVARINE_BAKE_PATH + "\" \"" + dir.string() + "\" > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        blobs[run] = ReadAll(dir / "assets.bin");
        layouts[run] = ReadAll(dir / "asset_layout.inc");
    }
    // Everything needed is in memory by now, so the directories can go before the comparisons.
    fs::remove_all(base);
    ASSERT_FALSE(blobs[0].empty());
    EXPECT_TRUE(blobs[0] == blobs[1]);
    EXPECT_TRUE(layouts[0] == layouts[1]);
    // img512x298RgbaA opens the blob, so every array's offset is its distance from it.
    const auto* origin = reinterpret_cast<const char*>(img512x298RgbaA.pixels);
    for (size_t i = 0; i < assetCatalogueSize; ++i) {
        const AssetEntry& e = assetCatalogue[i];
        SCOPED_TRACE(e.name);
        std::vector<std::pair<const void*, size_t>> parts;
        if (e.mesh) {
            const MeshAsset& m = *e.mesh;
            // Three floats or three indices take 12 bytes and two floats 8. Counts are last
            // indices, hence the + 1: an nPos of 99 means 1200 bytes of positions.
            parts = {{m.positions, (m.nPos + 1) * 12u}, {m.indices, (m.nIdx + 1) * 12u},
                     {m.texcoords, (m.nTex + 1) * 8u}, {m.normals, (m.nNrm + 1) * 12u}};
        } else {
            parts = {{e.data, e.bytes}};
        }
        for (auto [ptr, n] : parts) {
            size_t off = size_t(static_cast<const char*>(ptr) - origin);
            // Must hold before the memcmp, which would otherwise read past the end of the blob.
            ASSERT_LE(off + n, blobs[0].size());
            EXPECT_EQ(std::memcmp(blobs[0].data() + off, ptr, n), 0);
        }
    }
}

// The icon's files: the same bytes from two runs, a PNG of each size, and an .ico whose
// directory lists the Windows sizes in order, each entry pointing at that size's PNG.
TEST(AssetsBake, IconsAreStableAndTheIcoHoldsEachSizesPng) {
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / ("tollenvarine-icons-" + std::to_string(::getpid()));
    const int themeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    std::map<std::string, std::vector<char>> files[2];
    for (int run = 0; run < 2; ++run) {
        fs::path dir = base / std::to_string(run);
        fs::create_directories(dir);
        std::string cmd = std::string("\"") + TOLLENVARINE_BAKE_PATH + "\" --icons \"" + dir.string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        for (const auto& entry : fs::directory_iterator(dir))
            files[run][entry.path().filename().string()] = ReadAll(entry.path());
    }
    fs::remove_all(base);
    // Compares names as well as bytes, so a file written by only one of the runs fails too.
    EXPECT_TRUE(files[0] == files[1]);
    // The .ico stores its numbers low byte first, PNG high byte first, hence be32. The uint8_t
    // casts stop a byte above 127 from spreading its sign into the higher bits.
    auto u16 = [](const std::vector<char>& b, size_t at) { return unsigned(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    auto u32 = [&](const std::vector<char>& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; };
    auto be32 = [](const std::vector<char>& b, size_t at) {
        return unsigned(uint8_t(b[at]) << 24 | uint8_t(b[at + 1]) << 16 | uint8_t(b[at + 2]) << 8 | uint8_t(b[at + 3]));
    };
    for (int size : themeSizes) {
        const std::vector<char>& png = files[0]["tollenvarine-" + std::to_string(size) + ".png"];
        // Eight bytes of signature, eight of chunk length and type, then width and height make 24,
        // so the reads below stay in range. A missing file fails here as well, because the map's
        // [] yields an empty vector for it.
        ASSERT_GT(png.size(), 24u) << size;
        EXPECT_EQ(std::string(png.data() + 1, 3), "PNG");
        EXPECT_EQ(be32(png, 16), unsigned(size));  // IHDR: width, height
        EXPECT_EQ(be32(png, 20), unsigned(size));
    }
    const std::vector<char>& ico = files[0]["tollenvarine.ico"];
    const int icoSizes[] = {16, 24, 32, 48, 64, 128, 256};
    // A 6-byte header and 16 bytes for each of seven entries, 118 in all, must be present before
    // the fields are read.
    ASSERT_GE(ico.size(), 6u + 16 * std::size(icoSizes));
    EXPECT_EQ(u16(ico, 0), 0u);
    EXPECT_EQ(u16(ico, 2), 1u);  // an icon, not a cursor
    ASSERT_EQ(u16(ico, 4), std::size(icoSizes));
    // The first picture should begin right after the directory, at 118; from then on `end` is
    // where the next one must start.
    size_t end = 6 + 16 * std::size(icoSizes);
    for (size_t i = 0; i < std::size(icoSizes); ++i) {
        size_t at = 6 + 16 * i;
        int size = icoSizes[i];
        SCOPED_TRACE(size);
        EXPECT_EQ(uint8_t(ico[at]), size % 256);  // 0 stands for 256
        EXPECT_EQ(uint8_t(ico[at + 1]), size % 256);
        EXPECT_EQ(u16(ico, at + 6), 32u);
        const std::vector<char>& png = files[0]["tollenvarine-" + std::to_string(size) + ".png"];
        size_t length = u32(ico, at + 8), offset = u32(ico, at + 12);
        EXPECT_EQ(offset, end);  // packed in the directory's order
        // Together with the next check, this keeps the comparison of the two byte ranges within
        // the .ico.
        ASSERT_EQ(length, png.size());
        ASSERT_LE(offset + length, ico.size());
        EXPECT_TRUE(std::equal(png.begin(), png.end(), ico.begin() + std::ptrdiff_t(offset)));
        end = offset + length;
    }
    // Nothing may follow the last picture.
    EXPECT_EQ(end, ico.size());
}
#endif

}  // namespace
