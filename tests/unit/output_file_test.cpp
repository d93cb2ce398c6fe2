// Where a tool writes a file: what it refuses, the symlink it follows, and that its bytes
// never outlive a failure, a failed rename included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/output_file.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The process id in its name keeps test processes that
// run at once apart; tests within one process run in turn and reuse the name.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / ("output-file-" + std::to_string(getpid()));
        // A run that died before TearDown may have left a folder of this name, and its files would
        // upset the counts and the existence checks.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }
    // Counts the unfinished files directly in the folder, not in folders below it; each comparison
    // adds 0 or 1.
    int Partials() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            count += entry.path().extension() == ".partial";
        }
        return count;
    }
    // Returns void because ASSERT_EQ needs that. A short write fails the test but ends only this
    // helper, not its caller.
    static void Write(OutputFile& file, const std::string& text) {
        ASSERT_EQ(write(file.Descriptor(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    fs::path dir_;
};

TEST_F(OutputFileTest, RefusesWhatIsNoFileAndKeepsWhatIsThere) {
    std::ofstream(At("kept")) << "kept";
    fs::create_directory(At("folder"));
    OutputFile file;
    EXPECT_EQ(file.Check(At("kept"), false), At("kept") + ": exists; -y replaces it");
    EXPECT_EQ(file.Check(At("folder"), true), At("folder") + ": is a folder; only a file can be written there");
    EXPECT_EQ(file.Check(At("none/out"), true), At("none/out") + ": no folder " + At("none") + " to write it in");
    // An empty result means accepted. The same object was refused three times before, so a refusal
    // must not stick.
    EXPECT_FALSE(file.Check(At("kept"), true));  // -y
    std::string error;
    ASSERT_TRUE(file.Create(error)) << error;
    Write(file, "new");
    ASSERT_TRUE(file.Commit(error)) << error;
    std::ifstream in(At("kept"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    EXPECT_EQ(Partials(), 0);
}

TEST_F(OutputFileTest, WritesASymlinksTargetAndKeepsTheLink) {
    // The link is relative and dangling: "target" must be resolved against the link's folder, not
    // the working directory, and need not exist yet.
    fs::create_symlink("target", At("link"));
    OutputFile file;
    ASSERT_FALSE(file.Check(At("link"), false));
    EXPECT_EQ(file.Target(), At("target"));
    std::string error;
    ASSERT_TRUE(file.Create(error)) << error;
    Write(file, "bytes");
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_TRUE(fs::is_symlink(At("link")));
    EXPECT_EQ(fs::file_size(At("target")), 5u);
}

TEST_F(OutputFileTest, LeavesNothingOnAFailedRenameOrWhenGivenUp) {
    std::string error;
    {
        OutputFile file;
        ASSERT_FALSE(file.Check(At("out"), false));
        ASSERT_TRUE(file.Create(error)) << error;
        EXPECT_EQ(Partials(), 1);
        // Something takes the name meanwhile: a folder, which no file can be renamed over.
        fs::create_directory(At("out"));
        EXPECT_FALSE(file.Commit(error));
        EXPECT_NE(error.find("cannot name the file"), std::string::npos) << error;
        // Checked while the object is still alive, so it is the failed Commit that removes the
        // partial file, not the destructor.
        EXPECT_EQ(Partials(), 0);
    }
    {
        // Another name is needed, since "out" is now a folder.
        OutputFile file;
        ASSERT_FALSE(file.Check(At("other"), false));
        ASSERT_TRUE(file.Create(error)) << error;
    }  // given up
    EXPECT_EQ(Partials(), 0);
    EXPECT_FALSE(fs::exists(At("other")));
}

}  // namespace
