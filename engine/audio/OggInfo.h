#pragma once
// A check of an Ogg Vorbis file without decoding it: every Ogg page is walked and its checksum
// verified (so a flipped byte anywhere is caught), the first packet must be a Vorbis identification
// header and the last page must end the stream. The length comes from the last page's position.
// The audio service uses it to refuse a missing or damaged file with a clear reason, and to know
// how long each sound plays without any audio device.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Engine {

struct OggVorbisInfo {
    int channels = 0;
    int sampleRate = 0;
    // Samples per channel.
    std::int64_t frames = 0;

    [[nodiscard]] double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0;
    }
};

// The file's info, or nullopt with `error` saying what is wrong ("no such file", "not an Ogg
// file", "damaged: page 3 fails its checksum", ...).
[[nodiscard]] std::optional<OggVorbisInfo> ReadOggVorbisInfo(const std::string& path, std::string& error);
// The same check over a file's bytes.
[[nodiscard]] std::optional<OggVorbisInfo> ParseOggVorbis(std::span<const std::uint8_t> bytes,
                                                          std::string& error);

}  // namespace Engine
