// The application icon as files: one PNG per size for the desktop's icon theme, and one
// Windows .ico holding the same PNGs (the form Windows reads since Vista). Deterministic:
// libpng writes no time chunk, and the .ico is laid out in the order of its sizes.
#include "icons.h"

#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "assets.h"

namespace bake {

namespace {

// The hicolor theme's usual sizes; the .ico leaves out the two that Windows does not ask for.
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 128, 256};

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

bool EncodePng(const Bytes& rgba, int size, Bytes& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, rgba.data() + size_t(y) * size_t(size) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void Put16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xffff), Put16(b, v >> 16); }

bool WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return bool(f);
}

}  // namespace

bool WriteIcons(const std::string& dir) {
    std::vector<std::pair<int, Bytes>> pngs;
    for (int size : kThemeSizes) {
        Bytes png;
        if (!EncodePng(BakeIcon(size), size, png) ||
            !WriteFile(dir + "/tollenvarine-" + std::to_string(size) + ".png", png))
            return false;
        pngs.emplace_back(size, std::move(png));
    }
    // ICONDIR, then one ICONDIRENTRY per image (a width or height of 0 means 256), then
    // the images themselves.
    constexpr size_t count = std::size(kIcoSizes);
    Bytes ico;
    Put16(ico, 0), Put16(ico, 1), Put16(ico, count);
    uint32_t offset = uint32_t(6 + 16 * count);
    Bytes images;
    for (int size : kIcoSizes) {
        const Bytes& png = std::find_if(pngs.begin(), pngs.end(), [&](auto& p) { return p.first == size; })->second;
        ico.push_back(uint8_t(size & 255)), ico.push_back(uint8_t(size & 255));
        ico.push_back(0), ico.push_back(0);  // no palette, reserved
        Put16(ico, 1), Put16(ico, 32);       // planes, bits per pixel
        Put32(ico, uint32_t(png.size())), Put32(ico, offset);
        offset += uint32_t(png.size());
        images.insert(images.end(), png.begin(), png.end());
    }
    ico.insert(ico.end(), images.begin(), images.end());
    return WriteFile(dir + "/tollenvarine.ico", ico);
}

}  // namespace bake
