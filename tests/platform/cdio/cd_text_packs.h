#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// CD-Text as a drive reads it from the lead-in: packs of 18 bytes, each a type, a track, a
// sequence number, a block and position byte, 12 bytes of text and a CRC. Written here from
// plain texts, for tests.
struct CdTextBlock {
    uint8_t language = 0x09;             // English
    std::vector<std::string> titles;     // the disc's, then each track's (ISO 8859-1)
    std::vector<std::string> performers; // likewise
};

inline void AppendPack(std::vector<uint8_t>& out, uint8_t type, uint8_t track, uint8_t sequence,
                       uint8_t blockAndPosition, const uint8_t* text) {
    std::vector<uint8_t> pack = {type, track, sequence, blockAndPosition};
    pack.insert(pack.end(), text, text + 12);
    uint16_t crc = 0; // CRC-16/CCITT over the first 16 bytes, stored inverted
    for (int i = 0; i < 16; ++i) {
        crc ^= static_cast<uint16_t>(pack[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    crc = static_cast<uint16_t>(~crc);
    pack.push_back(static_cast<uint8_t>(crc >> 8));
    pack.push_back(static_cast<uint8_t>(crc & 0xff));
    out.insert(out.end(), pack.begin(), pack.end());
}

// The packs of every block: each block's texts, then its size information.
inline std::vector<uint8_t> CdTextPacks(const std::vector<CdTextBlock>& blocks, int firstTrack,
                                        int lastTrack) {
    struct Built {
        std::vector<uint8_t> packs;
        uint8_t counts[16] = {};
        uint8_t infoSequence = 0;
    };
    std::vector<Built> built(blocks.size());
    uint8_t lastSequence[8] = {}, languages[8] = {};
    uint8_t sequence = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        Built& out = built[b];
        sequence = 0; // each block counts its packs from 0
        const auto field = [&](uint8_t type, const std::vector<std::string>& texts) {
            // One string per track from the disc (0) on, each with its terminating zero.
            std::vector<uint8_t> bytes;
            std::vector<int> trackOf;
            for (size_t t = 0; t < texts.size(); ++t) {
                for (char c : texts[t]) {
                    bytes.push_back(static_cast<uint8_t>(c));
                    trackOf.push_back(static_cast<int>(t));
                }
                bytes.push_back(0);
                trackOf.push_back(static_cast<int>(t));
            }
            for (size_t at = 0; at < bytes.size(); at += 12) {
                uint8_t text[12] = {};
                for (size_t i = 0; i < 12 && at + i < bytes.size(); ++i)
                    text[i] = bytes[at + i];
                const int track = trackOf[at];
                size_t position = 0;
                while (position < at && trackOf[at - position - 1] == track)
                    ++position;
                AppendPack(out.packs, type, static_cast<uint8_t>(track), sequence++,
                           static_cast<uint8_t>(b << 4 | std::min<size_t>(position, 15)), text);
                ++out.counts[type - 0x80];
            }
        };
        field(0x80, blocks[b].titles);
        field(0x81, blocks[b].performers);
        out.counts[0x0f] = 3;
        out.infoSequence = sequence;
        sequence = static_cast<uint8_t>(sequence + 3);
        lastSequence[b] = static_cast<uint8_t>(sequence - 1);
        languages[b] = blocks[b].language;
    }
    std::vector<uint8_t> all;
    for (size_t b = 0; b < blocks.size(); ++b) {
        // Character set, tracks, copyright, pack counts, then every block's last sequence
        // number and language.
        std::vector<uint8_t> info = {0x00, static_cast<uint8_t>(firstTrack),
                                     static_cast<uint8_t>(lastTrack), 0x00};
        info.insert(info.end(), built[b].counts, built[b].counts + 16);
        info.insert(info.end(), lastSequence, lastSequence + 8);
        info.insert(info.end(), languages, languages + 8);
        for (uint8_t i = 0; i < 3; ++i)
            AppendPack(built[b].packs, 0x8f, i, static_cast<uint8_t>(built[b].infoSequence + i),
                       static_cast<uint8_t>(b << 4), info.data() + 12 * i);
        all.insert(all.end(), built[b].packs.begin(), built[b].packs.end());
    }
    return all;
}
