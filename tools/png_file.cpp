// PNG output through libpng, with its error handling turned into a false result.
#include "tools/png_file.h"

#include <png.h>

#include <unistd.h>

#include <csetjmp>
#include <cstdio>

bool WritePng(int descriptor, const uint8_t* pixels, int width, int height, int channels) {
    // A stream of its own over a copy of the descriptor: closing it leaves the caller's.
    const int copy = dup(descriptor);
    FILE* file = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (!file) {
        if (copy >= 0) close(copy);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        const int type = channels == 4   ? PNG_COLOR_TYPE_RGBA
                         : channels == 3 ? PNG_COLOR_TYPE_RGB
                                         : PNG_COLOR_TYPE_GRAY;
        png_set_IHDR(png, info, width, height, 8, type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            png_write_row(png, pixels + static_cast<size_t>(y) * width * channels);
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}
