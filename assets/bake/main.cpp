// assets_bake OUTDIR: generates every array of the asset catalogue and writes
// OUTDIR/assets.bin (all arrays, 16-byte aligned, in catalogue order) and
// OUTDIR/asset_layout.inc (one X-macro line per asset: name, offsets, sizes, counts).
// assets_bake --icons DIR: writes the application icon's files (see icons.h).
// Deterministic: fixed seeds, no clock or environment in the output.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <atomic>

#include "assets.h"
#include "icons.h"

using namespace bake;

namespace {

struct Entry {
    enum Kind { Image, Mesh, Table } kind;
    std::string name;
    int w = 0, h = 0, ch = 0;                 // images
    std::function<void(Entry&)> make;
    Bytes bytes;                              // images and tables
    MeshData mesh;                            // meshes
    double seconds = 0;
};

Entry ImageEntry(const char* name, int w, int h, int ch, std::function<Bytes()> f) {
    Entry e{Entry::Image, name, w, h, ch, {}, {}, {}, 0};
    e.make = [f](Entry& self) { self.bytes = f(); };
    return e;
}

Entry MeshEntry(const char* name) {
    Entry e{Entry::Mesh, name, 0, 0, 0, {}, {}, {}, 0};
    std::string n = name;
    e.make = [n](Entry& self) { self.mesh = n == "mesh6175" ? BakeTitleMesh() : BakeMesh(n); };
    return e;
}

class Blob {
public:
    size_t Add(const void* data, size_t n, size_t align = 16) {
        while (bytes.size() % align) bytes.push_back(0);
        size_t off = bytes.size();
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return off;
    }
    template <class T>
    size_t Add(const std::vector<T>& v) { return Add(v.data(), v.size() * sizeof(T)); }
    Bytes bytes;
};

bool WriteFile(const std::string& path, const void* data, size_t n) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), std::streamsize(n));
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
        if (WriteIcons(argv[2])) return 0;
        std::fprintf(stderr, "assets_bake: cannot write the icons into %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: assets_bake OUTDIR | assets_bake --icons DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    auto start = std::chrono::steady_clock::now();

    GlyphAssets glyphs;
    std::vector<Entry> entries;
    entries.push_back(ImageEntry("img512x298RgbaA", 512, 298, 4, [] { return BakePanel(0); }));
    entries.push_back(ImageEntry("img512x298RgbaB", 512, 298, 4, [] { return BakePanel(1); }));
    for (int i = 0; i < 6; ++i) {
        std::string n = "sky512Face" + std::to_string(i);
        entries.push_back(ImageEntry(n.c_str(), 512, 512, 3, [i] { return BakeSkyFace(i); }));
    }
    entries.push_back(ImageEntry("img128x128Rgba", 128, 128, 4, BakeGlowSprite));
    for (int i = 0; i < 6; ++i) {
        std::string n = "env256Face" + std::to_string(i);
        entries.push_back(ImageEntry(n.c_str(), 256, 256, 3, [i] { return BakeEnvFace(i); }));
    }
    entries.push_back(ImageEntry("img512x298RgbaC", 512, 298, 4, [] { return BakePanel(2); }));
    entries.push_back(ImageEntry("img256x256RgbA", 256, 256, 3, BakeTubeSkin));
    entries.push_back(ImageEntry("img256x256RgbB", 256, 256, 3, BakeRingSkin));
    entries.push_back(ImageEntry("img600x182Rgba", 600, 182, 4, BakeOverlayPresents));
    entries.push_back(ImageEntry("img561x413Rgba", 561, 413, 4, BakeOverlayTitle));
    entries.push_back(ImageEntry("img512x512Rgb", 512, 512, 3, BakeIce));
    entries.push_back(ImageEntry("img162x20Rgba", 162, 20, 4, BakeCounterBar));
    entries.push_back(ImageEntry("img800x469Rgba", 800, 469, 4, BakeMonitor));
    entries.push_back(ImageEntry("img512x512Alpha", 512, 512, 1, [&glyphs] {
        glyphs = BakeGlyphs();
        return glyphs.atlas;
    }));
    for (const char* m : {"mesh2227", "mesh5327", "mesh64471", "mesh287", "mesh11577", "mesh12012",
                          "mesh3993", "mesh7837", "mesh2643", "mesh3043", "mesh7889", "mesh9757",
                          "mesh6175", "mesh3059", "mesh5751", "mesh203A", "mesh203B", "mesh6537",
                          "mesh6343", "mesh2953"})
        entries.push_back(MeshEntry(m));

    // Each entry is computed on its own; the workers only decide who computes which,
    // never the bytes, so the output is the same with any number of threads.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < entries.size();) {
            auto t0 = std::chrono::steady_clock::now();
            entries[i].make(entries[i]);
            entries[i].seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    };
    unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    Blob blob;
    std::ostringstream layout;
    layout << "// Generated by assets_bake: where each array lies in assets.bin. Do not edit.\n";
    bool ok = true;
    for (Entry& e : entries) {
        if (e.kind == Entry::Image) {
            if (e.bytes.size() != size_t(e.w) * e.h * e.ch) {
                std::fprintf(stderr, "assets_bake: %s has %zu bytes\n", e.name.c_str(), e.bytes.size());
                ok = false;
            }
            size_t off = blob.Add(e.bytes);
            layout << "TV_IMAGE(" << e.name << ", " << off << ", " << e.w << ", " << e.h << ", " << e.ch << ")\n";
        } else {
            const MeshData& m = e.mesh;
            size_t p = blob.Add(m.positions), i = blob.Add(m.indices), t = blob.Add(m.texcoords),
                   nr = blob.Add(m.normals);
            layout << "TV_MESH(" << e.name << ", " << p << ", " << m.nPos() << ", " << i << ", " << m.nIdx()
                   << ", " << t << ", " << m.nTex() << ", " << nr << ", " << m.nPos() << ")\n";
        }
    }
    size_t g = blob.Add(glyphs.table);
    layout << "TV_TABLE(glyphTable, " << g << ", " << glyphs.table.size() * 4 << ")\n";
    Bytes captions = BakeCaptions();
    // A whole number of 27-byte slots from the blob's start (and 16-byte aligned), so
    // the catalogue can address the table as an array of slots without a cast.
    size_t c = blob.Add(captions.data(), captions.size(), 27 * 16);
    layout << "TV_TABLE(captionTable, " << c << ", " << captions.size() << ")\n";
    layout << "#define TV_BLOB_BYTES " << blob.bytes.size() << "\n";
    if (glyphs.table.size() != 594 || captions.size() != 270) ok = false;
    if (!ok) return 1;

    std::string text = layout.str();
    if (!WriteFile(dir + "/assets.bin", blob.bytes.data(), blob.bytes.size()) ||
        !WriteFile(dir + "/asset_layout.inc", text.data(), text.size())) {
        std::fprintf(stderr, "assets_bake: cannot write into %s\n", dir.c_str());
        return 1;
    }
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::getenv("TOLLENVARINE_BAKE_VERBOSE")) {
        for (const Entry& e : entries) std::printf("  %-18s %7.3f s\n", e.name.c_str(), e.seconds);
    }
    std::printf("assets_bake: %zu bytes in %.2f s\n", blob.bytes.size(), total);
    return 0;
}
