// The sample data set's music: a generated MIDI song for every song the levels name, and an Ogg Vorbis track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {
class GrpWriter;
}

// The songs the game's level table names, each once.
extern const std::vector<std::string> SampleSongNames;

// A looping song of a few bars; each seed gives its own key, tempo, scale, instruments and tune.
std::vector<uint8_t> samplesong(uint32_t seed);

// "track02.ogg": a short stereo piece of pads and a pulse, ending where it begins.
std::vector<uint8_t> sampletrack(void);

void addsamplesongs(fixtures::GrpWriter &grp);
