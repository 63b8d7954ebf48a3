// Shared by the sound-reader harnesses: a mixer on a device that plays nothing, pumped by hand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "drivers.h"
#include "mixer.h"

namespace audiofuzz {

constexpr int Slot = 6;
static SoundDriverService service = nullptr;
static int outchannels = 1, outbits = 8;

static int pcminit(int *mixrate, int *numchannels, int *samplebits, void *)
{
    *mixrate = 11025;
    *numchannels = outchannels;
    *samplebits = outbits;
    return 0;
}
static int begin(char *, int, int, SoundDriverService s)
{
    service = s;
    return 0;
}
static void nothing(void) {}

// Starts the mixer in one of the four output formats (bits 0-1 of `format`).
static void start(int format)
{
    static bool installed = false;
    if (!installed) {
        SoundDriverRec rec{};
        rec.PCM_Init = pcminit;
        rec.PCM_Shutdown = nothing;
        rec.PCM_BeginPlayback = begin;
        rec.PCM_StopPlayback = nothing;
        rec.PCM_Lock = nothing;
        rec.PCM_Unlock = nothing;
        SoundDriver_Install(Slot, &rec);
        installed = true;
    }
    outchannels = (format & 1) ? 2 : 1;
    outbits = (format & 2) ? 16 : 8;
    if (MV_Installed && MV_Channels == outchannels && MV_Bits == outbits) return;
    int rate = 11025, channels = outchannels, bits = outbits;
    MV_Init(Slot, &rate, 4, &channels, &bits, nullptr);
}

// Mixes up to n buffers or until nothing plays, then stops what is left.
static void pump(int n)
{
    for (int i = 0; i < n && MV_VoicesPlaying() > 0; i++)
        if (service) service();
    MV_KillAllVoices();
}

// The harness's control byte: output format, loop flag, pitch and pan.
struct Control {
    int format, loop, pitch, left, right;
};
static Control control(const uint8_t *&data, size_t &size)
{
    Control c{0, 0, 0, 255, 255};
    if (size < 2) return c;
    c.format = data[0] & 3;
    c.loop = (data[0] >> 2) & 1;
    c.pitch = ((int)(data[0] >> 3) - 16) * 150;
    c.left = (data[1] & 0x0F) * 17;
    c.right = (data[1] >> 4) * 17;
    data += 2;
    size -= 2;
    return c;
}

}  // namespace audiofuzz
