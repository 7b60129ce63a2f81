#include "cd/digital_playback.h"

#include <QMetaObject>
#include <QObject>

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <vector>

namespace {

// The ring holds six chunks of 32 sectors (about 2.6 s). The writer wakes the reader once
// the ring is down to three chunks, and the reader then refills it in one go: one wakeup and
// three reads for every 1.3 s played, with as much still queued for a slow disc. The first
// read of a feed (a new play, a refill after a pause) is short, so the sound starts without
// waiting for a whole chunk from the drive.
constexpr int kChunkSectors = 32;
constexpr int kFirstReadSectors = 8;
constexpr size_t kRingChunks = 6;
constexpr size_t kRingLowWater = 3;
// How often the writer measures the heard position while it waits for data or the tail.
constexpr std::chrono::milliseconds kTick{20};
// How long destruction waits for a read in progress before leaving it behind.
constexpr std::chrono::milliseconds kReaderDeadline{50};

// Scales interleaved stereo samples that start at `frame` of the range by the rising gain,
// (frame / fadeFrames)²: a curve the ear hears as a steady rise, where a straight line would
// sound loud almost at once.
void FadeIn(std::vector<int16_t>& samples, int64_t frame, int64_t fadeFrames) {
    for (size_t i = 0; i + 1 < samples.size(); i += 2, ++frame) {
        if (frame >= fadeFrames)
            return;
        const double t = static_cast<double>(frame) / static_cast<double>(fadeFrames);
        const double gain = t * t;
        samples[i] = static_cast<int16_t>(samples[i] * gain);
        samples[i + 1] = static_cast<int16_t>(samples[i + 1] * gain);
    }
}

} // namespace

class DigitalPlayback::Engine {
public:
    using State = DigitalPlayback::State;

    Engine(AudioSink& sink, std::function<void(PlayNotice)> onEnd, QObject* context)
        : sink_(sink), onEnd_(std::move(onEnd)), context_(context) {}

    void play(std::shared_ptr<SectorSource> source, int firstLba, int endLba,
              std::chrono::milliseconds fadeIn);
    void park(int lba);
    void stop();
    void pause();
    bool resume();
    State state() const;
    int positionLba() const;
    int64_t heardFrames() const;

    void readerLoop();
    void writerLoop();
    // GUI thread, once: ends both loops; no notice is posted after it.
    void shutdown();
    // Whether the reader has left its loop: at once when it is not in the drive, however long
    // the scheduler takes to run it, and otherwise within `deadline` of the read.
    bool awaitReader(std::chrono::milliseconds deadline);

private:
    struct Chunk {
        int64_t firstFrame = 0; // from the start of the range
        std::vector<int16_t> samples;
    };

    bool readerHasWork() const;
    // With m_ held, on a worker thread: the play ends with `notice`.
    void endPlay(PlayNotice notice);
    // With m_ held.
    void post(uint64_t play, PlayNotice notice);
    void deliver(uint64_t play, PlayNotice notice);
    // With m_ held: a new play, a stop or a refill; what the sink holds is stale.
    void newFeed();

    AudioSink& sink_;
    std::function<void(PlayNotice)> onEnd_;
    QObject* context_; // null once shut down

    mutable std::mutex m_;
    std::condition_variable readerCv_;
    std::condition_variable writerCv_;
    std::condition_variable readerDoneCv_;
    bool quit_ = false;
    bool readerDone_ = false;
    bool reading_ = false; // the reader is in the drive, with m_ released

    uint64_t plays_ = 0;
    uint64_t play_ = 0; // the play whose end may still be reported
    uint64_t feed_ = 0; // what the sink should hold; changes on play, stop and refill
    State state_ = State::Stopped;
    std::shared_ptr<SectorSource> source_;
    std::stop_source stop_;
    int firstLba_ = 0;
    int endLba_ = 0;
    int readLba_ = 0;          // next sector for the reader
    int64_t writtenFrame_ = 0; // frames of the range handed to the sink
    int64_t heardFrame_ = 0;   // frames of the range heard, as last measured
    int64_t fadeFrames_ = 0;   // the gain is full from this frame of the range on
    std::deque<Chunk> ring_;
};

DigitalPlayback::DigitalPlayback(AudioSink& sink, std::function<void(PlayNotice)> onEnd)
    : context_(std::make_unique<QObject>()) {
    engine_ = std::make_shared<Engine>(sink, std::move(onEnd), context_.get());
}

DigitalPlayback::~DigitalPlayback() {
    engine_->shutdown();
    if (!writer_.joinable())
        return; // never played
    // The writer waits only on the sink, which shutdown() has woken.
    writer_.join();
    if (engine_->awaitReader(kReaderDeadline))
        reader_.join();
    else
        reader_.detach(); // stuck in the drive; it ends with the engine it holds
}

void DigitalPlayback::startThreads() {
    if (writer_.joinable())
        return;
    // Named, so a profile or top shows which thread of the player costs what.
    reader_ = std::thread([engine = engine_] {
        pthread_setname_np(pthread_self(), "disc reader");
        engine->readerLoop();
    });
    writer_ = std::thread([engine = engine_] {
        pthread_setname_np(pthread_self(), "sound writer");
        engine->writerLoop();
    });
}

void DigitalPlayback::play(std::shared_ptr<SectorSource> source, int firstLba, int endLba,
                           std::chrono::milliseconds fadeIn) {
    startThreads();
    engine_->play(std::move(source), firstLba, endLba, fadeIn);
}

void DigitalPlayback::park(int lba) {
    engine_->park(lba);
}

void DigitalPlayback::stop() {
    engine_->stop();
}

void DigitalPlayback::pause() {
    engine_->pause();
}

bool DigitalPlayback::resume() {
    return engine_->resume();
}

DigitalPlayback::State DigitalPlayback::state() const {
    return engine_->state();
}

int DigitalPlayback::positionLba() const {
    return engine_->positionLba();
}

int64_t DigitalPlayback::heardFrames() const {
    return engine_->heardFrames();
}

void DigitalPlayback::Engine::shutdown() {
    {
        std::lock_guard lock(m_);
        quit_ = true;
        context_ = nullptr;
        newFeed(); // a read that comes back late is thrown away
    }
    readerCv_.notify_all();
    writerCv_.notify_all();
    sink_.wakeup();
}

bool DigitalPlayback::Engine::awaitReader(std::chrono::milliseconds deadline) {
    std::unique_lock lock(m_);
    readerDoneCv_.wait(lock, [this] { return readerDone_ || reading_; });
    return readerDone_ || readerDoneCv_.wait_for(lock, deadline, [this] { return readerDone_; });
}

void DigitalPlayback::Engine::play(std::shared_ptr<SectorSource> source, int firstLba, int endLba,
                                   std::chrono::milliseconds fadeIn) {
    {
        std::lock_guard lock(m_);
        newFeed();
        fadeFrames_ = fadeIn.count() * AudioSink::kRate / 1000;
        play_ = ++plays_;
        state_ = State::Playing;
        source_ = std::move(source);
        firstLba_ = firstLba;
        endLba_ = std::max(firstLba, endLba);
        readLba_ = firstLba;
        writtenFrame_ = 0;
        heardFrame_ = 0;
    }
    readerCv_.notify_all();
    writerCv_.notify_all();
    sink_.wakeup();
}

void DigitalPlayback::Engine::park(int lba) {
    {
        std::lock_guard lock(m_);
        newFeed();
        play_ = ++plays_;
        state_ = State::Stopped;
        source_.reset();
        firstLba_ = endLba_ = readLba_ = lba;
        writtenFrame_ = heardFrame_ = 0;
    }
    writerCv_.notify_all();
    sink_.wakeup();
}

void DigitalPlayback::Engine::stop() {
    {
        std::lock_guard lock(m_);
        if (state_ == State::Stopped) {
            play_ = ++plays_; // an end already on its way is not reported
            return;
        }
        newFeed();
        play_ = ++plays_;
        state_ = State::Stopped;
        source_.reset();
    }
    writerCv_.notify_all();
    sink_.wakeup();
}

void DigitalPlayback::Engine::pause() {
    {
        std::lock_guard lock(m_);
        if (state_ != State::Playing) {
            return;
        }
        state_ = State::Paused;
        fadeFrames_ = 0;
    }
    writerCv_.notify_all();
    sink_.wakeup();
}

bool DigitalPlayback::Engine::resume() {
    {
        std::lock_guard lock(m_);
        if (state_ != State::Paused) {
            return false;
        }
        state_ = State::Playing;
    }
    readerCv_.notify_all();
    writerCv_.notify_all();
    return true;
}

DigitalPlayback::State DigitalPlayback::Engine::state() const {
    std::lock_guard lock(m_);
    return state_;
}

int DigitalPlayback::Engine::positionLba() const {
    std::lock_guard lock(m_);
    const int64_t lba = firstLba_ + heardFrame_ / kFramesPerSector;
    return static_cast<int>(std::min<int64_t>(lba, endLba_));
}

int64_t DigitalPlayback::Engine::heardFrames() const {
    std::lock_guard lock(m_);
    return heardFrame_;
}

void DigitalPlayback::Engine::newFeed() {
    ++feed_;
    fadeFrames_ = 0;
    ring_.clear();
    // A source that retries a bad sector may give up on it now.
    stop_.request_stop();
    stop_ = std::stop_source();
}

bool DigitalPlayback::Engine::readerHasWork() const {
    return state_ != State::Stopped && readLba_ < endLba_ && ring_.size() < kRingChunks;
}

void DigitalPlayback::Engine::readerLoop() {
    std::unique_lock lock(m_);
    uint64_t lastFeed = 0; // the feed of the last read
    for (;;) {
        readerCv_.wait(lock, [this] { return quit_ || readerHasWork(); });
        if (quit_) {
            readerDone_ = true;
            readerDoneCv_.notify_all();
            return;
        }
        const uint64_t feed = feed_;
        const int lba = readLba_;
        const int count =
            std::min(feed != lastFeed ? kFirstReadSectors : kChunkSectors, endLba_ - lba);
        lastFeed = feed;
        const std::shared_ptr<SectorSource> source = source_;
        const std::stop_token stop = stop_.get_token();
        reading_ = true;
        lock.unlock();

        Chunk chunk;
        chunk.samples.resize(static_cast<size_t>(count) * kSamplesPerSector);
        const SectorSource::Result result = source->read(lba, count, chunk.samples.data(), stop);

        lock.lock();
        reading_ = false;
        if (feed != feed_) {
            continue; // a new play or a stop came while reading
        }
        if (result == SectorSource::Result::Lost) {
            endPlay(PlayNotice::Failure);
            continue;
        }
        chunk.firstFrame = static_cast<int64_t>(lba - firstLba_) * kFramesPerSector;
        ring_.push_back(std::move(chunk));
        readLba_ = lba + count;
        // Told with m_ released, so a writer waiting for this chunk does not wake into a
        // mutex still held.
        lock.unlock();
        writerCv_.notify_all();
        lock.lock();
    }
}

void DigitalPlayback::Engine::endPlay(PlayNotice notice) {
    newFeed();
    state_ = State::Stopped;
    source_.reset();
    post(play_, notice);
    writerCv_.notify_all();
    sink_.wakeup();
}

void DigitalPlayback::Engine::writerLoop() {
    std::unique_lock lock(m_);
    uint64_t sinkFeed = 0; // the feed whose frames the sink holds; 0 when it holds none
    bool sinkPaused = false;
    Chunk current;              // taken off the ring, so a clear on the GUI thread cannot free it
    std::vector<int16_t> faded; // the samples being written, while the gain still rises
    uint64_t currentFeed = 0;

    // Measures the heard position of the feed the sink holds (m_ is released meanwhile).
    const auto measure = [&] {
        const uint64_t feed = sinkFeed;
        lock.unlock();
        const long delay = sink_.delay();
        lock.lock();
        if (feed == feed_ && feed != 0) {
            heardFrame_ = std::max<int64_t>(0, writtenFrame_ - delay);
        }
    };

    while (!quit_) {
        if (sinkFeed != 0 && sinkFeed != feed_) {
            // What the sink holds belongs to a play that was stopped or replaced.
            sinkFeed = 0;
            sinkPaused = false;
            lock.unlock();
            sink_.drop();
            lock.lock();
            continue;
        }
        if (currentFeed != feed_) {
            current = Chunk();
            currentFeed = feed_;
        }

        if (state_ == State::Paused) {
            if (sinkFeed == 0 || sinkPaused) {
                writerCv_.wait(lock);
                continue;
            }
            const uint64_t feed = sinkFeed;
            lock.unlock();
            const bool held = sink_.pause(true);
            long delay = 0;
            if (!held) {
                delay = sink_.delay();
                sink_.drop();
            }
            lock.lock();
            if (held) {
                sinkPaused = true;
                continue;
            }
            sinkFeed = 0;
            // Also when a resume came meanwhile: the dropped frames were never heard.
            if (feed == feed_) {
                // The device cannot hold the frames: read again from what was heard.
                heardFrame_ = std::max<int64_t>(0, writtenFrame_ - delay);
                writtenFrame_ = heardFrame_;
                newFeed();
                readLba_ = firstLba_ + static_cast<int>(heardFrame_ / kFramesPerSector);
                readerCv_.notify_all();
            }
            continue;
        }
        if (sinkPaused) {
            sinkPaused = false;
            lock.unlock();
            sink_.pause(false);
            lock.lock();
            continue;
        }
        if (state_ == State::Stopped) {
            writerCv_.wait(lock);
            continue;
        }

        // Playing.
        const int64_t currentEnd =
            current.firstFrame + static_cast<int64_t>(current.samples.size() / 2);
        if (writtenFrame_ >= currentEnd && !ring_.empty()) {
            current = std::move(ring_.front());
            ring_.pop_front();
            if (ring_.size() <= kRingLowWater) {
                // With m_ released, so the reader wakes to a free mutex.
                lock.unlock();
                readerCv_.notify_one();
                lock.lock();
            }
            continue;
        }
        if (writtenFrame_ < currentEnd) {
            const int64_t offset = writtenFrame_ - current.firstFrame;
            const long frames = static_cast<long>(currentEnd - writtenFrame_);
            const int16_t* samples = current.samples.data() + offset * 2;
            if (writtenFrame_ < fadeFrames_) {
                faded.assign(samples, samples + frames * 2);
                FadeIn(faded, writtenFrame_, fadeFrames_);
                samples = faded.data();
            }
            const uint64_t feed = feed_;
            sinkFeed = feed;
            lock.unlock();
            const long taken = sink_.write(samples, frames);
            const long delay = taken >= 0 ? sink_.delay() : 0;
            lock.lock();
            if (feed != feed_) {
                continue;
            }
            if (taken < 0) {
                endPlay(PlayNotice::Failure);
                continue;
            }
            writtenFrame_ += taken;
            heardFrame_ = std::max<int64_t>(0, writtenFrame_ - delay);
            continue;
        }
        if (readLba_ < endLba_) {
            // The reader is behind (a slow or retrying disc); the sink plays on meanwhile.
            writerCv_.wait_for(lock, kTick);
            measure();
            continue;
        }

        // Everything is written: the play ends when the sink has played it out.
        const uint64_t feed = feed_;
        sinkFeed = feed;
        lock.unlock();
        const bool drained = sink_.drain(kTick);
        const long delay = drained ? 0 : sink_.delay();
        lock.lock();
        if (feed != feed_ || state_ != State::Playing) {
            continue;
        }
        heardFrame_ = std::max<int64_t>(0, writtenFrame_ - delay);
        if (drained) {
            sinkFeed = 0;
            state_ = State::Stopped;
            source_.reset();
            post(play_, PlayNotice::Successful);
        }
    }
    lock.unlock();
    sink_.drop();
}

void DigitalPlayback::Engine::post(uint64_t play, PlayNotice notice) {
    if (!context_) {
        return;
    }
    // Runs only while the context lives, and with it the playback that owns this engine.
    QMetaObject::invokeMethod(
        context_, [this, play, notice] { deliver(play, notice); }, Qt::QueuedConnection);
}

void DigitalPlayback::Engine::deliver(uint64_t play, PlayNotice notice) {
    {
        std::lock_guard lock(m_);
        if (play != play_) {
            return; // stopped or replaced after its end was posted
        }
        play_ = ++plays_; // reported once
    }
    if (onEnd_) {
        onEnd_(notice);
    }
}
