// A sound device for the tests: it plays nothing, counts the audio lock and records what the sequencer sends;
// the test pumps the mixer's buffer service and the MIDI timer itself.
#pragma once

#include <string>
#include <vector>

#include "drivers.h"
#include "midi.h"

namespace capture {

// The entry of the driver table the capture device goes into.
constexpr int Slot = 3;

struct State {
    // What PCM_Init reports as opened.
    int rate = 11025, channels = 1, bits = 8;
    bool failinit = false, failbegin = false;
    // Audio lock.
    int locks = 0, unlocks = 0, depth = 0, maxdepth = 0;
    // Playback.
    char *buffer = nullptr;
    int buffersize = 0, numbuffers = 0;
    SoundDriverService service = nullptr;
    int begins = 0, stops = 0, shutdowns = 0;
    // MIDI.
    bool midi = true;
    SoundDriverService miditimer = nullptr;
    int miditempo = 0, mididivision = 0;
    int midilocks = 0, midiunlocks = 0, mididepth = 0;
    bool nulloutputs = false;  // MIDI_Init leaves the output table empty
    std::vector<std::string> events;
};

extern State state;

// Installs the device in Slot with a fresh state.
void install();
void uninstall();
// Runs the mixer's service once (as the audio callback would) and returns the buffer it prepared.
const char *pump();

}  // namespace capture
