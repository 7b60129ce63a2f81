#include "platform/cdio/physical_drive.h"

#include "platform/cdio/cdio_log.h"
#include "platform/cdio/cdio_toc.h"
#include "platform/cdio/paranoia_sector_source.h"
#include "platform/cdio/plain_sector_source.h"

#include <cdio/cdio.h>
#include <cdio/mmc_hl_cmds.h>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

using namespace std::chrono_literals;

namespace {

constexpr auto kLookPeriod = 500ms;
constexpr auto kTickPeriod = 250ms;
// A disc whose table of contents cannot be read (a blank, a damaged one) is tried again
// this often, not on every look.
constexpr auto kRetryUnreadable = 5s;
// How long a tray command waits for the playback threads to let go of the disc.
constexpr auto kReleaseWait = 2s;
// How long a reopen or the end waits for the watch to finish what it is doing in the drive.
constexpr auto kWatchDeadline = 100ms;

} // namespace

struct PhysicalDrive::Watch {
    Watch(std::string device, bool digital, bool canEject, QObject* context, PhysicalDrive* owner)
        : device(std::move(device)), digital(digital), canEject(canEject), context(context),
          owner(owner) {}

    void run(int fd);
    void look(int fd);
    void takeIn();
    void forget();
    void publish(DiscAccess::Medium medium, std::shared_ptr<const DiscSession> session);
    void moveTray(int fd, bool out);

    const std::string device;
    const bool digital;
    const bool canEject;

    mutable std::mutex m;
    std::condition_variable cv;
    bool quit = false;
    bool done = false; // the watch has left its loop and closed the drive
    QObject* context;  // null once the drive object is gone
    PhysicalDrive* owner;
    DiscAccess::Medium medium = DiscAccess::Medium::SpinningUp;
    std::shared_ptr<const DiscSession> session;
    std::deque<std::function<void(CdIo_t*)>> tasks;
    std::function<void(CdIo_t*)> ticker;
    std::optional<bool> trayOut; // a tray command to carry out: out (true) or in
    std::string error;

    // The watch thread's own.
    std::shared_ptr<CdIo_t> handle;
    std::shared_ptr<ParanoiaSectorSource> reader;
    uint64_t serial = 0;
    std::chrono::steady_clock::time_point retryAt{};
};

PhysicalDrive::PhysicalDrive(std::string device, bool digital)
    : device_(std::move(device)), digital_(digital), context_(std::make_unique<QObject>()) {}

PhysicalDrive::~PhysicalDrive() {
    close();
    release();
}

void PhysicalDrive::release() {
    if (!thread_.joinable())
        return;
    bool done;
    {
        std::unique_lock lock(watch_->m);
        watch_->context = nullptr;
        done = watch_->cv.wait_for(lock, kWatchDeadline, [this] { return watch_->done; });
    }
    if (done)
        thread_.join();
    else
        thread_.detach(); // busy in the drive; it ends with the watch state it holds
    watch_.reset();
}

DriveError PhysicalDrive::open() {
    if (watch_) {
        std::lock_guard lock(watch_->m);
        if (!watch_->quit)
            return DriveError::None;
    }
    // A watch that was told to stop may still be finishing a look; the new one is its own.
    release();
    InstallCdioLogHandler();
    // O_NONBLOCK: opens without waiting for a disc, and leaves the door unlocked.
    const int fd = ::open(device_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EBUSY) {
            error_ = "The CD drive " + device_ + " is in use by another program.";
            return DriveError::DeviceInUse;
        }
        error_ = "The CD drive " + device_ + " cannot be opened: " + std::strerror(error) + ".";
        return DriveError::Failed;
    }
    // The kernel answers this from what it knows of the drive, without asking the disc.
    const int capabilities = ioctl(fd, CDROM_GET_CAPABILITY, 0);
    if (capabilities < 0) {
        ::close(fd);
        error_ = device_ + " is not a CD drive.";
        return DriveError::Failed;
    }
    error_.clear();
    watch_ = std::make_shared<Watch>(device_, digital_, (capabilities & CDC_OPEN_TRAY) != 0,
                                     context_.get(), this);
    watch_->ticker = ticker_;
    thread_ = std::thread([watch = watch_, fd] { watch->run(fd); });
    return DriveError::None;
}

void PhysicalDrive::close() {
    if (!watch_)
        return;
    {
        std::lock_guard lock(watch_->m);
        watch_->quit = true;
        watch_->medium = Medium::None;
        watch_->session.reset();
    }
    watch_->cv.notify_all();
}

DiscAccess::Medium PhysicalDrive::medium() const {
    if (!watch_)
        return Medium::None;
    std::lock_guard lock(watch_->m);
    return watch_->medium;
}

std::shared_ptr<const DiscSession> PhysicalDrive::session() const {
    if (!watch_)
        return nullptr;
    std::lock_guard lock(watch_->m);
    return watch_->session;
}

bool PhysicalDrive::canEject() const {
    return watch_ && watch_->canEject;
}

DriveError PhysicalDrive::openDoor() {
    if (!watch_)
        return DriveError::NotOpen;
    {
        std::lock_guard lock(watch_->m);
        watch_->trayOut = true;
        watch_->medium = Medium::DoorOpen;
        watch_->session.reset();
    }
    watch_->cv.notify_all();
    return DriveError::None;
}

DriveError PhysicalDrive::closeDoor() {
    if (!watch_)
        return DriveError::NotOpen;
    {
        std::lock_guard lock(watch_->m);
        watch_->trayOut = false;
        watch_->medium = Medium::SpinningUp;
    }
    watch_->cv.notify_all();
    return DriveError::None;
}

void PhysicalDrive::setTrayFailureHandler(std::function<void(const std::string&)> handler) {
    trayFailed_ = std::move(handler);
}

std::string PhysicalDrive::lastError() const {
    if (!watch_ || !error_.empty())
        return error_;
    std::lock_guard lock(watch_->m);
    return watch_->error;
}

void PhysicalDrive::post(std::function<void(CdIo_t*)> task) {
    if (!watch_)
        return;
    {
        std::lock_guard lock(watch_->m);
        watch_->tasks.push_back(std::move(task));
    }
    watch_->cv.notify_all();
}

void PhysicalDrive::setTicker(std::function<void(CdIo_t*)> ticker) {
    ticker_ = ticker;
    if (!watch_)
        return;
    {
        std::lock_guard lock(watch_->m);
        watch_->ticker = std::move(ticker);
    }
    watch_->cv.notify_all();
}

void PhysicalDrive::Watch::publish(DiscAccess::Medium now,
                                   std::shared_ptr<const DiscSession> disc) {
    std::lock_guard lock(m);
    if (quit)
        return; // closed: nothing reads this watch any more
    medium = now;
    session = std::move(disc);
}

void PhysicalDrive::Watch::run(int fd) {
    std::unique_lock lock(m);
    for (;;) {
        std::deque<std::function<void(CdIo_t*)>> due;
        due.swap(tasks);
        const std::function<void(CdIo_t*)> tick = ticker;
        const std::optional<bool> tray = std::exchange(trayOut, std::nullopt);
        const bool quitting = quit;
        lock.unlock();

        // Commands first (a stop before the tray moves), even when closing: the drive must
        // not be left playing what was stopped.
        for (const auto& task : due)
            task(handle.get());
        if (quitting)
            break;
        if (tray)
            moveTray(fd, *tray);
        look(fd);
        if (tick)
            tick(handle.get());

        lock.lock();
        cv.wait_for(lock, ticker ? kTickPeriod : kLookPeriod,
                    [this] { return quit || !tasks.empty() || trayOut; });
    }
    forget();
    ::close(fd);
    std::lock_guard end(m);
    done = true;
    cv.notify_all();
}

void PhysicalDrive::Watch::look(int fd) {
    using Medium = DiscAccess::Medium;
    switch (ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT)) {
    case CDS_NO_DISC:
        forget();
        publish(Medium::None, nullptr);
        return;
    case CDS_TRAY_OPEN:
        forget();
        publish(Medium::DoorOpen, nullptr);
        return;
    case CDS_DRIVE_NOT_READY:
        forget();
        publish(Medium::SpinningUp, nullptr);
        return;
    default: // a disc, or a drive that cannot tell: the table of contents decides
        break;
    }
    if (handle && ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT) == 1)
        forget(); // swapped between two looks
    if (handle || std::chrono::steady_clock::now() < retryAt)
        return;
    ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT); // this disc's own change is seen
    takeIn();
}

void PhysicalDrive::Watch::takeIn() {
    CdIo_t* opened = cdio_open(device.c_str(), DRIVER_LINUX);
    std::string why;
    std::optional<DiscToc> toc;
    std::shared_ptr<CdIo_t> disc;
    if (opened) {
        disc.reset(opened, cdio_destroy);
        toc = ReadCdioToc(disc.get(), why);
    }
    if (!toc) {
        retryAt = std::chrono::steady_clock::now() + kRetryUnreadable;
        publish(DiscAccess::Medium::Unreadable, nullptr);
        return;
    }
    auto taken = std::make_shared<DiscSession>();
    taken->lastSessionStart = LastSessionStart(disc.get());
    taken->serial = ++serial;
    const bool hasAudio = std::any_of(toc->tracks.begin(), toc->tracks.end(),
                                      [](const DiscTrack& track) { return track.audio; });
    if (digital && hasAudio) {
        reader = ParanoiaSectorSource::Open(disc, toc->leadOutLba, why);
        if (reader)
            taken->audio = reader;
        else
            taken->audio = std::make_shared<PlainSectorSource>(disc, toc->leadOutLba);
    }
    taken->toc = std::move(*toc);
    handle = std::move(disc);
    publish(DiscAccess::Medium::Ready, std::move(taken));
}

void PhysicalDrive::Watch::forget() {
    if (reader)
        reader->markGone();
    reader.reset();
    handle.reset();
    retryAt = {};
}

void PhysicalDrive::Watch::moveTray(int fd, bool out) {
    std::weak_ptr<CdIo_t> held = handle;
    forget();
    // The kernel moves the tray only for a drive that is open once (here, this watch):
    // the playback threads let go of the disc as they notice it is gone.
    const auto deadline = std::chrono::steady_clock::now() + kReleaseWait;
    {
        std::unique_lock lock(m);
        while (!held.expired() && !quit && std::chrono::steady_clock::now() < deadline)
            cv.wait_for(lock, 20ms);
    }
    int result = ioctl(fd, out ? CDROMEJECT : CDROMCLOSETRAY);
    if (result != 0) {
        // Someone else holds the drive open as well; the drive's own command still works.
        if (CdIo_t* other = cdio_open(device.c_str(), DRIVER_LINUX)) {
            result = out ? mmc_eject_media(other) : mmc_close_tray(other);
            cdio_destroy(other);
        }
    }
    if (result == 0)
        return;
    const std::string text =
        "The CD drive " + device + " could not " + (out ? "open its tray." : "close its tray.");
    std::lock_guard lock(m);
    error = text;
    if (context) {
        // Runs only while the context lives, and with it the drive object.
        PhysicalDrive* drive = owner;
        QMetaObject::invokeMethod(
            context,
            [drive, text] {
                if (drive->trayFailed_)
                    drive->trayFailed_(text);
            },
            Qt::QueuedConnection);
    }
}
