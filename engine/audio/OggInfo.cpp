/*
 * Walks an Ogg file page by page and accepts it only if each page is complete, matches its
 * checksum and starts where the previous one ended, and the last one closes the stream.
 * ReadOggVorbisInfo loads the file and hands its bytes to ParseOggVorbis, which checks every
 * length before reading what it covers. Channels and sample rate come from the first page, the
 * duration from the page positions. The first failure returns nullopt with its reason in `error`.
 */
#include "engine/audio/OggInfo.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace Engine {

namespace {

constexpr std::size_t PageHeaderSize = 27;
constexpr std::uint8_t FlagFirstPage = 0x02;
constexpr std::uint8_t FlagLastPage = 0x04;

// Ogg's CRC-32: polynomial 0x04c11db7, not reflected, starting at 0, no final xor.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    // Entry i is what byte i leaves after eight shifts, so PageCrc can take a whole byte per step.
    // For i = 1 the set bit reaches the top after seven shifts and the eighth leaves 0x04c11db7.
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();

std::uint32_t PageCrc(std::span<const std::uint8_t> page) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // The checksum field itself counts as zeros.
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ CrcTable[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int64_t Le64(const std::uint8_t* p) {
    // Joined as unsigned so that no shift touches a sign bit; eight 0xff bytes come out as -1.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(Le32(p)) |
                                     static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

}  // namespace

std::optional<OggVorbisInfo> ParseOggVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < PageHeaderSize || std::memcmp(bytes.data(), "OggS", 4) != 0) {
        error = bytes.empty() ? "the file is empty" : "not an Ogg file";
        return std::nullopt;
    }
    OggVorbisInfo info;
    std::size_t offset = 0;
    int pageNumber = 0;
    bool ended = false;
    while (offset < bytes.size()) {
        ++pageNumber;
        const std::string page = "page " + std::to_string(pageNumber);
        // The page flagged as last must also end the file, so even a second valid stream appended
        // to it is refused.
        if (ended) {
            error = "damaged: data after the end of the stream (" + page + ")";
            return std::nullopt;
        }
        const std::uint8_t* header = bytes.data() + offset;
        const std::size_t left = bytes.size() - offset;
        if (left < PageHeaderSize || std::memcmp(header, "OggS", 4) != 0) {
            error = "damaged: " + page + " does not start where the previous one ended";
            return std::nullopt;
        }
        const std::size_t segments = header[26];
        if (left < PageHeaderSize + segments) {
            error = "truncated in " + page;
            return std::nullopt;
        }
        // One length byte per segment gives the body size, at most 255 × 255 = 65025 bytes, so the
        // sum cannot overflow.
        std::size_t bodySize = 0;
        for (std::size_t i = 0; i < segments; ++i) bodySize += header[PageHeaderSize + i];
        const std::size_t pageSize = PageHeaderSize + segments + bodySize;
        if (left < pageSize) {
            error = "truncated in " + page;
            return std::nullopt;
        }
        if (PageCrc({header, pageSize}) != Le32(header + 22)) {
            error = "damaged: " + page + " fails its checksum";
            return std::nullopt;
        }
        const std::uint8_t flags = header[5];
        const std::uint8_t* body = header + PageHeaderSize + segments;
        if (pageNumber == 1) {
            // The identification header: packet type 1, "vorbis", version, channels, rate.
            if (!(flags & FlagFirstPage) || bodySize < 16 || body[0] != 0x01 ||
                std::memcmp(body + 1, "vorbis", 6) != 0) {
                error = "an Ogg file, but not Vorbis audio";
                return std::nullopt;
            }
            info.channels = body[11];
            // A stored rate with its top bit set turns negative here and is refused by the next
            // check.
            info.sampleRate = static_cast<int>(Le32(body + 12));
            if (info.channels == 0 || info.sampleRate <= 0) {
                error = "damaged: the Vorbis header has no channels or no sample rate";
                return std::nullopt;
            }
        }
        const std::int64_t granule = Le64(header + 6);
        // A page on which no packet ends carries position -1; skipping it keeps the last real
        // position as the length.
        if (granule >= 0) info.frames = granule;
        ended = (flags & FlagLastPage) != 0;
        offset += pageSize;
    }
    // A file cut exactly between two pages passes every check in the loop; only the missing
    // last-page flag gives it away.
    if (!ended) {
        error = "truncated: the stream has no last page";
        return std::nullopt;
    }
    return info;
}

std::optional<OggVorbisInfo> ReadOggVorbisInfo(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "no such file (or it cannot be read)";
        return std::nullopt;
    }
    // The checksums cover every byte, so the whole file is read. An empty file still opens, and
    // ParseOggVorbis gives it its own message.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    return ParseOggVorbis(bytes, error);
}

}  // namespace Engine
