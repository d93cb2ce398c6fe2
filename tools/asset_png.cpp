// asset-png: writes built-in images to PNG files so they can be looked at.
//   asset-png --list                     names of all image assets
//   asset-png NAME [OUT.png]             one image (default OUT: NAME.png)
//   asset-png --all DIR                  every image into DIR
//   asset-png --cross sky|env OUT.png    the six cube faces unfolded as a cross, placed by
//                                        the cube-map directions (seams visible)
//   --over RRGGBB (before the others)    composite RGBA images over a colour
// Images are written as stored: row 0 (texture t = 0) at the top of the PNG.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"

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

int main(int argc, char** argv) {
    int a = 1;
    if (a + 1 < argc && std::strcmp(argv[a], "--over") == 0) {
        overColour = int(std::strtol(argv[a + 1], nullptr, 16));
        a += 2;
    }
    if (a >= argc) {
        std::fprintf(stderr, "usage: asset-png [--over RRGGBB] (--list | NAME [OUT.png] | --all DIR | --cross sky|env OUT.png)\n");
        return 2;
    }
    std::string cmd = argv[a];
    if (cmd == "--list") {
        for (size_t i = 0; i < assetCatalogueSize; ++i)
            if (assetCatalogue[i].image) std::printf("%s\n", assetCatalogue[i].name);
        return 0;
    }
    if (cmd == "--all" && a + 1 < argc) {
        for (size_t i = 0; i < assetCatalogueSize; ++i)
            if (assetCatalogue[i].image &&
                !WriteImage(*assetCatalogue[i].image, std::string(argv[a + 1]) + "/" + assetCatalogue[i].name + ".png"))
                return 1;
        return 0;
    }
    if (cmd == "--cross" && a + 2 < argc) return WriteCross(argv[a + 1], argv[a + 2]) ? 0 : 1;
    const AssetEntry* e = FindAsset(cmd.c_str());
    if (!e || !e->image) {
        std::fprintf(stderr, "asset-png: no image named %s\n", cmd.c_str());
        return 1;
    }
    std::string out = a + 1 < argc ? argv[a + 1] : cmd + ".png";
    if (!WriteImage(*e->image, out)) {
        std::fprintf(stderr, "asset-png: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
