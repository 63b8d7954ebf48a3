// The sample data set's sounds: a generated sample for every row of the game's sound table, and the taunt file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {
class GrpWriter;
}

// What a generated sample sounds like.
enum class SoundKind { Silence, Voice, Cry, Hum, Water, Fire, Wind, Explosion, Thunder, Gunshot, Impact, Break, Door,
                       Whoosh, Chime, Gong, Siren, Bird, Click };

// The kind a row's sample is made as, from its name, flags and priority.
SoundKind soundkind(const std::string &name, bool looping, int priority);

// Mono samples in -1..1 at rate, for sound number num (each number its own seed). Looping sounds end where they
// begin; nothing reaches full scale.
std::vector<float> makesound(SoundKind kind, int num, int rate, bool looping);

// The file for a row's name: a Creative Voice File for ".VOC", a 16-bit WAV for ".WAV", Ogg Vorbis for ".OGG".
std::vector<uint8_t> encodesound(const std::string &name, const std::vector<float> &pcm, int rate);

// One file per distinct name of the sound table.
std::vector<std::pair<std::string, std::vector<uint8_t>>> samplesounds();

// "ksv.rts": the IWAD header, lump 0 (no sound) and ten spoken taunts.
std::vector<uint8_t> sampletaunts();

// Adds the sounds and the taunt file to the group.
void addsamplesounds(fixtures::GrpWriter &grp);
