#include "engine/io/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>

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
}

TEST(FileUtils, ReadsWholeFilesAndAnswersNulloptWhenItCannot) {
    TempDir dir;
    std::string binary("\x89PNG\0\0\xff", 7);
    dir.write("a.bin", binary);
    dir.write("名前.txt", "Zoë\n");
    FileUtils files;
    files.addSearchPath(dir.path());

    auto bytes = files.readBytes("a.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
    EXPECT_EQ(files.readText("名前.txt"), "Zoë\n");
    EXPECT_EQ(files.readText("missing.txt"), std::nullopt);
    EXPECT_EQ(files.readBytes(dir.path()), std::nullopt);  // a folder

    dir.write("empty", "");
    auto empty = files.readBytes("empty");
    ASSERT_TRUE(empty);  // an empty file is still a file
    EXPECT_TRUE(empty->empty());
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
    auto bytes = engine::readFileBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "new");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_FALSE(engine::writeFileAtomically(dir.file("no/such/folder/x"), "a", 1, &error));
    EXPECT_NE(error.find("no/such/folder/x"), std::string::npos) << error;
}

}  // namespace
