// The Ogg Vorbis check: a real sound's length and format, and every kind of bad file refused with
// a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/OggInfo.h"

namespace {

// Checks the Ogg Vorbis reader against one shipped sound and against damaged copies of it built in
// memory. The intact file is read by path through ReadOggVorbisInfo; the damaged ones are byte
// vectors handed to ParseOggVorbis, so no broken files are kept on disk. Each refusal has to
// return nothing and leave its reason in the error string.
const std::string ThrowSound = std::string(KUNAI_ASSETS_DIR) + "/sounds/throw.ogg";

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(OggInfo, ReadsTheFormatAndLengthOfAShippedSound) {
    std::string error;
    const auto info = Engine::ReadOggVorbisInfo(ThrowSound, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, 44100);
    // tools/make_sounds.sh makes the throw 0.30 s long.
    EXPECT_EQ(info->frames, 13230);
    // 13230 frames / 44100 per second = 0.30 s.
    EXPECT_NEAR(info->Seconds(), 0.30, 1e-9);
}

TEST(OggInfo, RefusesBadFilesWithAReason) {
    const std::vector<std::uint8_t> good = ReadBytes(ThrowSound);
    // Guards the offsets used below: byte 29, the middle byte, the first 200 bytes and the cut of
    // the last 100 all need a file longer than this.
    ASSERT_GT(good.size(), 4000u);
    std::vector<std::uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    std::vector<std::uint8_t> notVorbis = good;
    // An Ogg page header is 27 bytes plus its segment table, here one byte, and the packet opens
    // with a type byte at 28, so "vorbis" starts at 29. The page's checksum is not recomputed, so
    // that is the reason expected.
    notVorbis[29] = 'X';  // inside "vorbis" of the first packet
    const std::vector<std::uint8_t> truncated(good.begin(),
                                              good.begin() + static_cast<long>(good.size() - 100));
    const std::string text = "this is not a sound file at all, just some words";
    std::vector<std::uint8_t> extra = good;
    // Copies from good, not from extra itself, because the insert may reallocate extra and
    // invalidate its iterators.
    extra.insert(extra.end(), good.begin(), good.begin() + 200);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"text", {text.begin(), text.end()}, "not an Ogg file"},
        {"flipped byte", flipped, "checksum"},
        {"checksum of the first page", notVorbis, "checksum"},
        {"cut short", truncated, "truncated"},
        {"bytes after the end", extra, "after the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Engine::ParseOggVorbis(c.bytes, error));
        // Looks for a fragment only, so the rest of the message may be reworded freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }

    std::string error;
    EXPECT_FALSE(Engine::ReadOggVorbisInfo("/nonexistent/sound.ogg", error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

}  // namespace
