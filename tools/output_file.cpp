// The output file's checks, its exclusive creation and its renaming, on POSIX calls.
#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a path names, for a refusal; empty for a regular file.
std::string KindOf(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return "";
    if (S_ISDIR(status.st_mode)) return "a folder";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "a device";
    if (S_ISFIFO(status.st_mode)) return "a FIFO";
    if (S_ISSOCK(status.st_mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::optional<std::string> OutputFile::Check(const std::string& out, bool replaceable) {
    // A symlink (or a chain of them) stands for its target: that is what is written.
    fs::path path = out;
    std::error_code ec;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        if (hops == 40) return out + ": too many symlinks";
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return out + ": cannot read the symlink (" + ec.message() + ")";
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        const std::string kind = KindOf(status);
        if (!kind.empty()) return out + ": is " + kind + "; only a file can be written there";
        if (!replaceable) return out + ": exists; -y replaces it";
    } else if (errno != ENOENT) {
        return out + ": " + std::strerror(errno);
    }
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return out + ": no folder " + folder.string() + " to write it in";
    }
    target_ = path.string();
    return std::nullopt;
}

bool OutputFile::Create(std::string& error) {
    std::string pattern = target_ + ".XXXXXX.partial";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps opens with O_CREAT | O_EXCL: nothing that was there is ever opened.
    descriptor_ = mkstemps(name.data(), static_cast<int>(std::strlen(".partial")));
    if (descriptor_ < 0) {
        error = "cannot write in the folder of " + target_ + " (" + std::strerror(errno) + ")";
        return false;
    }
    // As a file the user made would be (mkstemps makes it private).
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, 0666 & ~mask);
    partial_ = name.data();
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (std::rename(partial_.c_str(), target_.c_str()) != 0) {
        error = "cannot name the file " + target_ + " (" + std::strerror(errno) + ")";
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
        ::unlink(partial_.c_str());
        partial_.clear();
    }
}
