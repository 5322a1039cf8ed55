// The whole-file reader and writer that every file format goes through:
// how much is read, what cannot be read, what a write replaces, and devices
// written in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "files/SafeFile.h"
#include "tests/support/TestFiles.h"

namespace tevra {
namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::ReadFile;
using testsupport::WriteFile;

Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(k * 7 + k / 251);
    return bytes;
}

class SafeFileTest : public ::testing::Test {
protected:
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    testsupport::TempFolder folder_{"tevra-safefile"};
};

// ---- reading ----

// As much of the file as the limit allows, from its first byte; sizes around
// the limit and across the reader's 64 KiB steps.
TEST_F(SafeFileTest, ReadTakesTheFileUpToTheLimit) {
    const struct {
        std::size_t size, limit;
    } cases[] = {{0, 100},          {1, 100},          {99, 100},          {100, 100},
                 {101, 100},        {5000, 0},         {200000, 150000},   {200000, 1000000},
                 {65536, 65536},    {65537, 65536},    {131072, 131073}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
        const Bytes file = Pattern(c.size);
        WriteFile(folder_ / "file.bin", file);
        const auto read = ReadFileWhole(folder_ / "file.bin", c.limit);
        ASSERT_TRUE(read.has_value());
        const Bytes expected(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(c.size, c.limit)));
        EXPECT_EQ(*read, expected);
    }
}

// A file with no end of its own is read up to the limit.
TEST_F(SafeFileTest, ReadStopsAtTheLimitOfAnEndlessDevice) {
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    const auto read = ReadFileWhole("/dev/zero", 70000);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Bytes(70000, 0));
}

// Nothing, rather than an empty file, for what cannot be read as a file.
TEST_F(SafeFileTest, ReadGivesNothingForAMissingFileOrAFolder) {
    EXPECT_EQ(ReadFileWhole(folder_ / "missing.bin", 100), std::nullopt);
    EXPECT_EQ(ReadFileWhole(folder_ / "no folder" / "file.bin", 100), std::nullopt);
    EXPECT_EQ(ReadFileWhole(folder_, 100), std::nullopt);
    fs::create_directory(folder_ / "named.sna");
    EXPECT_EQ(ReadFileWhole(folder_ / "named.sna", 100), std::nullopt);

    // Unless this user reads files whatever their permissions say.
    WriteFile(folder_ / "locked.bin", Pattern(10));
    fs::permissions(folder_ / "locked.bin", fs::perms::none);
    if (!std::ifstream(folder_ / "locked.bin")) {
        EXPECT_EQ(ReadFileWhole(folder_ / "locked.bin", 100), std::nullopt);
    }
}

// ---- writing ----

// A regular file is replaced whole and nothing else is left beside it; a
// link keeps pointing at the file it names, which gets the bytes.
TEST_F(SafeFileTest, WriteReplacesTheFileALinkNames) {
    const fs::path file = folder_ / "file.bin";
    WriteFile(file, Pattern(10000));
    ASSERT_TRUE(WriteFileWhole(file, Pattern(300)));
    EXPECT_EQ(ReadFile(file), Pattern(300));
    EXPECT_EQ(Listing(), (std::set<std::string>{"file.bin"}));

    ASSERT_TRUE(WriteFileWhole(folder_ / "new.bin", Bytes{}));
    EXPECT_EQ(ReadFile(folder_ / "new.bin"), Bytes{});

    fs::create_directory(folder_ / "real");
    WriteFile(folder_ / "real" / "target.bin", Pattern(5));
    fs::create_symlink(folder_ / "real" / "target.bin", folder_ / "link.bin");
    EXPECT_EQ(TemporaryFileFor(folder_ / "link.bin"),
              fs::weakly_canonical(folder_ / "real" / "target.bin").string() + ".tmp");
    ASSERT_TRUE(WriteFileWhole(folder_ / "link.bin", Pattern(40)));
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.bin"));
    EXPECT_EQ(ReadFile(folder_ / "real" / "target.bin"), Pattern(40));
    EXPECT_EQ(Listing(), (std::set<std::string>{"file.bin", "new.bin", "link.bin", "real"}));
}

// A target that is not a regular file is written in place: no temporary
// file is made beside a device, and its own failure is the write's. (The
// failures of regular files are the snapshot and option tests' cases.)
// A file its user may not write keeps its bytes, as an in-place write would
// leave it, although the folder would let a new file replace it. Checked by a
// user without root's rights: a child process that gives them up.
TEST_F(SafeFileTest, AReadOnlyFileIsNotReplaced) {
    const fs::path file = folder_ / "locked.scr";
    WriteFile(file, Pattern(6912));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder_.path(), fs::perms::all);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::_exit(WriteFileWhole(file, Pattern(10)) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not give up root's rights";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-only file was replaced";
    EXPECT_EQ(ReadFile(file), Pattern(6912));
    EXPECT_EQ(Listing(), (std::set<std::string>{"locked.scr"}));
}

TEST_F(SafeFileTest, ADeviceIsWrittenInPlace) {
    if (!fs::exists("/dev/full") || !fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/full or /dev/null here";
    EXPECT_TRUE(WriteFileWhole("/dev/null", Pattern(50)));
    EXPECT_FALSE(WriteFileWhole("/dev/full", Pattern(50)));
    EXPECT_FALSE(fs::exists("/dev/full.tmp"));
    fs::create_symlink("/dev/null", folder_ / "null.bin");
    EXPECT_TRUE(WriteFileWhole(folder_ / "null.bin", Pattern(50)));
    EXPECT_TRUE(fs::is_symlink(folder_ / "null.bin"));
    EXPECT_EQ(Listing(), (std::set<std::string>{"null.bin"}));
}

}  // namespace
}  // namespace tevra
