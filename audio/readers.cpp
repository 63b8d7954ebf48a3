// Sample readers: raw 8-bit, Creative VOC, RIFF WAV and demand-fed voices, their start calls and block readers.
#include "readers.h"

#include <algorithm>
#include <cstring>

#include "bytereader.h"
#include "mix.h"

// ---- little-endian fields ----

static bool rateok(int64_t rate) { return rate >= 1 && rate <= MV_MaxSampleRate; }

// ---- block stepping ----

// The next piece (at most 32768 frames) of the current block; the overshoot of the last piece carries over.
static void nextpiece(VoiceNode *voice)
{
    voice->sound = voice->NextBlock;
    voice->position -= voice->length;
    uint32_t piece = voice->BlockLength < MV_MaxPieceFrames ? voice->BlockLength : MV_MaxPieceFrames;
    voice->BlockLength -= piece;
    voice->NextBlock += (size_t)piece * voice->channels * (voice->bits / 8);
    voice->length = piece << 16;
}

int MV_GetNextRawBlock(VoiceNode *voice)
{
    if (voice->BlockLength == 0) {
        if (!voice->LoopStart) {
            voice->Playing = 0;
            return 0;
        }
        // A loop restarts cleanly at its start.
        voice->length = 0;
        voice->position = 0;
        voice->BlockLength = voice->LoopSize;
        voice->NextBlock = voice->LoopStart;
    }
    nextpiece(voice);
    return 1;
}

int MV_GetNextWAVBlock(VoiceNode *voice) { return MV_GetNextRawBlock(voice); }

int MV_GetNextDemandFeedBlock(VoiceNode *voice)
{
    if (voice->BlockLength > 0) {
        nextpiece(voice);
        return 1;
    }
    // The supplier giving nothing more ends the voice, as every other reader does at its end.
    if (voice->DemandFeed) {
        voice->position = 0;
        voice->length = 0;
        char *ptr = nullptr;
        uint32_t len = 0;
        voice->DemandFeed(&ptr, &len);
        voice->NextBlock = reinterpret_cast<const uint8_t *>(ptr);
        voice->BlockLength = ptr ? len : 0;
        if (ptr && len > 0) {
            nextpiece(voice);
            return 1;
        }
    }
    voice->Playing = 0;
    return 0;
}

// ---- starting a voice ----

static int startvoice(VoiceNode *voice, int pitchoffset, uint32_t rate, int vol, int left, int right,
                      uint32_t callbackval)
{
    voice->callbackval = callbackval;
    voice->Playing = 1;
    voice->Paused = 0;
    MV_SetVoicePitch(voice, rate, pitchoffset);
    MV_SetVoiceVolume(voice, vol, left, right);
    MV_PlayVoice(voice);
    return voice->handle;
}

static VoiceNode *allocvoice(int priority)
{
    VoiceNode *voice = MV_AllocVoice(priority);
    if (!voice) MV_ErrorCode = MV_NoVoices;
    return voice;
}

int MV_PlayLoopedRaw(char *ptr, uint32_t length, char *loopstart, char *loopend, unsigned rate, int pitchoffset,
                     int vol, int left, int right, int priority, uint32_t callbackval)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    // The loop must lie inside the sample, or restarting it would read memory that is not the sample's.
    if (!ptr || !rateok(rate) || (loopstart && (!loopend || loopstart < ptr || loopend < loopstart ||
                                                 loopend >= ptr + length))) {
        MV_ErrorCode = MV_InvalidMixMode;
        return MV_Error;
    }
    VoiceNode *voice = allocvoice(priority);
    if (!voice) return MV_Error;
    voice->kind = MV_Raw;
    voice->bits = 8;
    voice->channels = 1;
    voice->GetSound = MV_GetNextRawBlock;
    voice->NextBlock = reinterpret_cast<const uint8_t *>(ptr);
    voice->BlockLength = length;
    voice->dataend = voice->NextBlock + length;
    voice->LoopStart = reinterpret_cast<const uint8_t *>(loopstart);
    voice->LoopEnd = reinterpret_cast<const uint8_t *>(loopend);
    voice->LoopSize = loopstart ? (uint32_t)(loopend - loopstart + 1) : 0;
    return startvoice(voice, pitchoffset, rate, vol, left, right, callbackval);
}

int MV_PlayRaw(char *ptr, uint32_t length, unsigned rate, int pitchoffset, int vol, int left, int right,
               int priority, uint32_t callbackval)
{
    return MV_PlayLoopedRaw(ptr, length, nullptr, nullptr, rate, pitchoffset, vol, left, right, priority,
                            callbackval);
}

int MV_StartDemandFeedPlayback(MV_DemandFeedFunc function, int rate, int pitchoffset, int vol, int left, int right,
                               int priority, uint32_t callbackval)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    if (!rateok(rate)) {
        MV_ErrorCode = MV_InvalidMixMode;
        return MV_Error;
    }
    VoiceNode *voice = allocvoice(priority);
    if (!voice) return MV_Error;
    voice->kind = MV_DemandFeed;
    voice->bits = 8;
    voice->channels = 1;
    voice->GetSound = MV_GetNextDemandFeedBlock;
    voice->DemandFeed = function;
    return startvoice(voice, pitchoffset, (uint32_t)rate, vol, left, right, callbackval);
}

// ---- WAV ----

int MV_PlayLoopedWAV(char *ptr, uint32_t length, int loopstart, int, int pitchoffset, int vol, int left, int right,
                     int priority, uint32_t callbackval)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    const uint8_t *p = reinterpret_cast<const uint8_t *>(ptr);
    // Header, fmt chunk and data chunk header must all lie inside the sample; the data is taken up to its end.
    bool ok = p && length >= 44 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0 &&
              std::memcmp(p + 12, "fmt ", 4) == 0;
    uint64_t fmtsize = ok ? rdu32(p + 16) : 0;
    ok = ok && fmtsize >= 16 && 28 + fmtsize <= length;
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    uint64_t datasize = 0;
    if (ok) {
        format = rdu16(p + 20);
        channels = rdu16(p + 22);
        rate = rdu32(p + 24);
        bits = rdu16(p + 34);
        ok = std::memcmp(p + 20 + fmtsize, "data", 4) == 0;
        datasize = rdu32(p + 24 + fmtsize);
        // A file cut short (other tools leave such files) plays the frames it holds.
        datasize = std::min<uint64_t>(datasize, length - (28 + fmtsize));
    }
    ok = ok && format == 1 && (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rateok(rate);
    uint32_t frames = ok ? (uint32_t)(datasize / (bits / 8) / channels) : 0;
    if (!ok || frames == 0) {
        MV_ErrorCode = MV_InvalidWAVFile;
        return MV_Error;
    }
    VoiceNode *voice = allocvoice(priority);
    if (!voice) return MV_Error;
    voice->kind = MV_WAV;
    voice->bits = (uint8_t)bits;
    voice->channels = (uint8_t)channels;
    voice->GetSound = MV_GetNextWAVBlock;
    voice->NextBlock = p + 28 + fmtsize;
    voice->dataend = p + length;
    voice->BlockLength = frames;
    voice->LoopSize = frames;
    voice->LoopStart = loopstart >= 0 ? voice->NextBlock : nullptr;
    return startvoice(voice, pitchoffset, rate, vol, left, right, callbackval);
}

int MV_PlayWAV(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
               uint32_t callbackval)
{
    return MV_PlayLoopedWAV(ptr, length, -1, -1, pitchoffset, vol, left, right, priority, callbackval);
}

int MV_PlayWAV3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                 uint32_t callbackval)
{
    int vol, left, right;
    MV_CalcPan3D(angle, distance, &vol, &left, &right);
    return MV_PlayWAV(ptr, length, pitchoffset, vol, left, right, priority, callbackval);
}

// ---- VOC ----

// Bytes of header each block type keeps before its samples (or its whole body for the control blocks).
static uint32_t vocminbody(int type)
{
    switch (type) {
    case 1: return 2;
    case 6: return 2;
    case 8: return 4;
    case 9: return 12;
    default: return 0;
    }
}

// Only the header must be sound. The blocks are checked as they play: the first damaged one (running past
// the sample's end, or too short for its type) ends the sound, so what comes before it still plays.
static bool vocvalid(const uint8_t *p, uint32_t length)
{
    if (!p || length < 0x16 || std::memcmp(p, "Creative Voice File", 19) != 0) return false;
    return rdu16(p + 0x14) <= length;
}

static void vocend(VoiceNode *voice)
{
    voice->Playing = 0;
    voice->length = 0;
    voice->BlockLength = 0;
}

int MV_GetNextVOCBlock(VoiceNode *voice)
{
    if (voice->BlockLength > 0) {
        // More of the same data block; NextBlock keeps pointing at the block after it.
        voice->position -= voice->length;
        voice->sound += (size_t)(voice->length >> 16) * voice->channels * (voice->bits / 8);
        uint32_t piece = voice->BlockLength < MV_MaxPieceFrames ? voice->BlockLength : MV_MaxPieceFrames;
        voice->BlockLength -= piece;
        voice->length = piece << 16;
        return 1;
    }

    voice->Playing = 1;
    const uint8_t *end = voice->dataend;
    const uint8_t *ptr = voice->NextBlock;
    // A loop whose section holds nothing playable would walk for ever on the audio thread.
    for (int walked = 0; walked < 65536; walked++) {
        if (!ptr || ptr >= end) {
            vocend(voice);
            return 0;
        }
        int type = *ptr;
        int lastblock = voice->voclastblock;
        voice->voclastblock = type;
        if (type == 0) {
            if (voice->LoopStart && voice->LoopStart < ptr) {
                ptr = voice->LoopStart;
                voice->BlockLength = 0;
                voice->position = 0;
                voice->voclastblock = -1;
                continue;
            }
            vocend(voice);
            return 0;
        }
        if (type >= 10 || end - ptr < 4) {
            vocend(voice);
            return 0;
        }
        uint32_t blocklength = rdu24(ptr + 1);
        const uint8_t *body = ptr + 4;
        if ((uint64_t)(end - body) < blocklength || blocklength < vocminbody(type)) {
            vocend(voice);
            return 0;
        }
        const uint8_t *next = body + blocklength;

        uint32_t rate = 0;
        int bits = 8, channels = 1;
        const uint8_t *samples = nullptr;
        uint32_t samplebytes = 0;
        bool play = false;
        switch (type) {
        case 1: {
            int tc, packing, stereo;
            if (lastblock == 8) {
                tc = voice->voctimeconst;
                packing = voice->vocpacking;
                stereo = voice->vocstereo;
            } else {
                tc = body[0] << 8;
                packing = body[1];
                stereo = 0;
            }
            channels = 1 + stereo;
            samples = body + 2;
            samplebytes = blocklength - 2;
            if (packing == 0 && (stereo == 0 || stereo == 1)) {
                rate = 256000000u / (uint32_t)(channels * (65536 - tc));
                play = true;
            } else {
                voice->vocstereo = 0;
            }
            break;
        }
        case 2:
            rate = (uint32_t)voice->SamplingRate;
            bits = voice->bits;
            channels = voice->channels;
            samples = body;
            samplebytes = blocklength;
            play = true;
            break;
        case 6:
            voice->LoopCount = (int32_t)rdu16(body);
            voice->LoopStart = next;
            break;
        case 7:
            if (lastblock == 6) {
                // An empty repeat is cancelled whole: a loop start left behind would make the terminator
                // replay the rest of the sample for ever.
                voice->LoopCount = 0;
                voice->LoopStart = nullptr;
            } else if (voice->LoopCount != 0 && voice->LoopStart) {
                next = voice->LoopStart;
                if (voice->LoopCount != 0xFFFF) {
                    voice->LoopCount--;
                    if (voice->LoopCount == 0) voice->LoopStart = nullptr;
                }
            }
            break;
        case 8:
            voice->voctimeconst = (int)rdu16(body);
            voice->vocpacking = body[2];
            voice->vocstereo = body[3];
            voice->bits = 8;
            voice->channels = 1;
            break;
        case 9: {
            rate = rdu32(body);
            bits = body[4];
            channels = body[5];
            uint32_t format = rdu16(body + 6);
            samples = body + 12;
            samplebytes = blocklength - 12;
            play = ((bits == 8 && format == 0) || (bits == 16 && format == 4)) && (channels == 1 || channels == 2);
            break;
        }
        default:  // 3, 4, 5: silence, markers and text make no output
            break;
        }
        ptr = next;
        if (!play) continue;

        uint32_t frames = samplebytes / (bits == 16 ? 2 : 1) / (channels == 2 ? 2 : 1);
        // A block with no frames or a rate no voice may have is passed over like an unplayable one.
        if (frames == 0 || !rateok(rate)) continue;

        voice->NextBlock = next;
        voice->sound = samples;
        voice->bits = (uint8_t)bits;
        voice->channels = (uint8_t)channels;
        MV_SetVoiceRate(voice, rate);
        voice->position = 0;
        uint32_t piece = frames < MV_MaxPieceFrames ? frames : MV_MaxPieceFrames;
        voice->BlockLength = frames - piece;
        voice->length = piece << 16;
        MV_SetVoiceMixMode(voice);
        return 1;
    }
    vocend(voice);
    return 0;
}

int MV_PlayLoopedVOC(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                     int right, int priority, uint32_t callbackval)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    const uint8_t *p = reinterpret_cast<const uint8_t *>(ptr);
    if (!vocvalid(p, length)) {
        MV_ErrorCode = MV_InvalidVOCFile;
        return MV_Error;
    }
    VoiceNode *voice = allocvoice(priority);
    if (!voice) return MV_Error;
    voice->kind = MV_VOC;
    voice->bits = 8;
    voice->channels = 1;
    voice->GetSound = MV_GetNextVOCBlock;
    voice->NextBlock = p + rdu16(p + 0x14);
    voice->dataend = p + length;
    voice->LoopStart = loopstart >= 0 ? voice->NextBlock : nullptr;
    voice->LoopEnd = nullptr;
    voice->LoopCount = 0;
    voice->LoopSize = (uint32_t)((int64_t)loopend - loopstart + 1);
    voice->BlockLength = 0;
    voice->length = 0;
    voice->voclastblock = -1;
    voice->callbackval = callbackval;
    voice->Playing = 1;
    voice->Paused = 0;
    // The rate comes from the first block played; until then the voice steps at the output rate.
    voice->PitchScale = PITCH_GetScale(pitchoffset);
    MV_SetVoiceRate(voice, (uint32_t)(MV_MixRate > 0 ? MV_MixRate : MV_RequestedMixRate));
    MV_SetVoiceVolume(voice, vol, left, right);
    MV_PlayVoice(voice);
    return voice->handle;
}

int MV_PlayVOC(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
               uint32_t callbackval)
{
    return MV_PlayLoopedVOC(ptr, length, -1, -1, pitchoffset, vol, left, right, priority, callbackval);
}

int MV_PlayVOC3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                 uint32_t callbackval)
{
    int vol, left, right;
    MV_CalcPan3D(angle, distance, &vol, &left, &right);
    return MV_PlayVOC(ptr, length, pitchoffset, vol, left, right, priority, callbackval);
}
