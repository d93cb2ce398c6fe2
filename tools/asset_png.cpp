// asset-png: writes built-in images to PNG files so they can be looked at.
//   asset-png --list                       names of all image assets
//   asset-png [-y] NAME [OUT.png]          one image (default OUT: NAME.png)
//   asset-png [-y] --all DIR               every image into DIR
//   asset-png [-y] --cross sky|env OUT.png the six cube faces unfolded as a cross, placed by
//                                          the cube-map directions (seams visible)
//   --over RRGGBB                          composite RGBA images over a colour
// Images are written as stored: row 0 (texture t = 0) at the top of the PNG. Every file
// goes through tools/output_file.h: checked, all of them, before the first is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/catalogue.h"
#include "host/command_line.h"
#include "tools/output_file.h"
#include "tools/png_file.h"

namespace {

// Rows of 8-bit pixels, top first, ready for a PNG.
struct Picture {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
};

// An image as stored, or with its alpha composited over `over` (0xRRGGBB) if it has one
// and a colour is given.
Picture Flattened(const ImageAsset& img, std::optional<long> over) {
    Picture picture{img.width, img.height, img.channels,
                    std::vector<uint8_t>(img.pixels, img.pixels + img.bytes)};
    if (img.channels != 4 || !over) return picture;
    std::vector<uint8_t> rgb;
    const std::vector<uint8_t>& data = picture.pixels;
    for (size_t i = 0; i < data.size(); i += 4)
        for (int k = 0; k < 3; ++k) {
            int bg = (*over >> (16 - 8 * k)) & 255;
            rgb.push_back(uint8_t((data[i + k] * data[i + 3] + bg * (255 - data[i + 3]) + 127) / 255));
        }
    picture.pixels.swap(rgb);
    picture.channels = 3;
    return picture;
}

// Cross layout: row 1 holds -X, +Z, +X, -Z from left to right, +Y above +Z, -Y below it.
Picture Cross(const std::string& which) {
    bool sky = which == "sky";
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
    return {4 * n, 3 * n, 3, std::move(out)};
}

// Writes a picture to a checked file; false, with `error`, if that fails, and then no
// bytes are left behind.
bool Write(OutputFile& file, const Picture& picture, std::string& error) {
    if (!file.Create(error)) return false;
    if (!WritePng(file.Descriptor(), picture.pixels.data(), picture.width, picture.height,
                  picture.channels)) {
        error = "cannot write " + file.Target();
        return false;
    }
    return file.Commit(error);
}

// Where --all writes an image.
std::string PathInFolder(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / (std::string(name) + ".png")).string();
}

// Whether --all may write every image into `folder`: nothing, or the refusal's line.
std::optional<std::string> CheckFolder(const std::string& folder, bool overwrite) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) return "--all " + folder + ": no such folder";
    if (!std::filesystem::is_directory(status)) return "--all " + folder + ": is no folder";
    for (size_t i = 0; i < assetCatalogueSize; ++i) {
        if (!assetCatalogue[i].image) continue;
        OutputFile file;
        if (auto wrong = file.Check(PathInFolder(folder, assetCatalogue[i].name), overwrite)) {
            return wrong;
        }
    }
    return std::nullopt;
}

}  // namespace

const CommandSpec assetCommand{
    "asset-png", "[NAME [OUT.png]]", 0, 2,
    {{"--list", "", "", "the names of every image"},
     {"--all", "", "DIR", "every image into DIR/NAME.png"},
     {"--cross", "", "sky|env", "the six faces of a cube map unfolded as a cross, into OUT.png"},
     {"--over", "", "RRGGBB", "composite RGBA images over this colour"},
     {"--overwrite", "-y", "", "replace OUT.png (with --all, DIR/NAME.png) if it exists"}},
    "Writes a built-in image to OUT.png (default NAME.png), as stored: row 0 at the top.\n"
    "OUT.png is refused if it names a folder, a device or another special file, and if it\n"
    "exists, unless -y; a symlink is followed. --all checks every file before it writes one."};

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(assetCommand, ArgumentsOf(argc, argv));
    const CommandLine& line = parsed.line;
    const auto& operands = line.operands;
    const bool overwrite = line.Has("--overwrite");
    std::string refusal;
    std::optional<long> over;
    if (refusal.empty() && line.Has("--over")) {
        const std::string hex = line.Value("--over");
        char* end = nullptr;
        over = std::strtol(hex.c_str(), &end, 16);
        if (hex.size() != 6 || *end) refusal = "--over " + hex + ": not a colour RRGGBB";
    }
    const int modes = line.Has("--list") + line.Has("--all") + line.Has("--cross");
    if (refusal.empty() && modes > 1) refusal = "--list, --all and --cross go one at a time";
    if (refusal.empty() && modes == 0 && operands.empty()) refusal = "name an image, or --list";
    if (refusal.empty() && line.Has("--cross") && operands.size() != 1) refusal = "--cross needs one OUT.png";
    if (refusal.empty() && (line.Has("--list") || line.Has("--all")) && !operands.empty()) {
        refusal = operands[0] + ": --list and --all take no image name";
    }
    // An unknown image is a failure after the line is read, as it always was; there is no
    // file to check for it.
    const AssetEntry* entry = modes == 0 && !operands.empty() ? FindAsset(operands[0].c_str()) : nullptr;
    OutputFile output;
    if (refusal.empty() && line.Has("--all")) {
        if (auto wrong = CheckFolder(line.Value("--all"), overwrite)) refusal = *wrong;
    } else if (refusal.empty() && line.Has("--cross")) {
        if (auto wrong = output.Check(operands[0], overwrite)) refusal = *wrong;
    } else if (refusal.empty() && entry && entry->image) {
        const std::string out = operands.size() > 1 ? operands[1] : operands[0] + ".png";
        if (auto wrong = output.Check(out, overwrite)) refusal = *wrong;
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
    std::string error;
    bool written = true;
    if (line.Has("--all")) {
        for (size_t i = 0; written && i < assetCatalogueSize; ++i) {
            if (!assetCatalogue[i].image) continue;
            OutputFile file;
            const std::string path = PathInFolder(line.Value("--all"), assetCatalogue[i].name);
            if (const auto wrong = file.Check(path, overwrite)) error = *wrong;
            written = error.empty() && Write(file, Flattened(*assetCatalogue[i].image, over), error);
        }
    } else if (line.Has("--cross")) {
        written = Write(output, Cross(line.Value("--cross")), error);
    } else if (!entry || !entry->image) {
        std::fprintf(stderr, "asset-png: no image named %s\n", operands[0].c_str());
        return 1;
    } else {
        written = Write(output, Flattened(*entry->image, over), error);
    }
    if (!written) {
        std::fprintf(stderr, "asset-png: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
