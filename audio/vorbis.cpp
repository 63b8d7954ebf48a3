// Ogg Vorbis voices: streams held in memory, decoded through libvorbisfile into a buffer per voice.
#include "vorbis.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vorbis/vorbisfile.h>

#include "mix.h"

// Plays Ogg Vorbis sound from a stream in the caller's memory. The start call opens a decoder over
// that memory, checks the first link's format, then takes a voice and hands it the decoder. From
// then on the voice's GetSound reader refills one 16-bit PCM buffer per call, rewinding when
// looped and switching rate and channels between links. The vorbis_data behind voice->extra
// carries the decoding state from call to call, and the voice's release hook frees it.
enum { BLOCKSIZE = 32768 };

// The reader state of one voice.
struct vorbis_data {
    // Points at the caller's bytes without copying them, so they must stay valid until the decoder
    // is released.
    const uint8_t *ptr;
    uint32_t length;
    uint32_t pos;
    OggVorbis_File vf;
    char block[BLOCKSIZE];
    // Link whose format the voice now has; the start value -1 makes the first block set it.
    int lastbitstream;
    // Bytes decoded from a link whose rate or channels differ from the buffer being filled; they open the next one.
    uint32_t carrybytes;
    uint32_t carryoffset;
    int carrybitstream;
};

// ---- memory-stream callbacks ----

static size_t read_vorbis(void *ptr, size_t size, size_t nmemb, void *datasource)
{
    vorbis_data *vorb = static_cast<vorbis_data *>(datasource);
    // vorbisfile takes a zero return with errno set as a read error, so a stale errno would turn
    // the normal end into a failure.
    errno = 0;
    if (vorb->pos >= vorb->length || size == 0 || nmemb == 0) return 0;
    size_t left = vorb->length - vorb->pos;
    // With 10 bytes left, size 4 and nmemb 5, two whole items make 8 bytes; the partial step then
    // raises that to 10 bytes and 3 items.
    size_t whole = left / size;
    if (whole > nmemb) whole = nmemb;
    size_t bytes = whole * size;
    size_t items = whole;
    // The last item may be partial: it stops at the end.
    if (whole < nmemb && bytes < left) {
        bytes = left;
        items++;
    }
    std::memcpy(ptr, vorb->ptr + vorb->pos, bytes);
    vorb->pos += (uint32_t)bytes;
    return items;
}

static int seek_vorbis(void *datasource, ogg_int64_t offset, int whence)
{
    vorbis_data *vorb = static_cast<vorbis_data *>(datasource);
    if (whence == SEEK_SET) vorb->pos = 0;
    else if (whence == SEEK_END) vorb->pos = vorb->length;
    // A negative offset works by wrapping: from an end of 1000, -100 gives 900. A target just
    // before the start wraps to a huge value, which the clamp turns into the end.
    vorb->pos += (uint32_t)(uint64_t)offset;
    if (vorb->pos > vorb->length) vorb->pos = vorb->length;
    return (int)vorb->pos;
}

static int close_vorbis(void *) { return 0; }

static long tell_vorbis(void *datasource) { return (long)static_cast<vorbis_data *>(datasource)->pos; }

static const ov_callbacks vorbis_callbacks = {read_vorbis, seek_vorbis, close_vorbis, tell_vorbis};

// ---- the reader ----

static void vorbisformat(VoiceNode *voice, const vorbis_info *vi)
{
    voice->channels = (uint8_t)vi->channels;
    MV_SetVoiceRate(voice, (uint32_t)vi->rate);
    MV_SetVoiceMixMode(voice);
}

// Only mono and stereo pass, and the rate is checked while still signed, before vorbisformat casts
// it to unsigned.
static bool infook(const vorbis_info *vi)
{
    return vi && (vi->channels == 1 || vi->channels == 2) && vi->rate >= 1 && vi->rate <= MV_MaxSampleRate;
}

int MV_GetNextVorbisBlock(VoiceNode *voice)
{
    vorbis_data *vd = static_cast<vorbis_data *>(voice->extra);
    voice->Playing = 1;
    if (!vd) {
        voice->Playing = 0;
        return 0;
    }

    uint32_t bytes = 0;
    int bitstream = -1;
    if (vd->carrybytes) {
        std::memmove(vd->block, vd->block + vd->carryoffset, vd->carrybytes);
        bytes = vd->carrybytes;
        bitstream = vd->carrybitstream;
        vd->carrybytes = 0;
    }
    const vorbis_info *info = bitstream >= 0 ? ov_info(&vd->vf, bitstream) : nullptr;
    bool rewound = false;
    // Bounded: holes and rewinds cannot keep the audio thread here for ever.
    for (int reads = 0; bytes < BLOCKSIZE && reads < 4096; reads++) {
        int link = -1;
        // Asks for little-endian signed 16-bit samples. One call may return far fewer bytes than
        // asked for, so the loop goes on until the block is full.
        long n = ov_read(&vd->vf, vd->block + bytes, (int)(BLOCKSIZE - bytes), 0, 2, 1, &link);
        if (n == OV_HOLE) continue;
        if (n == 0) {
            // A rewind that yields nothing before the next end means the stream has no data to loop.
            if (!voice->LoopStart || rewound) break;
            int err = ov_pcm_seek_page(&vd->vf, 0);
            if (err != 0) {
                std::fprintf(stderr, "MV_GetNextVorbisBlock ov_pcm_seek_page_lap: err %d\n", err);
                // Without its loop the voice still plays what this block holds and ends at a later
                // call.
                voice->LoopStart = nullptr;
                break;
            }
            rewound = true;
            continue;
        }
        if (n < 0) {
            std::fprintf(stderr, "MV_GetNextVorbisBlock ov_read: err %d\n", (int)n);
            voice->Playing = 0;
            return 0;
        }
        rewound = false;
        if (bitstream < 0) {
            bitstream = link;
            info = ov_info(&vd->vf, link);
        } else if (link != bitstream) {
            // A chained stream: a link with another rate or channel count starts the next buffer, so one
            // buffer never holds two formats.
            const vorbis_info *vi = ov_info(&vd->vf, link);
            if (!info || !vi || vi->rate != info->rate || vi->channels != info->channels) {
                // These n bytes already sit in the block after the old format's data. With 20000
                // bytes filled and 4096 new, the 20000 play now and the 4096 at offset 20000 open
                // the next block.
                vd->carrybytes = (uint32_t)n;
                vd->carryoffset = bytes;
                vd->carrybitstream = link;
                break;
            }
        }
        bytes += (uint32_t)n;
    }

    if (bytes == 0) {
        voice->Playing = 0;
        return 0;
    }
    // The format is checked again at a change of link because the start call looked only at link
    // 0.
    if (bitstream != vd->lastbitstream) {
        const vorbis_info *vi = ov_info(&vd->vf, bitstream);
        if (!infook(vi)) {
            voice->Playing = 0;
            return 0;
        }
        vorbisformat(voice, vi);
        vd->lastbitstream = bitstream;
    }
    voice->position = 0;
    voice->BlockLength = 0;
    voice->sound = reinterpret_cast<const uint8_t *>(vd->block);
    // Frames in 16.16 fixed point: a full stereo block is 32768 / 4 = 8192 frames, stored as 8192
    // << 16.
    voice->length = (bytes / (voice->channels * 2)) << 16;
    return 1;
}

// Closes and frees the voice's decoder; the mixer runs it when the voice has left the playing list.
static void releasevorbisvoice(VoiceNode *voice)
{
    if (!voice->extra) return;
    vorbis_data *vd = static_cast<vorbis_data *>(voice->extra);
    // ov_clear must come before free, as vf lives inside vd. The null extra then makes a second
    // release do nothing.
    ov_clear(&vd->vf);
    std::free(vd);
    voice->extra = nullptr;
}

// ---- starting ----

int MV_PlayLoopedVorbis(char *ptr, uint32_t length, int loopstart, int, int pitchoffset, int vol, int left,
                        int right, int priority, uint32_t callbackval)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    // calloc leaves carrybytes at 0, so the first block starts with no carried data.
    vorbis_data *vd = static_cast<vorbis_data *>(std::calloc(1, sizeof(vorbis_data)));
    if (!vd || !ptr) {
        std::free(vd);
        MV_ErrorCode = MV_InvalidVorbisFile;
        return MV_Error;
    }
    vd->ptr = reinterpret_cast<const uint8_t *>(ptr);
    vd->length = length;
    vd->pos = 0;
    vd->lastbitstream = -1;

    int err = ov_open_callbacks(vd, &vd->vf, nullptr, 0, vorbis_callbacks);
    if (err < 0) {
        std::fprintf(stderr, "MV_PlayLoopedVorbis: err %d\n", err);
        // A failed open leaves nothing for ov_clear to close, so only vd is freed.
        std::free(vd);
        MV_ErrorCode = MV_InvalidVorbisFile;
        return MV_Error;
    }
    const vorbis_info *vi = ov_info(&vd->vf, 0);
    if (!infook(vi)) {
        ov_clear(&vd->vf);
        std::free(vd);
        MV_ErrorCode = MV_InvalidVorbisFile;
        return MV_Error;
    }
    // The voice is taken last, so a stream that fails to open never costs one.
    VoiceNode *voice = MV_AllocVoice(priority);
    if (!voice) {
        ov_clear(&vd->vf);
        std::free(vd);
        MV_ErrorCode = MV_NoVoices;
        return MV_Error;
    }
    voice->kind = MV_Vorbis;
    voice->bits = 16;
    voice->channels = (uint8_t)vi->channels;
    voice->GetSound = MV_GetNextVorbisBlock;
    voice->extra = vd;
    voice->release = releasevorbisvoice;
    voice->NextBlock = reinterpret_cast<const uint8_t *>(vd->block);
    // The loop flag: any non-NULL loop start; MV_EndLooping clears it like any other loop.
    voice->LoopStart = loopstart >= 0 ? reinterpret_cast<const uint8_t *>(vd->block) : nullptr;
    voice->LoopEnd = nullptr;
    voice->LoopSize = 0;
    voice->BlockLength = 0;
    voice->length = 0;
    voice->Playing = 1;
    voice->Paused = 0;
    voice->callbackval = callbackval;
    MV_SetVoicePitch(voice, (uint32_t)vi->rate, pitchoffset);
    MV_SetVoiceVolume(voice, vol, left, right);
    MV_PlayVoice(voice);
    return voice->handle;
}

int MV_PlayVorbis(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
                  uint32_t callbackval)
{
    return MV_PlayLoopedVorbis(ptr, length, -1, -1, pitchoffset, vol, left, right, priority, callbackval);
}

int MV_PlayVorbis3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                    uint32_t callbackval)
{
    int vol, left, right;
    MV_CalcPan3D(angle, distance, &vol, &left, &right);
    return MV_PlayVorbis(ptr, length, pitchoffset, vol, left, right, priority, callbackval);
}
