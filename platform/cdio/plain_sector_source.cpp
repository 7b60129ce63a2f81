/*
 * Reads a requested span of audio sectors in one driver call, so the whole span succeeds or is
 * Lost, then puts the samples in host order.
 */
#include "platform/cdio/plain_sector_source.h"

#include <cdio/cdio.h>

#include <bit>

PlainSectorSource::PlainSectorSource(std::shared_ptr<CdIo_t> disc, int leadOut)
    : disc_(std::move(disc)), leadOut_(leadOut) {}

SectorSource::Result PlainSectorSource::read(int lba, int count, int16_t* out, std::stop_token) {
    // With leadOut_ 1000, lba 990 and count 10 pass; count 11 is refused before the drive is
    // asked.
    if (lba < 0 || count < 0 || lba + count > leadOut_)
        return Result::Lost;
    if (count == 0)
        return Result::Ok;
    if (cdio_read_audio_sectors(disc_.get(), out, lba, static_cast<uint32_t>(count)) !=
        DRIVER_OP_SUCCESS)
        return Result::Lost;
    AudioToHostOrder(out, count);
    return Result::Ok;
}

void AudioToHostOrder(int16_t* samples, int count) {
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < count * kSamplesPerSector; ++i) {
            const auto value = static_cast<uint16_t>(samples[i]);
            // Unsigned, so a negative sample's sign bits do not smear into the low byte: 0x1234
            // becomes 0x3412.
            samples[i] = static_cast<int16_t>(static_cast<uint16_t>(value << 8 | value >> 8));
        }
    }
}
