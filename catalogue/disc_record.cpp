/*
 * Turns a disc's identity and the texts of its record into values the program can use, and
 * supplies the default texts. Stored play list entries count tracks from 0; PlayOrder turns them
 * into track numbers counted from 1, with DecimalNumber reading the count. Nothing here keeps
 * state between calls.
 */
#include "catalogue/disc_record.h"

#include "catalogue/store_port.h"
#include "cd/cd_control.h"

#include <algorithm>
#include <limits>

namespace DiscRecord {

std::string KeyPath(std::string_view identity) {
    const bool usable =
        !identity.empty() && std::none_of(identity.begin(), identity.end(), [](char c) {
            // Without the cast a UTF-8 byte above 0x7F could be negative and pass for a control
            // character.
            return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
    std::string path(kSpindloKey);
    path += '\\';
    path += usable ? identity : std::string_view("0");
    return path;
}

std::string DefaultTrackTitle(int32_t index) {
    // Widened before the addition, so that the largest index does not overflow.
    return "Track " + std::to_string(static_cast<int64_t>(index) + 1);
}

std::string DefaultPlayList(int32_t count) {
    std::string text = "0";
    for (int32_t i = 1; i < count; ++i) {
        text += ' ';
        text += std::to_string(i);
    }
    return text;
}

int32_t DecimalNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The magnitude of the smallest int32_t, so "-2147483648" still comes out exactly. Capping
    // after each digit keeps the product within 64 bits however long the text is.
    constexpr int64_t kCap = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
    }
    if (negative) {
        return static_cast<int32_t>(-magnitude);
    }
    return static_cast<int32_t>(std::min<int64_t>(magnitude, std::numeric_limits<int32_t>::max()));
}

std::vector<int32_t> PlayOrder(std::string_view countText, const std::string& playList,
                               int32_t trackCount) {
    std::vector<int32_t> entries = CDControl::ParsePlayList(playList);
    const auto count = static_cast<std::size_t>(std::max(DecimalNumber(countText), 1));
    // The cut comes before the filter, so an entry that names no track still uses up a place:
    // entries 4 0 9 2 with Count 3 on five tracks become 4 0 9, then tracks 5 and 1.
    if (entries.size() > count) {
        entries.resize(count);
    }
    std::vector<int32_t> order;
    order.reserve(entries.size());
    for (const int32_t index : entries) {
        if (index >= 0 && index < trackCount) {
            order.push_back(index + 1);
        }
    }
    if (order.empty()) {
        for (int32_t track = 1; track <= trackCount; ++track) {
            order.push_back(track);
        }
    }
    return order;
}

bool WriteChecked(StoreKey& key, uint8_t checked) {
    return key.writeValue(kChecked, StoreValueType::Binary, &checked, 1);
}

} // namespace DiscRecord
