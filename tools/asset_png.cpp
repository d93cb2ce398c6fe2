// asset-png: writes built-in images to PNG files so they can be looked at.
//   asset-png --list                     names of all image assets
//   asset-png NAME [OUT.png]             one image (default OUT: NAME.png)
//   asset-png --all DIR                  every image into DIR
//   asset-png --cross sky|env OUT.png    the six cube faces unfolded as a cross, placed by
//                                        the cube-map directions (seams visible)
//   --over RRGGBB                        composite RGBA images over a colour
// Images are written as stored: row 0 (texture t = 0) at the top of the PNG.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "host/command_line.h"

namespace {

int overColour = -1;

bool WritePng(const std::string& path, int w, int h, int channels, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    int type = channels == 4 ? PNG_COLOR_TYPE_RGBA : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(data.data() + size_t(y) * w * channels));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool WriteImage(const ImageAsset& img, const std::string& path) {
    std::vector<uint8_t> data(img.pixels, img.pixels + img.bytes);
    int channels = img.channels;
    if (channels == 4 && overColour >= 0) {
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < data.size(); i += 4)
            for (int k = 0; k < 3; ++k) {
                int bg = (overColour >> (16 - 8 * k)) & 255;
                rgb.push_back(uint8_t((data[i + k] * data[i + 3] + bg * (255 - data[i + 3]) + 127) / 255));
            }
        data.swap(rgb);
        channels = 3;
    }
    return WritePng(path, img.width, img.height, channels, data);
}

// Cross layout: row 1 holds -X, +Z, +X, -Z from left to right, +Y above +Z, -Y below it.
bool WriteCross(const char* which, const std::string& path) {
    bool sky = std::strcmp(which, "sky") == 0;
    // +X, -X, +Y, -Y, +Z, -Z
    const ImageAsset* faces[6];
    if (sky) {
        const ImageAsset* f[6] = {&sky512Face4, &sky512Face0, &sky512Face1, &sky512Face5, &sky512Face2, &sky512Face3};
        std::memcpy(faces, f, sizeof f);
    } else {
        const ImageAsset* f[6] = {&env256Face2, &env256Face5, &env256Face1, &env256Face4, &env256Face0, &env256Face3};
        std::memcpy(faces, f, sizeof f);
    }
    int n = faces[0]->width;
    // Face, cell column, cell row, and how the face is turned to meet its neighbours:
    // the GL's +Y face has t running towards +Z, -Y towards -Z.
    struct Cell {
        int face, cx, cy;
        bool flip;
    };
    const Cell cells[6] = {{1, 0, 1, false}, {4, 1, 1, false}, {0, 2, 1, false},
                           {5, 3, 1, false}, {2, 1, 0, true},  {3, 1, 2, true}};
    std::vector<uint8_t> out(size_t(4 * n) * 3 * n * 3, 0);
    for (const Cell& c : cells) {
        const ImageAsset& img = *faces[c.face];
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                int sy = c.flip ? n - 1 - y : y;
                const uint8_t* s = img.pixels + (size_t(sy) * n + x) * 3;
                uint8_t* d = out.data() + ((size_t(c.cy) * n + y) * 4 * n + size_t(c.cx) * n + x) * 3;
                std::memcpy(d, s, 3);
            }
    }
    return WritePng(path, 4 * n, 3 * n, 3, out);
}

}  // namespace

const CommandSpec assetCommand{
    "asset-png", "[NAME [OUT.png]]", 0, 2,
    {{"--list", "", "", "the names of every image"},
     {"--all", "", "DIR", "every image into DIR/NAME.png"},
     {"--cross", "", "sky|env", "the six faces of a cube map unfolded as a cross, into OUT.png"},
     {"--over", "", "RRGGBB", "composite RGBA images over this colour"}},
    "Writes a built-in image to OUT.png (default NAME.png), as stored: row 0 at the top."};

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(assetCommand, ArgumentsOf(argc, argv));
    const CommandLine& line = parsed.line;
    const auto& operands = line.operands;
    std::string refusal;
    long colour = 0;
    if (refusal.empty() && line.Has("--over")) {
        const std::string hex = line.Value("--over");
        char* end = nullptr;
        colour = std::strtol(hex.c_str(), &end, 16);
        if (hex.size() != 6 || *end) refusal = "--over " + hex + ": not a colour RRGGBB";
        overColour = static_cast<int>(colour);
    }
    const int modes = line.Has("--list") + line.Has("--all") + line.Has("--cross");
    if (refusal.empty() && modes > 1) refusal = "--list, --all and --cross go one at a time";
    if (refusal.empty() && modes == 0 && operands.empty()) refusal = "name an image, or --list";
    if (refusal.empty() && line.Has("--cross") && operands.size() != 1) refusal = "--cross needs one OUT.png";
    if (refusal.empty() && (line.Has("--list") || line.Has("--all")) && !operands.empty()) {
        refusal = operands[0] + ": --list and --all take no image name";
    }
    if (const auto status = EndEarly(assetCommand, parsed,
                                     refusal.empty() ? std::nullopt : std::optional(refusal))) {
        return *status;
    }
    if (line.Has("--list")) {
        for (size_t i = 0; i < assetCatalogueSize; ++i)
            if (assetCatalogue[i].image) std::printf("%s\n", assetCatalogue[i].name);
        return 0;
    }
    if (line.Has("--all")) {
        for (size_t i = 0; i < assetCatalogueSize; ++i)
            if (assetCatalogue[i].image &&
                !WriteImage(*assetCatalogue[i].image, line.Value("--all") + "/" + assetCatalogue[i].name + ".png"))
                return 1;
        return 0;
    }
    if (line.Has("--cross")) return WriteCross(line.Value("--cross").c_str(), operands[0].c_str()) ? 0 : 1;
    const AssetEntry* e = FindAsset(operands[0].c_str());
    if (!e || !e->image) {
        std::fprintf(stderr, "asset-png: no image named %s\n", operands[0].c_str());
        return 1;
    }
    const std::string out = operands.size() > 1 ? operands[1] : operands[0] + ".png";
    if (!WriteImage(*e->image, out)) {
        std::fprintf(stderr, "asset-png: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
