// Where a tool writes a file, checked before it draws anything. Never over a device, a
// FIFO, a socket or a folder; over an existing file only when asked to (-y); through a
// symlink to its target, and the link stays. The bytes go first to a file of their own in
// the target's folder, created exclusively (TARGET.xxxxxx.partial), and take the target's
// name only when they are complete; every way out that is not that removes them.
#pragma once

#include <optional>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // Whether `out` may be written: nothing, or the one line that says why not (a refusal
    // of the command line). `replaceable` says whether an existing file there may go.
    std::optional<std::string> Check(const std::string& out, bool replaceable);
    // Creates the file that takes the bytes; false, with `error`, when it cannot.
    bool Create(std::string& error);
    // Where to write the bytes meanwhile (for a writer that opens a path), and its
    // descriptor (for one that writes to a descriptor; the caller may close it).
    const std::string& PartialPath() const { return partial_; }
    int Descriptor() const { return descriptor_; }
    // Gives the bytes the target's name. On failure removes them and says why.
    bool Commit(std::string& error);
    // Removes the bytes, if any are left.
    void Discard();
    const std::string& Target() const { return target_; }

private:
    std::string target_;
    std::string partial_;
    int descriptor_ = -1;
};
