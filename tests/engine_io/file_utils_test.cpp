#include "engine/io/file_utils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "tests/engine_io/temp_dir.h"

namespace {

using engine::FileUtils;
using testing_support::TempDir;

TEST(FileUtils, FindsNamesInSearchPathOrder) {
    TempDir dir;
    dir.write("mods/cards/back.png", "mod");
    dir.write("base/cards/back.png", "base");
    dir.write("base/fonts/title.ttf", "font");
    FileUtils files;
    files.setSearchPaths({dir.file("mods"), "", dir.file("base/")});
    EXPECT_EQ(files.searchPaths(),
              (std::vector<std::string>{dir.file("mods/"), dir.file("base/")}));
    EXPECT_EQ(files.searchPathsKey(), dir.file("mods/") + "\n" + dir.file("base/") + "\n");

    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"cards/back.png", dir.file("mods/cards/back.png")},  // the first path wins
        {"fonts/title.ttf", dir.file("base/fonts/title.ttf")},
        {"fonts/missing.ttf", ""},
        {"cards", ""},  // a folder is not a file
        {"", ""},
        {dir.file("base/cards/back.png"), dir.file("base/cards/back.png")},  // absolute
        {dir.file("nowhere.png"), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.fullPathFor(c.name), c.expected) << c.name;
        EXPECT_EQ(files.exists(c.name), !c.expected.empty()) << c.name;
    }

    files.addSearchPath(dir.file("base"), /*front=*/true);
    EXPECT_EQ(files.fullPathFor("cards/back.png"), dir.file("base/cards/back.png"));
    EXPECT_EQ(files.searchPathsKey(),
              dir.file("base/") + "\n" + dir.file("mods/") + "\n" + dir.file("base/") + "\n");
}

// Where a name was found is remembered, so the answers must follow the folders: a name missing
// at first is found once its file appears, and new search paths answer from their own folders.
TEST(FileUtils, RemembersFoundNamesOnlyForTheSameSearchPaths) {
    TempDir dir;
    dir.write("a/font.ttf", "a");
    dir.write("b/font.ttf", "b");
    FileUtils files;
    files.setSearchPaths({dir.file("a")});
    EXPECT_EQ(files.fullPathFor("font.ttf"), dir.file("a/font.ttf"));
    EXPECT_EQ(files.fullPathFor("late.png"), "");
    dir.write("a/late.png", "late");
    EXPECT_EQ(files.fullPathFor("late.png"), dir.file("a/late.png"));  // a miss is not kept

    files.setSearchPaths({dir.file("b")});
    EXPECT_EQ(files.fullPathFor("font.ttf"), dir.file("b/font.ttf"));
    EXPECT_EQ(files.fullPathFor("late.png"), "");
    files.addSearchPath(dir.file("a"));
    EXPECT_EQ(files.fullPathFor("font.ttf"), dir.file("b/font.ttf"));  // b is still first
    EXPECT_EQ(files.fullPathFor("late.png"), dir.file("a/late.png"));
}

// Contexts that share what they found answer from it for the same folders only, and keep no
// misses: a file that appears later is found, a file that went stays found where it was.
TEST(FileUtils, SharesWhereNamesWereFoundWithThoseSearchingTheSameFolders) {
    TempDir dir;
    dir.write("a/font.ttf", "a");
    dir.write("b/font.ttf", "b");
    auto found = std::make_shared<engine::FoundFiles>();
    FileUtils first, second, other, alone;
    for (FileUtils* files : {&first, &second, &other}) files->shareFound(found);
    for (FileUtils* files : {&first, &second, &alone}) files->setSearchPaths({dir.file("a")});
    other.setSearchPaths({dir.file("b")});

    EXPECT_EQ(first.fullPathFor("font.ttf"), dir.file("a/font.ttf"));
    EXPECT_EQ(first.fullPathFor("late.png"), "");
    std::filesystem::remove(dir.file("a/font.ttf"));
    dir.write("a/late.png", "late");
    EXPECT_EQ(second.fullPathFor("font.ttf"), dir.file("a/font.ttf")) << "learnt from the first";
    EXPECT_EQ(second.fullPathFor("late.png"), dir.file("a/late.png")) << "a miss is not shared";
    EXPECT_EQ(other.fullPathFor("font.ttf"), dir.file("b/font.ttf")) << "other folders";
    EXPECT_EQ(alone.fullPathFor("font.ttf"), "") << "one that shares nothing looks at the disk";
}

TEST(FileUtils, ReadsWholeFilesAndAnswersNulloptWhenItCannot) {
    TempDir dir;
    std::string binary("\x89PNG\0\0\xff", 7);
    dir.write("a.bin", binary);
    dir.write("名前.txt", "Zoë\n");
    FileUtils files;
    files.addSearchPath(dir.path());

    auto bytes = files.readBytes("a.bin", 1024);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
    EXPECT_EQ(files.readText("名前.txt", 1024), "Zoë\n");
    EXPECT_EQ(files.readText("missing.txt", 1024), std::nullopt);
    EXPECT_EQ(files.readBytes(dir.path(), 1024), std::nullopt);  // a folder

    dir.write("empty", "");
    auto empty = files.readBytes("empty", 1024);
    ASSERT_TRUE(empty);  // an empty file is still a file
    EXPECT_TRUE(empty->empty());
}

// Only regular files within the caller's cap are read; anything else is refused with a reason,
// at once: a pipe in place of a file must not block, a folder must not throw.
TEST(FileUtils, ReadsOnlyRegularFilesWithinTheCap) {
    TempDir dir;
    dir.write("small", "12345678");
    dir.write("empty", "");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ::symlink(dir.file("small").c_str(), dir.file("link").c_str());
    ::symlink(dir.file("pipe").c_str(), dir.file("pipe-link").c_str());
    using Status = engine::FileRead::Status;
    struct Case {
        const char* name;
        std::size_t cap;
        Status status;
        const char* why;  // a part of the reason
    };
    const Case cases[] = {
        {"small", 8, Status::Read, ""},  // exactly the cap
        {"small", 7, Status::Refused, "is 8 bytes, more than the 7 bytes allowed"},
        {"empty", 0, Status::Read, ""},
        {"link", 100, Status::Read, ""},  // a link to a file is that file
        {"missing", 100, Status::Missing, "does not exist"},
        {"small/below", 100, Status::Missing, "does not exist"},
        {"", 100, Status::Refused, "is a folder"},  // the folder itself
        {"pipe", 100, Status::Refused, "not a regular file"},
        {"pipe-link", 100, Status::Refused, "not a regular file"},
    };
    for (const auto& c : cases) {
        engine::FileRead r = engine::readRegularFile(dir.file(c.name), c.cap);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_NE(r.why.find(c.why), std::string::npos) << c.name << ": " << r.why;
        EXPECT_EQ(r.bytes.size(), c.status == Status::Read ? std::min<std::size_t>(c.cap, 8) : 0)
            << c.name;
    }
    EXPECT_EQ(engine::readRegularFile("/dev/zero", 1 << 20).status, Status::Refused);

    std::string error;
    EXPECT_FALSE(engine::readFileBytes(dir.path(), 100, &error));
    EXPECT_EQ(error, dir.path() + " is a folder, not a file");
    EXPECT_EQ(engine::byteSizeText(std::size_t{64} << 20), "64 MiB");
    EXPECT_EQ(engine::byteSizeText(3072), "3 KiB");
    EXPECT_EQ(engine::byteSizeText(1000), "1000 bytes");
}

TEST(FileUtils, WritablePathIsCreatedWhenMissing) {
    TempDir dir;
    FileUtils files;
    std::string wanted = dir.file("data/game");
    ASSERT_TRUE(files.setWritablePath(wanted));
    EXPECT_EQ(files.writablePath(), wanted + "/");
    EXPECT_TRUE(std::filesystem::is_directory(wanted));

    std::filesystem::remove_all(wanted);
    EXPECT_EQ(files.writablePath(), wanted + "/");
    EXPECT_TRUE(std::filesystem::is_directory(wanted));  // made again

    // A path under a regular file cannot become a folder: refused, the old one kept.
    dir.write("plain", "x");
    EXPECT_FALSE(files.setWritablePath(dir.file("plain/sub")));
    EXPECT_EQ(files.writablePath(), wanted + "/");
}

TEST(FileUtils, AtomicWriteReplacesTheWholeFile) {
    TempDir dir;
    std::string path = dir.write("shot.png", "old contents that are longer");
    std::string error;
    ASSERT_TRUE(engine::writeFileAtomically(path, "new", 3, &error)) << error;
    auto bytes = engine::readFileBytes(path, 1024);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "new");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_FALSE(engine::writeFileAtomically(dir.file("no/such/folder/x"), "a", 1, &error));
    EXPECT_NE(error.find("no/such/folder/x"), std::string::npos) << error;
}

}  // namespace
