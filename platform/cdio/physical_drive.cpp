#include "platform/cdio/physical_drive.h"

#include "platform/cdio/cdio_toc.h"
#include "platform/cdio/paranoia_sector_source.h"
#include "platform/cdio/plain_sector_source.h"

#include <cdio/cdio.h>
#include <cdio/mmc_hl_cmds.h>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

} // namespace

PhysicalDrive::PhysicalDrive(std::string device, bool digital)
    : device_(std::move(device)), digital_(digital) {}

PhysicalDrive::~PhysicalDrive() {
    close();
    if (thread_.joinable())
        thread_.join();
}

DriveError PhysicalDrive::open() {
    {
        std::lock_guard lock(m_);
        if (thread_.joinable() && !quit_)
            return DriveError::None;
    }
    // A watch that was told to stop finishes its last look first.
    if (thread_.joinable())
        thread_.join();
    // O_NONBLOCK: opens without waiting for a disc, and leaves the door unlocked.
    const int fd = ::open(device_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::lock_guard lock(m_);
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
        std::lock_guard lock(m_);
        error_ = device_ + " is not a CD drive.";
        return DriveError::Failed;
    }
    {
        std::lock_guard lock(m_);
        quit_ = false;
        canEject_ = (capabilities & CDC_OPEN_TRAY) != 0;
        medium_ = Medium::SpinningUp;
        session_.reset();
        trayOut_.reset();
        error_.clear();
    }
    thread_ = std::thread([this, fd] { watch(fd); });
    return DriveError::None;
}

void PhysicalDrive::close() {
    {
        std::lock_guard lock(m_);
        quit_ = true;
        medium_ = Medium::None;
        session_.reset();
    }
    cv_.notify_all();
}

DiscAccess::Medium PhysicalDrive::medium() const {
    std::lock_guard lock(m_);
    return medium_;
}

std::shared_ptr<const DiscSession> PhysicalDrive::session() const {
    std::lock_guard lock(m_);
    return session_;
}

bool PhysicalDrive::canEject() const {
    std::lock_guard lock(m_);
    return canEject_;
}

DriveError PhysicalDrive::openDoor() {
    {
        std::lock_guard lock(m_);
        trayOut_ = true;
        medium_ = Medium::DoorOpen;
        session_.reset();
    }
    cv_.notify_all();
    return DriveError::None;
}

DriveError PhysicalDrive::closeDoor() {
    {
        std::lock_guard lock(m_);
        trayOut_ = false;
        medium_ = Medium::SpinningUp;
    }
    cv_.notify_all();
    return DriveError::None;
}

std::string PhysicalDrive::lastError() const {
    std::lock_guard lock(m_);
    return error_;
}

void PhysicalDrive::post(std::function<void(CdIo_t*)> task) {
    {
        std::lock_guard lock(m_);
        tasks_.push_back(std::move(task));
    }
    cv_.notify_all();
}

void PhysicalDrive::setTicker(std::function<void(CdIo_t*)> ticker) {
    {
        std::lock_guard lock(m_);
        ticker_ = std::move(ticker);
    }
    cv_.notify_all();
}

void PhysicalDrive::publish(Medium medium, std::shared_ptr<const DiscSession> session) {
    std::lock_guard lock(m_);
    medium_ = medium;
    session_ = std::move(session);
}

void PhysicalDrive::watch(int fd) {
    std::unique_lock lock(m_);
    for (;;) {
        std::deque<std::function<void(CdIo_t*)>> tasks;
        tasks.swap(tasks_);
        const std::function<void(CdIo_t*)> ticker = ticker_;
        const std::optional<bool> tray = std::exchange(trayOut_, std::nullopt);
        const bool quit = quit_;
        lock.unlock();

        // Commands first (a stop before the tray moves), even when closing: the drive must
        // not be left playing what was stopped.
        for (const auto& task : tasks)
            task(handle_.get());
        if (quit)
            break;
        if (tray)
            moveTray(fd, *tray);
        look(fd);
        if (ticker)
            ticker(handle_.get());

        lock.lock();
        cv_.wait_for(lock, ticker_ ? kTickPeriod : kLookPeriod,
                     [this] { return quit_ || !tasks_.empty() || trayOut_; });
    }
    forget();
    ::close(fd);
}

void PhysicalDrive::look(int fd) {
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
    if (handle_ && ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT) == 1)
        forget(); // swapped between two looks
    if (handle_ || std::chrono::steady_clock::now() < retryAt_)
        return;
    ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT); // this disc's own change is seen
    takeIn();
}

void PhysicalDrive::takeIn() {
    CdIo_t* opened = cdio_open(device_.c_str(), DRIVER_LINUX);
    std::string error;
    std::optional<DiscToc> toc;
    std::shared_ptr<CdIo_t> handle;
    if (opened) {
        handle.reset(opened, cdio_destroy);
        toc = ReadCdioToc(handle.get(), error);
    }
    if (!toc) {
        retryAt_ = std::chrono::steady_clock::now() + kRetryUnreadable;
        publish(Medium::Unreadable, nullptr);
        return;
    }
    auto session = std::make_shared<DiscSession>();
    session->lastSessionStart = LastSessionStart(handle.get());
    session->serial = ++serial_;
    const bool hasAudio = std::any_of(toc->tracks.begin(), toc->tracks.end(),
                                      [](const DiscTrack& track) { return track.audio; });
    if (digital_ && hasAudio) {
        reader_ = ParanoiaSectorSource::Open(handle, toc->leadOutLba, error);
        if (reader_)
            session->audio = reader_;
        else
            session->audio = std::make_shared<PlainSectorSource>(handle, toc->leadOutLba);
    }
    session->toc = std::move(*toc);
    handle_ = std::move(handle);
    publish(Medium::Ready, std::move(session));
}

void PhysicalDrive::forget() {
    if (reader_)
        reader_->markGone();
    reader_.reset();
    handle_.reset();
    retryAt_ = {};
}

void PhysicalDrive::moveTray(int fd, bool out) {
    std::weak_ptr<CdIo_t> held = handle_;
    forget();
    // The kernel moves the tray only for a drive that is open once (here, this watch):
    // the playback threads let go of the disc as they notice it is gone.
    const auto deadline = std::chrono::steady_clock::now() + kReleaseWait;
    {
        std::unique_lock lock(m_);
        while (!held.expired() && !quit_ && std::chrono::steady_clock::now() < deadline)
            cv_.wait_for(lock, 20ms);
    }
    int result = ioctl(fd, out ? CDROMEJECT : CDROMCLOSETRAY);
    if (result != 0) {
        // Someone else holds the drive open as well; the drive's own command still works.
        if (CdIo_t* other = cdio_open(device_.c_str(), DRIVER_LINUX)) {
            result = out ? mmc_eject_media(other) : mmc_close_tray(other);
            cdio_destroy(other);
        }
    }
    if (result != 0) {
        std::lock_guard lock(m_);
        error_ = "The CD drive " + device_ + " could not move its tray.";
    }
}
