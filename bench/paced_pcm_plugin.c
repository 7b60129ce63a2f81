/* An ALSA output that plays in real time and discards what it plays: a sound card without
 * the sound, for measuring players side by side on a machine that has none, and for testing
 * a sink against a card's timing. The hardware pointer follows the monotonic clock; a timer
 * descriptor wakes pollers every period. Like a card, it underruns when it is running and
 * its time passes what was written.
 *
 * With `report "FILE"` in its configuration it appends a line to FILE for every stretch of
 * writes, told when the stretch ends (at a prepare: after a drop or a drain; at the close):
 * the frames written and the monotonic times (ns) of the first and the last write, so a
 * benchmark can tell when a player in another process played, and from when to when. */

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <errno.h>
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    snd_pcm_ioplug_t io;
    int timer;
    uint64_t played;  /* frames since prepare */
    uint64_t base;    /* played when the current stretch began */
    uint64_t started; /* nanoseconds, when it began */
    int running;
    char* report;                   /* where close() tells what was written, or NULL */
    uint64_t written;               /* frames, over the device's whole life */
    uint64_t firstWrite, lastWrite; /* nanoseconds */
} paced_t;

static uint64_t now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

static void arm(paced_t* p, int on) {
    struct itimerspec timing = {{0, 0}, {0, 0}};
    if (on) {
        const uint64_t ns = (uint64_t)p->io.period_size * 1000000000u / p->io.rate;
        timing.it_interval.tv_sec = (time_t)(ns / 1000000000u);
        timing.it_interval.tv_nsec = (long)(ns % 1000000000u);
        timing.it_value = timing.it_interval;
    }
    timerfd_settime(p->timer, 0, &timing, NULL);
}

/* Returns 1 when the due position lies past what was written: the card ran dry. */
static int advance(paced_t* p) {
    if (!p->running)
        return 0;
    const uint64_t due = p->base + (now_ns() - p->started) * p->io.rate / 1000000000u;
    /* Never past what was written, nor a whole buffer in one step. */
    uint64_t limit = p->io.appl_ptr;
    if (limit > p->played + p->io.buffer_size - 1)
        limit = p->played + p->io.buffer_size - 1;
    if (due > p->played)
        p->played = due < limit ? due : limit;
    return due > p->io.appl_ptr;
}

static void begin(paced_t* p) {
    p->base = p->played;
    p->started = now_ns();
    p->running = 1;
    arm(p, 1);
}

static void halt(paced_t* p) {
    (void)advance(p);
    p->running = 0;
    arm(p, 0);
}

static int paced_start(snd_pcm_ioplug_t* io) {
    begin(io->private_data);
    return 0;
}

static int paced_stop(snd_pcm_ioplug_t* io) {
    halt(io->private_data);
    return 0;
}

static int paced_pause(snd_pcm_ioplug_t* io, int enable) {
    if (enable)
        halt(io->private_data);
    else
        begin(io->private_data);
    return 0;
}

static snd_pcm_sframes_t paced_pointer(snd_pcm_ioplug_t* io) {
    paced_t* p = io->private_data;
    /* A drain plays to the end of what was written; only a running stream underruns. */
    if (advance(p) && io->state == SND_PCM_STATE_RUNNING)
        return -EPIPE;
    return (snd_pcm_sframes_t)(p->played % io->buffer_size);
}

static snd_pcm_sframes_t paced_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                        snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
    paced_t* p = io->private_data;
    (void)areas;
    (void)offset;
    if (p->report && size > 0) {
        p->lastWrite = now_ns();
        if (p->written == 0)
            p->firstWrite = p->lastWrite;
        p->written += size;
    }
    return (snd_pcm_sframes_t)size;
}

static void tell(paced_t* p) {
    if (!p->report || p->written == 0)
        return;
    FILE* out = fopen(p->report, "a");
    if (out) {
        fprintf(out, "%" PRIu64 " %" PRIu64 " %" PRIu64 "\n", p->written, p->firstWrite,
                p->lastWrite);
        fclose(out);
    }
    p->written = 0;
}

static int paced_prepare(snd_pcm_ioplug_t* io) {
    paced_t* p = io->private_data;
    tell(p);
    halt(p);
    p->played = 0;
    return 0;
}

static int paced_poll_revents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds,
                              unsigned short* revents) {
    paced_t* p = io->private_data;
    uint64_t ticks;
    (void)nfds;
    if (pfd[0].revents & POLLIN) {
        ssize_t got = read(p->timer, &ticks, sizeof ticks);
        (void)got;
    }
    *revents = (pfd[0].revents & POLLIN) ? POLLOUT : 0;
    return 0;
}

static int paced_close(snd_pcm_ioplug_t* io) {
    paced_t* p = io->private_data;
    tell(p);
    free(p->report);
    close(p->timer);
    free(p);
    return 0;
}

static const snd_pcm_ioplug_callback_t callbacks = {
    .start = paced_start,
    .stop = paced_stop,
    .pointer = paced_pointer,
    .transfer = paced_transfer,
    .close = paced_close,
    .prepare = paced_prepare,
    .pause = paced_pause,
    .poll_revents = paced_poll_revents,
};

SND_PCM_PLUGIN_DEFINE_FUNC(spindlo_paced) {
    (void)root;
    if (stream != SND_PCM_STREAM_PLAYBACK)
        return -EINVAL;
    const char* report = NULL;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* entry = snd_config_iterator_entry(i);
        const char* id = NULL;
        if (snd_config_get_id(entry, &id) < 0 || strcmp(id, "comment") == 0 ||
            strcmp(id, "type") == 0 || strcmp(id, "hint") == 0)
            continue;
        if (strcmp(id, "report") == 0 && snd_config_get_string(entry, &report) >= 0)
            continue;
        SNDERR("Unknown field %s", id);
        return -EINVAL;
    }
    paced_t* p = calloc(1, sizeof *p);
    if (!p)
        return -ENOMEM;
    if (report && !(p->report = strdup(report))) {
        free(p);
        return -ENOMEM;
    }
    p->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    p->io.version = SND_PCM_IOPLUG_VERSION;
    p->io.name = "Paced silence";
    p->io.callback = &callbacks;
    p->io.private_data = p;
    p->io.poll_fd = p->timer;
    p->io.poll_events = POLLIN;
    int err = snd_pcm_ioplug_create(&p->io, name, stream, mode);
    if (err < 0) {
        close(p->timer);
        free(p->report);
        free(p);
        return err;
    }
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int format[] = {SND_PCM_FORMAT_S16_LE};
    if ((err = snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
        (err = snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_FORMAT, 1, format)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_CHANNELS, 2, 2)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_RATE, 44100, 44100)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 1024,
                                               65536)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0) {
        snd_pcm_ioplug_delete(&p->io);
        return err;
    }
    *pcmp = p->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(spindlo_paced);
