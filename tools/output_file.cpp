// The output file's checks, its exclusive creation and its renaming, on the standard
// library and the C runtime's open(), which both Linux and Windows have.
#include "tools/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#ifndef O_BINARY
#define O_BINARY 0  // only Windows tells text from binary
#endif

namespace fs = std::filesystem;

namespace {

// What a path names, for a refusal; empty for a regular file.
std::string KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::regular: return "";
        case fs::file_type::directory: return "a folder";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

// As many symlinks as the kernel follows in one path (Linux's MAXSYMLINKS): a chain longer
// than that is a loop, or as good as one.
constexpr int symlinkHopLimit = 40;

}  // namespace

std::optional<std::string> OutputFile::Check(const std::string& out, bool replaceable) {
    // A symlink (or a chain of them) stands for its target: that is what is written.
    fs::path path = out;
    std::error_code ec;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        if (hops == symlinkHopLimit) return out + ": too many symlinks";
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return out + ": cannot read the symlink (" + ec.message() + ")";
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        const std::string kind = KindOf(status.type());
        if (!kind.empty()) return out + ": is " + kind + "; only a file can be written there";
        if (!replaceable) return out + ": exists; -y replaces it";
    } else if (ec && ec != std::errc::no_such_file_or_directory) {
        return out + ": " + ec.message();
    }
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, ec)) return out + ": no folder " + folder.string() + " to write it in";
    target_ = path.string();
    return std::nullopt;
}

bool OutputFile::Create(std::string& error) {
    // O_EXCL: a name that is taken, by anything, is never opened; another is drawn.
    std::random_device seed;
    std::mt19937 draw(seed());
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target_ + ".";
        for (int i = 0; i < 6; ++i) name += letters[draw() % (sizeof letters - 1)];
        name += ".partial";
        // 0666 less the user's umask, as any file the user makes.
        descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
        if (descriptor_ >= 0) {
            partial_ = name;
            return true;
        }
        if (errno != EEXIST) break;
    }
    error = "cannot write in the folder of " + target_ + " (" + std::strerror(errno) + ")";
    return false;
}

bool OutputFile::Commit(std::string& error) {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    std::error_code ec;
    fs::rename(partial_, target_, ec);
    if (ec) {
        error = "cannot name the file " + target_ + " (" + ec.message() + ")";
        Discard();
        return false;
    }
    partial_.clear();
    return true;
}

void OutputFile::Discard() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!partial_.empty()) {
        std::error_code ignored;
        fs::remove(partial_, ignored);
        partial_.clear();
    }
}
