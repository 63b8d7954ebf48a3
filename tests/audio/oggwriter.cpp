// Encodes Ogg Vorbis streams in memory for the tests (libvorbisenc).
#include "oggwriter.h"

#include <cstdlib>

#include <vorbis/vorbisenc.h>

namespace fixtures {

// The header and body of a page live in separate buffers that belong to the stream state, and the
// next libogg call may overwrite them, so both are copied out at once, header first.
static void appendpage(std::vector<uint8_t> &out, const ogg_page &og)
{
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
}

std::vector<uint8_t> oggvorbis(int channels, long rate, const std::vector<std::vector<float>> &pcm, int serial)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // Flushing forces the three header packets out even though they don't fill a page, so the
    // first audio packet starts on a fresh page, as Vorbis requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) appendpage(out, og);

    size_t frames = pcm.empty() ? 0 : pcm[0].size();
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        if (done < frames) {
            // Feeds at most 1024 frames a turn: 2000 frames go in as 1024, then 976, then the
            // zero-length write below.
            size_t n = frames - done < 1024 ? frames - done : 1024;
            float **buf = vorbis_analysis_buffer(&vd, (int)n);
            for (int c = 0; c < channels; c++)
                for (size_t i = 0; i < n; i++) buf[c][i] = pcm[c][done + i];
            vorbis_analysis_wrote(&vd, (int)n);
            done += n;
        } else {
            // A zero-length write marks the end of input. The last packet then carries the
            // end-of-stream flag, which pushes out the final page and ends the outer loop; without
            // it the loop would not finish.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    appendpage(out, og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // Torn down in reverse order of setup, because the block refers to the dsp state and that
    // refers to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace fixtures
