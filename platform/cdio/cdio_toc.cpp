#include "platform/cdio/cdio_toc.h"

#include "platform/cdio/cdio_text.h"

#include <cdio/cdio.h>

std::optional<DiscToc> ReadCdioToc(CdIo_t* cdio, std::string& error) {
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        error = "The disc has no table of contents.";
        return std::nullopt;
    }
    DiscToc toc;
    toc.firstTrackNumber = first;
    for (int track = first; track < first + count; ++track) {
        const lsn_t start = cdio_get_track_lsn(cdio, static_cast<track_t>(track));
        const int previous = toc.tracks.empty() ? -1 : toc.tracks.back().startLba;
        if (start == CDIO_INVALID_LSN || start < 0 || start <= previous) {
            error = "The table of contents places track " + std::to_string(track) +
                    " where no track can start.";
            return std::nullopt;
        }
        const bool audio =
            cdio_get_track_format(cdio, static_cast<track_t>(track)) == TRACK_FORMAT_AUDIO;
        const bool preEmphasis =
            audio &&
            cdio_get_track_preemphasis(cdio, static_cast<track_t>(track)) == CDIO_TRACK_FLAG_TRUE;
        toc.tracks.push_back(DiscTrack{start, audio, preEmphasis});
    }
    toc.leadOutLba = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (toc.leadOutLba == CDIO_INVALID_LSN || toc.leadOutLba <= toc.tracks.back().startLba) {
        error = "The table of contents ends before its last track.";
        return std::nullopt;
    }
    toc.text = ReadCdioText(cdio, first, count, UserLanguage());
    return toc;
}

int LastSessionStart(CdIo_t* cdio) {
    lsn_t start = 0;
    if (cdio_get_last_session(cdio, &start) != DRIVER_OP_SUCCESS || start < 0)
        return 0;
    return start;
}
