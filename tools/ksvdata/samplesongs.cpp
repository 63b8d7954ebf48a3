// The sample data set's music: a generated MIDI song for every song the levels name, and an Ogg Vorbis track.
#include "samplesongs.h"

#include <cstdio>

#include "grpwriter.h"
#include "oggwriter.h"
#include "soundwriter.h"

using namespace fixtures;

// Turns a table of themes into the music files of the data set. A theme goes through compose, and
// the score is then either written as MIDI for a song name or rendered to PCM and encoded as Ogg
// Vorbis for a track number. Songs find their theme by name when they are made, while tracks hold
// a pointer looked up as the track table is initialised. addsamplesongs runs through both tables
// and stores the results in the group file.
const std::vector<std::string> SampleSongNames = {
    "theme.mid", "e1l01.mid", "e1l02.mid", "e1l03.mid", "e1l04.mid", "yokoha03.mid",
    "nippon34.mid", "execut11.mid", "sanai.mid", "kotec2.mid", "kotoki12.mid", "hoshia02.mid",
};

// ---------------------------------------------------------------------------------------------------------------
// Themes

namespace {

using namespace composer;

// One theme per track: tempo, metre and mode follow the places the track plays in.
// clang-format off
// Fields: name; beats a minute, beats a bar, steps a beat, bars; tonic key, mode, each bar's chord; the tune's
// instrument, octave and density; the arpeggio's instrument and steps; bass style, pad and bell levels; drums
// (taiko, hand drum, block, shaker); reverb; seed.
const Theme Themes[] = {
    {"title", 84, 4, 4, 8, 50, InScale, {0, 2, 4, 0, 0, 2, 3, 0}, Flute, 1, 35, Pluck, 4, 2, 55, 20,
     {"X.......x.......", "....x.......x.x.", "", ""}, 45, 2},
    {"interlude", 90, 3, 4, 8, 53, YoScale, {0, 3, 1, 4, 0, 3, 2, 0}, Pluck, 1, 30, -1, 0, 1, 60, 30,
     {"", "", "", ""}, 50, 3},
    {"station and bath house", 100, 4, 4, 8, 52, Hirajoshi, {0, 0, 3, 2, 0, 3, 4, 0}, Pluck, 1, 45, -1, 0, 2, 40, 0,
     {"X.........x.....", "....x.......x...", "", "..x...x...x...x."}, 35, 4},
    {"ruins", 126, 4, 4, 8, 52, Phrygian, {0, 1, 0, 6, 0, 1, 5, 0}, Flute, 1, 45, Pluck, 2, 3, 30, 0,
     {"X.....x...X.....", "....x..x....x...", "", "x.x.x.x.x.x.x.x."}, 30, 5},
    {"battlefield", 140, 4, 4, 8, 45, Aeolian, {0, 5, 6, 4, 0, 5, 3, 4}, Flute, 1, 40, Pluck, 1, 3, 25, 0,
     {"X..xX...X..xX.x.", "....x.......x...", "", "xoxoxoxoxoxoxoxo"}, 20, 6},
    {"mines and fortress", 76, 4, 4, 8, 47, InScale, {0, 0, 1, 0, 0, 0, 4, 3}, Bell, 1, 12, Pluck, 8, 1, 45, 0,
     {"X.......o.......", "", "..........x.....", ""}, 60, 7},
    {"harbour", 60, 2, 3, 8, 55, Mixolydian, {0, 0, 3, 6, 0, 3, 4, 0}, Flute, 1, 50, Pluck, 1, 2, 35, 0,
     {"X.....", "...x.x", "", "x.xx.x"}, 40, 8},
    {"works", 112, 4, 4, 8, 50, Dorian, {0, 0, 3, 3, 0, 0, 6, 4}, Bell, 1, 20, Pluck, 2, 3, 0, 0,
     {"X...X...X...X...", "", "..x...x...x...x.", "x.x.x.x.x.x.x.x."}, 25, 9},
    {"dark woods", 66, 4, 4, 8, 50, Dorian, {0, 0, 6, 6, 3, 3, 4, 0}, Flute, 1, 18, -1, 0, 1, 70, 25,
     {"X.......x.......", "", "", ""}, 65, 10},
    {"villa", 92, 3, 4, 8, 53, Lydian, {0, 1, 0, 4, 0, 1, 5, 4}, Pluck, 1, 40, -1, 0, 2, 40, 15,
     {"", "X...........", "x...x...x...", "..x...x...x."}, 40, 11},
    {"monastery", 64, 4, 4, 8, 45, InScale, {0, 0, 0, 3, 0, 0, 2, 0}, Flute, 2, 14, -1, 0, 1, 65, 60,
     {"X...............", "", "........x.......", ""}, 70, 12},
    {"boss", 150, 4, 4, 8, 52, PhrygianDominant, {0, 0, 1, 1, 0, 0, 5, 1}, Flute, 1, 55, Pluck, 1, 3, 20, 0,
     {"X.X.X..xX.X.X.xx", "....X.......X...", "", "xxxxxxxxxxxxxxxx"}, 15, 13},
    {"credits", 88, 4, 4, 8, 48, YoScale, {0, 3, 1, 4, 0, 3, 2, 0}, Flute, 1, 40, Pluck, 2, 2, 50, 15,
     {"X.......x.......", "....x.......x...", "", "..x...x...x...x."}, 45, 14},
};
// clang-format on

const Theme *themenamed(const char *name)
{
    // Compares the text, not the pointers, so equal names match wherever they are written. The
    // result points into the static table and stays valid for the whole run.
    for (const Theme &t : Themes)
        if (std::string(t.name) == name) return &t;
    // An unknown name gives the title theme, so the result is not null and callers use it
    // unchecked. The title therefore has to stay the first row.
    return &Themes[0];
}

// Each MIDI song name with the theme of its levels and its own variation.
struct SongTheme {
    // The song is matched against SampleSongNames and the theme against the names in Themes; both
    // must be spelt exactly alike.
    const char *song, *theme;
    // Tells apart songs that share a theme: "e1l02.mid" and "sanai.mid" both use the monastery,
    // with variations 1 and 2.
    uint32_t variation;
};
// Rows are found by song name, so their order need not follow SampleSongNames, but a name without
// a row here would get an empty song.
const SongTheme SongThemes[] = {
    {"theme.mid", "title", 1},          {"e1l01.mid", "station and bath house", 1},
    {"e1l02.mid", "monastery", 1},      {"e1l03.mid", "works", 1},
    {"e1l04.mid", "dark woods", 1},     {"yokoha03.mid", "ruins", 1},
    {"nippon34.mid", "battlefield", 1}, {"execut11.mid", "harbour", 1},
    {"sanai.mid", "monastery", 2},      {"kotec2.mid", "villa", 1},
    {"kotoki12.mid", "works", 2},       {"hoshia02.mid", "mines and fortress", 1},
};

}  // namespace

// Objects in one source file are initialised from top to bottom, so this table has to stay below
// Themes, which themenamed reads while the rows are being built.
const std::vector<SampleTrack> SampleTracks = {
    {2, "title and menus, credits when track 14 is missing", themenamed("title")},
    {3, "the end-of-level screen", themenamed("interlude")},
    {4, "Seppuku Station, Bath House", themenamed("station and bath house")},
    {5, "Rising Son, Raider of the Lost Tsurin, Auto Maul, Ruins of the Ronin", themenamed("ruins")},
    {6, "Killing Fields, Unfriendly Skies, Killing Fields (CTF)", themenamed("battlefield")},
    {7, "Coolie Mines, Floating Fortress, House of Tsurin", themenamed("mines and fortress")},
    {8, "Hara-Kiri Harbor, The Great Escape, Ripper Valley", themenamed("harbour")},
    {9, "Murgon Construction, Crude Oil, Water Torture", themenamed("works")},
    {10, "Dark Woods of the Serpent, Sumo Sky Palace, Subpen 7, Stone Rain", themenamed("dark woods")},
    {11, "Murgon's Villa, Shanghai Shipwreck, Heavy Metal", themenamed("villa")},
    {12, "Master Oduin's Temple, Monastery", themenamed("monastery")},
    {13, "the bosses, Lo Tsurin Rally", themenamed("boss")},
    {14, "the credits", themenamed("credits")},
};

std::vector<uint8_t> samplesong(size_t index)
{
    // An index past the end gives an empty result instead of reading outside the list.
    if (index >= SampleSongNames.size()) return {};
    for (const SongTheme &s : SongThemes)
        if (SampleSongNames[index] == s.song) return scoremidi(compose(*themenamed(s.theme), s.variation));
    return {};
}

std::vector<std::vector<float>> sampletrackpcm(int track)
{
    // The argument is the track number, not a position in the table: 2 gives the first row, and 0,
    // 1 or 15 give nothing. The music is composed and rendered anew on each call, without a
    // variation number, unlike the songs.
    for (const SampleTrack &t : SampleTracks)
        if (t.track == track) return render(compose(*t.theme), SampleMusicRate, t.theme->reverb);
    return {};
}

std::vector<uint8_t> sampletrack(int track)
{
    // An unknown track leaves the PCM empty; that is passed on as an empty file and the encoder is
    // not called.
    std::vector<std::vector<float>> pcm = sampletrackpcm(track);
    return pcm.empty() ? std::vector<uint8_t>{} : encodeogg(pcm, SampleMusicRate);
}

void addsamplesongs(GrpWriter &grp)
{
    // Stores twelve songs under their own names, then thirteen tracks numbered 2 to 14.
    for (size_t i = 0; i < SampleSongNames.size(); i++) grp.add(SampleSongNames[i], samplesong(i));
    for (const SampleTrack &t : SampleTracks) {
        char name[16];
        // Two digits keep the names even: track 2 becomes "track02.ogg", eleven characters and the
        // closing zero, which fits the buffer.
        std::snprintf(name, sizeof(name), "track%02d.ogg", t.track);
        grp.add(name, sampletrack(t.track));
    }
}
