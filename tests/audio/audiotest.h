// Shared set-up of the sound tests: a mixer on the capture device and an independent model of its tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "capturedriver.h"
#include "mixer.h"

// Starts the mixer on the capture device with the given output format; shuts it down at the end.
struct MixerOn {
    int rate, channels, bits;
    MixerOn(int channels_, int bits_, int rate_ = 8000, int voices = 8) : rate(rate_), channels(channels_), bits(bits_)
    {
        capture::install();
        capture::state.rate = rate_;
        capture::state.channels = channels_;
        capture::state.bits = bits_;
        int r = rate_, c = channels_, b = bits_;
        EXPECT_EQ(MV_Init(capture::Slot, &r, voices, &c, &b, nullptr), 0) << MV_ErrorString(MV_Error);
    }
    ~MixerOn()
    {
        MV_Shutdown();
        capture::uninstall();
    }
    // Samples of one prepared buffer (bytes for 8-bit output, 16-bit values otherwise), channels interleaved.
    std::vector<int> buffer(const char *b) const
    {
        std::vector<int> out;
        int n = 256 * channels;
        for (int i = 0; i < n; i++) {
            if (bits == 8) {
                out.push_back((uint8_t)b[i]);
            } else {
                int16_t v;
                std::memcpy(&v, b + i * 2, 2);
                out.push_back(v);
            }
        }
        return out;
    }
    // Pumps n buffers and returns their samples one after another.
    std::vector<int> render(int n) const
    {
        std::vector<int> all;
        for (int i = 0; i < n; i++) {
            std::vector<int> b = buffer(capture::pump());
            all.insert(all.end(), b.begin(), b.end());
        }
        return all;
    }
};

// The volume row entry, from its definition: level = row x master / 255.
inline int rowvalue(int row, int n, int outbits, int master = 255)
{
    int level = row * master / 255;
    return outbits == 16 ? ((n * 256 - 32768) * level) / 63 : ((n - 128) * level) / 63;
}

// What a 16-bit sample contributes through a row: high byte row entry plus the high byte of the low byte's entry.
inline int row16(int row, int16_t s, int outbits)
{
    int hi = ((s >> 8) ^ 0x80) & 0xFF;
    int lo = s & 0xFF;
    if (outbits == 8) return rowvalue(row, hi, 8);
    return rowvalue(row, hi, 16) + (rowvalue(row, lo, 16) >> 8) + 128;
}
