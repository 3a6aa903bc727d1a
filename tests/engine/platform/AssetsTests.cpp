/*
 * Checks how the assets directory is chosen, against real folders in a scratch directory. Each
 * test lays out some of three candidate places, describes them in an AssetsSearch and passes that
 * to FindAssetsDirectory. The result carries either the chosen directory or an empty one, together
 * with the places searched and why each was refused, from which the error message is made. A place
 * given by flag is final, while the installed and source trees are tried in turn. The last test
 * stands apart and looks up the path of the running test program.
 */
#include "engine/platform/Assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace Engine {
namespace {

// A scratch folder with an installed tree (prefix/bin, prefix/share/kunai-race), a source tree and
// a folder of the user's, each an assets directory or not as a case needs.
class AssetsLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kunai-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        fs::create_directories(_dir / "prefix/bin");
        // An empty file stands in for the program; the lookup is given its path and nothing runs
        // it.
        std::ofstream(_dir / "prefix/bin/kunai-race") << "";
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Makes `folder` an assets directory (the marker file), or a folder without the marker.
    void MakeFolder(const std::string& folder, bool withMarker) const {
        // The levels folder is made in both cases, so a folder without the marker differs only by
        // that one file. It also has to come first, because opening a stream creates no
        // directories.
        fs::create_directories(_dir / folder / "levels");
        if (withMarker) std::ofstream(_dir / folder / AssetsMarkerFile) << "{}";
    }
    [[nodiscard]] std::string Path(const std::string& folder) const { return (_dir / folder).string(); }
    // The relative part starts from the executable's folder: prefix/bin with ../share/kunai-race
    // leads to prefix/share/kunai-race. An empty `given` means no flag.
    [[nodiscard]] AssetsSearch Search(std::string given) const {
        return {.given = std::move(given),
                .executable = Path("prefix/bin/kunai-race"),
                .installedRelative = "../share/kunai-race",
                .sourceTree = Path("source/assets")};
    }

    fs::path _dir;
};

TEST_F(AssetsLookupTest, FollowsTheOrderGivenInstalledSourceTree) {
    struct Case {
        const char* name;
        bool given, installed, source;
        // "" for none found.
        const char* expected;
    };
    const Case cases[] = {
        {"everything there: the flag wins", true, true, true, "mine"},
        {"no flag: the installed tree beside the executable", false, true, true, "prefix/share/kunai-race"},
        {"not installed: the developer build's source tree", false, false, true, "source/assets"},
        {"nothing anywhere", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one scratch directory, so the folders of the previous case are cleared
        // first. remove_all does not mind a path that is absent.
        fs::remove_all(_dir / "mine");
        fs::remove_all(_dir / "prefix/share");
        fs::remove_all(_dir / "source");
        if (c.given) MakeFolder("mine", true);
        if (c.installed) MakeFolder("prefix/share/kunai-race", true);
        if (c.source) MakeFolder("source/assets", true);

        const AssetsLookup lookup = FindAssetsDirectory(Search(c.given ? Path("mine") : ""));
        // An empty expectation is compared as it stands, since Path("") would give the scratch
        // directory itself and not an empty string.
        EXPECT_EQ(lookup.directory, *c.expected ? Path(c.expected) : "");
    }
}

TEST_F(AssetsLookupTest, AWrongFlagIsAnErrorEvenWhenOtherPlacesHoldAssets) {
    // Both other places are valid here, so falling through to either would show up as a directory
    // that isn't empty.
    MakeFolder("prefix/share/kunai-race", true);
    MakeFolder("source/assets", true);
    MakeFolder("empty", false);
    std::ofstream(_dir / "file") << "x";
    struct Case {
        const char* given;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "does not exist"},
        {"file", "not a directory"},
        {"empty", "no levels/catalogue.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const AssetsLookup lookup = FindAssetsDirectory(Search(Path(c.given)));
        EXPECT_EQ(lookup.directory, "");
        // A single searched place shows that the lookup stopped at the flag. It is an ASSERT
        // because the next lines index the first element.
        ASSERT_EQ(lookup.searched.size(), 1u);
        EXPECT_NE(lookup.searched[0].find(Path(c.given)), std::string::npos) << lookup.searched[0];
        EXPECT_NE(lookup.searched[0].find(c.reason), std::string::npos) << lookup.searched[0];
    }
}

TEST_F(AssetsLookupTest, AHalfInstalledTreeIsPassedOverAndEveryPlaceIsNamed) {
    // An installed folder without its levels (a failed or partial install) must not be used.
    MakeFolder("prefix/share/kunai-race", false);
    const AssetsLookup none = FindAssetsDirectory(Search(""));
    EXPECT_EQ(none.directory, "");
    const std::string message = none.ErrorMessage();
    EXPECT_NE(message.find(Path("prefix/share/kunai-race") + " (installed: no levels/catalogue.json)"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(Path("source/assets") + " (source tree: does not exist)"), std::string::npos)
        << message;
    EXPECT_NE(message.find("--assets-dir"), std::string::npos) << message;

    // The half-installed folder is still there, so this success shows that it is skipped and does
    // not end the search.
    MakeFolder("source/assets", true);
    EXPECT_EQ(FindAssetsDirectory(Search("")).directory, Path("source/assets"));
}

TEST_F(AssetsLookupTest, RelativePathsComeBackAbsoluteAndNormalised) {
    MakeFolder("mine", true);
    const fs::path previous = fs::current_path();
    // From prefix, ./bin/../../mine/ goes into bin, back to prefix, up to the scratch directory
    // and into mine. The expected text has neither the dots nor the trailing slash.
    fs::current_path(_dir / "prefix");
    const AssetsLookup lookup = FindAssetsDirectory(Search("./bin/../../mine/"));
    // The working directory belongs to the whole process, so it is put back before any check and
    // before TearDown deletes the folder it points into.
    fs::current_path(previous);
    EXPECT_EQ(lookup.directory, Path("mine"));
}

TEST(AssetsDirectory, TheRunningExecutableIsFound) {
    const std::string self = ExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

}  // namespace
}  // namespace Engine
