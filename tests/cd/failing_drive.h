/*
 * Stands between a test and another DrivePort. A request whose method name is a key in the shared
 * `fail` map gets the mapped error at once; any other is forwarded and its own result returned.
 * The map is looked up on each call, so entries added or cleared while the device is in use count
 * from the next request on. setNotifyTarget, close and errorText bypass the map, so notices,
 * closing and error wording come straight from the wrapped drive.
 */
#pragma once

#include "cd/drive_port.h"

#include <map>
#include <optional>
#include <string>

// Passes every request to a real drive, except the calls a test names: those fail with the
// error given, without reaching the drive. It also lets a test choose the identity text, for
// identities that no table of contents gives. For faults the virtual drive has no switch for.
class FailingDrive final : public DrivePort {
public:
    // Only a reference is kept, so `inner` must outlive this object. CDControlRig sees to that by
    // declaring its virtual drive before this wrapper.
    explicit FailingDrive(DrivePort& inner) : inner_(inner) {}

    // Call name (the DrivePort method's name) → the error it gives.
    std::map<std::string, DriveError> fail;
    // Read only when "identity" has no entry in `fail`: a named failure wins over a chosen text.
    std::optional<std::string> identityText;

    void setNotifyTarget(DriveNotifyTarget* target) override { inner_.setNotifyTarget(target); }
    DriveError open(uint32_t& id) override {
        return pass("open", [&] { return inner_.open(id); });
    }
    void close() override { inner_.close(); }
    DriveError mode(DriveMode& m) override {
        return pass("mode", [&] { return inner_.mode(m); });
    }
    DriveError ready(bool& r) override {
        return pass("ready", [&] { return inner_.ready(r); });
    }
    DriveError trackCount(int& n) override {
        return pass("trackCount", [&] { return inner_.trackCount(n); });
    }
    DriveError currentTrack(int& t) override {
        return pass("currentTrack", [&] { return inner_.currentTrack(t); });
    }
    DriveError position(MinSec& p) override {
        return pass("position", [&] { return inner_.position(p); });
    }
    DriveError trackStart(int t, MinSec& s) override {
        return pass("trackStart", [&] { return inner_.trackStart(t, s); });
    }
    DriveError trackLength(int t, MinSec& l) override {
        return pass("trackLength", [&] { return inner_.trackLength(t, l); });
    }
    DriveError discLength(MinSec& l) override {
        return pass("discLength", [&] { return inner_.discLength(l); });
    }
    DriveError firstTrackIsAudio(bool& a) override {
        return pass("firstTrackIsAudio", [&] { return inner_.firstTrackIsAudio(a); });
    }
    DriveError mediaPresent(bool& p) override {
        return pass("mediaPresent", [&] { return inner_.mediaPresent(p); });
    }
    DriveError canEject(bool& c) override {
        return pass("canEject", [&] { return inner_.canEject(c); });
    }
    DriveError play(const PlayRequest& r) override {
        return pass("play", [&] { return inner_.play(r); });
    }
    DriveError stop() override {
        return pass("stop", [&] { return inner_.stop(); });
    }
    DriveError pause() override {
        return pass("pause", [&] { return inner_.pause(); });
    }
    DriveError resume() override {
        return pass("resume", [&] { return inner_.resume(); });
    }
    DriveError openDoor() override {
        return pass("openDoor", [&] { return inner_.openDoor(); });
    }
    DriveError closeDoor() override {
        return pass("closeDoor", [&] { return inner_.closeDoor(); });
    }
    DriveError discText(DiscText& text) override {
        return pass("discText", [&] { return inner_.discText(text); });
    }
    DriveError trackPreEmphasis(int t, bool& p) override {
        return pass("trackPreEmphasis", [&] { return inner_.trackPreEmphasis(t, p); });
    }
    DriveError identity(std::string& decimal) override {
        return pass("identity", [&] {
            if (identityText) {
                decimal = *identityText;
                return DriveError::None;
            }
            return inner_.identity(decimal);
        });
    }
    std::string errorText(DriveError error) const override { return inner_.errorText(error); }

private:
    // `name` must equal the key exactly; a misspelt key matches nothing and the request goes
    // through. On a match the lambda never runs, so the caller's output argument stays as it was
    // and the inner drive logs nothing. With fail["open"] = Failed, for example, open() returns
    // Failed and `id` is untouched. An entry of DriveError::None also skips the drive, but reports
    // success.
    template <typename Call> DriveError pass(const char* name, Call call) {
        const auto failing = fail.find(name);
        return failing != fail.end() ? failing->second : call();
    }

    DrivePort& inner_;
};
