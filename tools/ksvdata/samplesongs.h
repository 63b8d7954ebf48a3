// The sample data set's music: a composed Ogg Vorbis loop for every CD track the levels and screens ask for, and
// a MIDI song for every song name the levels give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "composer.h"

namespace fixtures {
class GrpWriter;
}

// The songs the game's level table names, each once.
extern const std::vector<std::string> SampleSongNames;

// A CD track ("track%02d.ogg") with the places it plays in and the theme written for them.
struct SampleTrack {
    int track;
    const char *places;
    const composer::Theme *theme;
};
extern const std::vector<SampleTrack> SampleTracks;

// The sample rate of the music tracks.
constexpr int SampleMusicRate = 22050;

// The MIDI song for SampleSongNames[index]: the theme of the places that name it, each name its own variation.
std::vector<uint8_t> samplesong(size_t index);

// One pass of a track's loop as stereo PCM, and the same encoded as Ogg Vorbis; empty for a track not in the set.
std::vector<std::vector<float>> sampletrackpcm(int track);
std::vector<uint8_t> sampletrack(int track);

void addsamplesongs(fixtures::GrpWriter &grp);
