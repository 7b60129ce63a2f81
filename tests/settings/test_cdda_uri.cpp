/*
 * Pins down with two tables which device path a cdda URI yields and which strings yield none.
 * Accepted URIs may name the drive in the host part or in the path.
 */
#include "settings/cdda_uri.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// The scheme matches in either letter case, and a track path, query or fragment after the host is
// dropped. An encoded host is decoded first: disk%2Fby-id gains the /dev/ prefix, while
// %2Fdev%2Fsr0 already has it.
TEST(CddaUri, DriveOfTheUrisTheDesktopHandsOver) {
    const struct {
        const char* uri;
        const char* device;
    } cases[] = {
        {"cdda://sr0", "/dev/sr0"},
        {"cdda://sr0/", "/dev/sr0"},
        {"cdda://sr1/Track%201.wav", "/dev/sr1"},
        {"CDDA://sr0", "/dev/sr0"},
        {"cdda:///dev/sr0", "/dev/sr0"},
        {"cdda:///dev/sr0/", "/dev/sr0"},
        {"cdda://%2Fdev%2Fsr0", "/dev/sr0"},
        {"cdda://%2fdev%2fcdrom", "/dev/cdrom"},
        {"cdda://disk%2Fby-id%2Fata-DRIVE_K3EF", "/dev/disk/by-id/ata-DRIVE_K3EF"},
        {"cdda://sr0?track=2#x", "/dev/sr0"},
    };
    // Comparing whole optionals makes a refused URI fail its own row instead of being
    // dereferenced.
    for (const auto& c : cases)
        EXPECT_EQ(CddaUriDevice(c.uri), std::optional<std::string>(c.device)) << c.uri;
}

TEST(CddaUri, AnythingButADeviceBelowDevIsRefused) {
    // Dot segments and doubled slashes are refused even when the path starts with /dev/. In sr%000
    // the escape is %00, a null character, followed by a plain 0; the % rows near the end are cut
    // short or not hexadecimal.
    for (const char* uri : {"",
                            "/dev/sr0",
                            "file:///dev/sr0",
                            "cdda:/dev/sr0",
                            "cdda:",
                            "cdda://",
                            "cdda:///",
                            "cdda:///dev/",
                            "cdda:///etc/passwd",
                            "cdda://%2Fetc%2Fpasswd",
                            "cdda://..%2F..%2Fetc%2Fshadow",
                            "cdda:///dev/../etc/passwd",
                            "cdda:///dev/./sr0",
                            "cdda:///dev//sr0",
                            "cdda://%2Fdev%2F",
                            "cdda://sr%0A0",
                            "cdda://sr%000",
                            "cdda://sr0%",
                            "cdda://sr0%2",
                            "cdda://sr0%zz",
                            "cdda://s\tr0"}) {
        EXPECT_EQ(CddaUriDevice(uri), std::nullopt) << uri;
    }
}
