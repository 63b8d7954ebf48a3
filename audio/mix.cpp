// The mixer's inner loops: one voice into one output buffer, and the reverb that seeds a buffer from older output.
#include "mix.h"

#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// ---- sample access ----

static inline int16_t load16(const char *p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

static inline void store16(char *p, int16_t v) { std::memcpy(p, &v, 2); }

// A 16-bit sample through a row built for byte indices: the high byte selects the row entry, the low byte adds
// the high byte of its own entry.
static inline int T16(const int16_t *T, int16_t s)
{
    int hi = ((s >> 8) ^ 0x80) & 0xFF;
    int lo = s & 0xFF;
    return T[hi] + (T[lo] >> 8) + 128;
}

// The row contribution of one source channel for the given output width. A 16-bit sample on 16-bit output adds
// the row entry of its high byte (flipped to 0..255) and the low-byte part lo[] of its low byte.
template <int OutBits, int SrcBits>
static inline int contrib(const int16_t *T, [[maybe_unused]] const int16_t *lo, const uint8_t *p)
{
    if constexpr (SrcBits == 8) {
        return T[*p];
    } else {
        uint32_t u = (uint32_t)p[0] | (uint32_t)p[1] << 8;
        if constexpr (OutBits == 16) return T[(u >> 8) ^ 0x80] + lo[u & 0xFF];
        else return T[p[1] ^ 0x80];
    }
}

// The low-byte part of a row: the shared one when the row is one of MV_VolumeTable's, else worked out into
// scratch.
static const int16_t *lowpart(const int16_t *T, int16_t *scratch)
{
    uintptr_t first = reinterpret_cast<uintptr_t>(&MV_VolumeTable[0][0]);
    uintptr_t at = reinterpret_cast<uintptr_t>(T);
    size_t k = (at - first) / sizeof(int16_t);
    if (at >= first && k < sizeof MV_VolumeTable / sizeof(int16_t) && k % 256 == 0) return MV_VolumeLowTable[k / 256];
    for (int n = 0; n < 256; n++) scratch[n] = (int16_t)((T[n] >> 8) + 128);
    return scratch;
}

// ---- saturating add of a piece's contributions ----

// dest[i] = clamp(dest[i] + c[i]) over n 16-bit samples. Bit for bit the add-and-clamp of the definition: every
// contribution fits in 16 bits (the rows span -32768..32512, and a 16-bit source adds at most 255 to its entry).
static void addclamp16(char *dest, const int16_t *c, int n)
{
#ifdef __SSE2__
    for (; n >= 8; n -= 8, dest += 16, c += 8) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dest));
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest), _mm_adds_epi16(d, v));
    }
#endif
    for (; n > 0; n--, dest += 2, c++) {
        int v = load16(dest) + *c;
        if (v < -32768) v = -32768;
        if (v > 32767) v = 32767;
        store16(dest, (int16_t)v);
    }
}

// dest[i] = clip[128 + dest[i] + c[i]], i.e. clamp(dest[i] + c[i], 0, 255), over n bytes. The 8-bit rows span
// -128..127, so flipping the unsigned bytes to signed ones turns the clip into a signed saturating add.
static void addclamp8(char *dest, const int8_t *c, int n)
{
    uint8_t *d = reinterpret_cast<uint8_t *>(dest);
#ifdef __SSE2__
    const __m128i flip = _mm_set1_epi8((char)0x80);
    for (; n >= 16; n -= 16, d += 16, c += 16) {
        __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(d)), flip);
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_xor_si128(_mm_adds_epi8(x, v), flip));
    }
#endif
    for (; n > 0; n--, d++, c++) *d = MV_HarshClipTable[128 + *d + *c];
}

// ---- the sixteen loops ----

// Each piece is mixed in two passes: the first steps through the source and looks up the rows into a small array
// laid out like the output (with zeros in a channel the loop does not write), the second adds that array into the
// output with clamping. Mono-output loops on stereo output (Stride 2) write one channel only, the right one when
// the destination was shifted by MV_Mix.
template <int OutBits, bool OutStereo, int SrcBits, bool SrcStereo, int Stride>
static void mixpiece(uint32_t &position, uint32_t rate, const uint8_t *start, uint32_t count, char *dest)
{
    constexpr int srcframe = (SrcBits / 8) * (SrcStereo ? 2 : 1);
    constexpr int srcright = SrcBits / 8;
    using Contrib = std::conditional_t<OutBits == 16, int16_t, int8_t>;
    Contrib c[2 * MV_MixBufferFrames];
    const int16_t *L = MV_LeftVolume;
    const int16_t *R = MV_RightVolume;
    const int16_t *Llo = nullptr, *Rlo = nullptr;
    int16_t scratch[2][256];
    if constexpr (SrcBits == 16 && OutBits == 16) {
        Llo = lowpart(L, scratch[0]);
        if constexpr (OutStereo) Rlo = lowpart(R, scratch[1]);
    }
    uint32_t pos = position;
#pragma GCC unroll 4
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *p = start + (size_t)(pos >> 16) * srcframe;
        pos += rate;
        if constexpr (OutStereo) {
            c[2 * i] = (Contrib)contrib<OutBits, SrcBits>(L, Llo, p);
            c[2 * i + 1] = (Contrib)contrib<OutBits, SrcBits>(R, Rlo, SrcStereo ? p + srcright : p);
        } else {
            int v;
            if constexpr (SrcStereo) {
                v = (contrib<OutBits, SrcBits>(L, Llo, p) + contrib<OutBits, SrcBits>(L, Llo, p + srcright)) / 2;
            } else {
                v = contrib<OutBits, SrcBits>(L, Llo, p);
            }
            c[Stride * i] = (Contrib)v;
            if constexpr (Stride == 2) c[2 * i + 1] = 0;
        }
    }
    position = pos;
    // The last frame ends at its own channel: nothing past the piece is touched.
    int n = count == 0 ? 0 : (int)(count - 1) * Stride + (OutStereo ? 2 : 1);
    if constexpr (OutBits == 16) addclamp16(dest, c, n);
    else addclamp8(dest, c, n);
}

template <int OutBits, bool OutStereo, int SrcBits, bool SrcStereo>
static void mixloop(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length)
{
    char *dest = MV_MixDestination;
    const int step = MV_SampleSize;
    // A mono loop writes every other sample when the output is stereo.
    const bool everyother = !OutStereo && step == 2 * (OutBits / 8);
    while (length > 0) {
        uint32_t count = length < (uint32_t)MV_MixBufferFrames ? length : (uint32_t)MV_MixBufferFrames;
        if (OutStereo || everyother) mixpiece<OutBits, OutStereo, SrcBits, SrcStereo, 2>(position, rate, start, count, dest);
        else mixpiece<OutBits, OutStereo, SrcBits, SrcStereo, 1>(position, rate, start, count, dest);
        dest += (size_t)count * step;
        length -= count;
    }
    MV_MixPosition = position;
    MV_MixDestination = dest;
}

#define MIXLOOP(name, ob, os, sb, ss)                                                            \
    void name(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length)          \
    {                                                                                           \
        mixloop<ob, os, sb, ss>(position, rate, start, length);                                 \
    }
MIXLOOP(MV_Mix16BitStereo, 16, true, 8, false)
MIXLOOP(MV_Mix8BitStereo, 8, true, 8, false)
MIXLOOP(MV_Mix16BitMono, 16, false, 8, false)
MIXLOOP(MV_Mix8BitMono, 8, false, 8, false)
MIXLOOP(MV_Mix16BitStereo16, 16, true, 16, false)
MIXLOOP(MV_Mix8BitStereo16, 8, true, 16, false)
MIXLOOP(MV_Mix16BitMono16, 16, false, 16, false)
MIXLOOP(MV_Mix8BitMono16, 8, false, 16, false)
MIXLOOP(MV_Mix16BitStereo8Stereo, 16, true, 8, true)
MIXLOOP(MV_Mix8BitStereo8Stereo, 8, true, 8, true)
MIXLOOP(MV_Mix16BitMono8Stereo, 16, false, 8, true)
MIXLOOP(MV_Mix8BitMono8Stereo, 8, false, 8, true)
MIXLOOP(MV_Mix16BitStereo16Stereo, 16, true, 16, true)
MIXLOOP(MV_Mix8BitStereo16Stereo, 8, true, 16, true)
MIXLOOP(MV_Mix16BitMono16Stereo, 16, false, 16, true)
MIXLOOP(MV_Mix8BitMono16Stereo, 8, false, 16, true)
#undef MIXLOOP

// Index bits: 1 8-bit output, 2 mono output, 4 16-bit source, 8 stereo source.
const MV_MixLoopFunc MV_MixLoops[16] = {
    MV_Mix16BitStereo,         MV_Mix8BitStereo,         MV_Mix16BitMono,         MV_Mix8BitMono,
    MV_Mix16BitStereo16,       MV_Mix8BitStereo16,       MV_Mix16BitMono16,       MV_Mix8BitMono16,
    MV_Mix16BitStereo8Stereo,  MV_Mix8BitStereo8Stereo,  MV_Mix16BitMono8Stereo,  MV_Mix8BitMono8Stereo,
    MV_Mix16BitStereo16Stereo, MV_Mix8BitStereo16Stereo, MV_Mix16BitMono16Stereo, MV_Mix8BitMono16Stereo,
};

// ---- loop selection ----

void MV_SetVoiceMixMode(VoiceNode *voice)
{
    int type = 0;
    if (MV_Bits == 8) type |= 1;
    if (MV_Channels == 1) {
        type |= 2;
    } else if (voice->channels != 2) {
        // A mono source with one side silent is mixed into the other side alone.
        if (voice->RightVolume == MV_VolumeTable[0]) type |= 0x20;
        else if (voice->LeftVolume == MV_VolumeTable[0]) type |= 0x10;
    }
    if (voice->bits == 16) type |= 4;
    if (voice->channels == 2) type |= 8;

    voice->mixtype = type;
    if (type & 0x30) {
        // 0x10 and 0x20 with 0, 1, 4 or 5: the mono loop of index 2, 3, 6 or 7.
        int base = type & 0x0F;
        voice->mix = (base == 0 || base == 1 || base == 4 || base == 5) ? MV_MixLoops[base | 2] : nullptr;
    } else {
        voice->mix = type < 16 ? MV_MixLoops[type] : nullptr;
    }
}

// ---- per-voice mixing ----

void MV_Mix(VoiceNode *voice, int buffer)
{
    if (voice->length == 0 && voice->GetSound(voice) != 1) return;

    char *base = MV_MixBuffer[buffer];
    uint32_t remaining = MV_MixBufferFrames;

    while (remaining > 0) {
        // The destination and rows are set for every piece: a reader may switch the voice's format. Only a mono
        // loop on stereo output takes the right-channel shift; a stereo source writes both channels itself.
        bool rightonly = (voice->mixtype & 0x10) != 0 && MV_Channels == 2;
        MV_LeftVolume = rightonly ? voice->RightVolume : voice->LeftVolume;
        MV_RightVolume = voice->RightVolume;
        MV_MixDestination = base + (MV_MixBufferFrames - remaining) * MV_SampleSize + (rightonly ? MV_RightChannelOffset : 0);

        uint64_t p = voice->position;
        uint64_t L = voice->length;
        uint64_t r = voice->RateScale ? voice->RateScale : 1;
        uint32_t count;
        if (p + (remaining - 1) * r < L) {
            count = remaining;
        } else if (p >= L) {
            voice->GetSound(voice);
            return;
        } else {
            // Frames whose position still lies inside the piece.
            uint64_t n = (L - p + r - 1) / r;
            count = n < remaining ? (uint32_t)n : remaining;
        }

        if (voice->mix) {
            voice->mix((uint32_t)p, (uint32_t)r, voice->sound, count);
            voice->position = MV_MixPosition;
        } else {
            // No loop for this format: the voice advances silently.
            voice->position = (uint32_t)(p + count * r);
        }
        remaining -= count;

        if (voice->position >= voice->length) {
            if (voice->GetSound(voice) != 1) return;
        }
    }
}

// ---- reverb ----

void MV_16BitReverb(const char *src, char *dest, const int16_t *table, int count)
{
    for (int i = 0; i < count; i++) {
        int16_t s = load16(src + i * 2);
        store16(dest + i * 2, (int16_t)(uint16_t)T16(table, s));
    }
}

void MV_8BitReverb(const char *src, char *dest, const int16_t *table, int count)
{
    const uint8_t *s = reinterpret_cast<const uint8_t *>(src);
    uint8_t *d = reinterpret_cast<uint8_t *>(dest);
    for (int i = 0; i < count; i++) d[i] = (uint8_t)(table[s[i]] + 128);
}

void MV_16BitReverbFast(const char *src, char *dest, int count, int shift)
{
    for (int i = 0; i < count; i++) store16(dest + i * 2, (int16_t)(load16(src + i * 2) >> shift));
}

void MV_8BitReverbFast(const char *src, char *dest, int count, int shift)
{
    const uint8_t *s = reinterpret_cast<const uint8_t *>(src);
    uint8_t *d = reinterpret_cast<uint8_t *>(dest);
    int c = 128 - (128 >> shift);
    for (int i = 0; i < count; i++) {
        int a = s[i] >> shift;
        d[i] = (uint8_t)(c + a + (a < 128 ? 1 : 0));
    }
}
