// Cutscene playback: the four ANM cutscenes shown full screen with their timed sound cues.
#include "anim.h"

#include "animlib.h"
#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "config.h"
#include "engine.h"
#include "engine2d.h"
#include "gamebase.h"
#include "keyboard.h"
#include "net.h"
#include "sounds.h"
#include "tiles.h"

#include <cstring>

// Plays one of four cutscenes, picked by a number that indexes the names, cue functions and cache
// blocks alike. playanm gets the file data from LoadAnm, hands it to the decoder, swaps in the
// cutscene's palette, and then for each frame waits until it is due, runs the cue function and
// draws. The cue functions set the pace: they push ototalclock forward, and WaitFrame holds until
// totalclock reaches it. The screen tile, its lock, the shade table and the palette are borrowed
// for the run and given back at the end.
const char *const ANIMname[4] = {"ksv.anm", "ksvend.anm", "sumocinm.anm", "mfcin.anm"};
uint8_t *anm_ptr[4];
uint8_t ANIMnum;
int32_t ANIMnumframes;
int16_t SoundState;
// Each cutscene's cache block (the cache keeps the handle current when it moves a block).
static intptr_t anm_block[4];
static int32_t anm_length[4];

// A cue has no place in the world: the sound is heard from the origin (the sound manager reads the position).
static void PlayCueSound(int32_t num)
{
    int32_t x = 0, y = 0, z = 0;
    PlaySound(num, &x, &y, &z, 0);
}
void (*AnimPlaySound)(int32_t num) = PlayCueSound;

// =============================================================================================================
// Cue tables

struct AnimCue {
    int16_t frame;
    int16_t sound;
    int16_t statestep;  // advances SoundState
};

static const AnimCue introcues[] = {{5, 485, 0}, {15, 487, 0}};
static const AnimCue serpcues[] = {{1, 497, 0}, {16, 507, 0}, {35, 498, 1}, {51, 505, 1}, {64, 506, 1}};
static const AnimCue sumocues[] = {{2, 516, 0}, {30, 508, 0}, {42, 508, 0}, {59, 518, 0}};
static const AnimCue murgoncues[] = {
    {1, 616, 0},  {5, 612, 0},  {14, 617, 0}, {30, 618, 0}, {32, 619, 0},  {73, 619, 0}, {37, 620, 0},  {77, 620, 0},
    {63, 625, 0}, {63, 621, 0}, {63, 622, 0}, {72, 622, 0}, {103, 622, 0}, {87, 623, 0}, {108, 624, 0}, {120, 613, 0},
};

// Scans the whole table, so rows need not be in frame order and several may share a frame: at
// frame 63 murgoncues starts 625, 621 and 622, in that order.
template <size_t N> static void PlayCues(const AnimCue (&cues)[N], int32_t frame)
{
    for (const AnimCue &c : cues)
        if (c.frame == frame) {
            SoundState = int16_t(SoundState + c.statestep);
            AnimPlaySound(c.sound);
        }
}

void AnimShareIntro(int32_t frame, int32_t numframes)
{
    // The delay added here is how long this frame stays up, since the next WaitFrame runs after it
    // is drawn: 360 ticks for frame 1, 120 for the last, 8 for the others.
    if (frame == numframes - 1) ototalclock += 120;
    else if (frame == 1) {
        AnimPlaySound(344);
        ototalclock += 360;
    } else ototalclock += 8;
    PlayCues(introcues, frame);
}

void AnimSerp(int32_t frame, int32_t numframes)
{
    ototalclock += frame == numframes - 1 ? 136 : 16;
    PlayCues(serpcues, frame);
}

void AnimSumo(int32_t frame, int32_t numframes)
{
    ototalclock += frame == numframes - 1 ? 130 : 10;
    if (frame == 1) ototalclock += 30;
    PlayCues(sumocues, frame);
}

void AnimMurgon(int32_t frame, int32_t numframes)
{
    ototalclock += frame == numframes - 1 ? 136 : 16;
    PlayCues(murgoncues, frame);
}

static void (*const animcue[4])(int32_t, int32_t) = {AnimShareIntro, AnimSerp, AnimSumo, AnimMurgon};

// =============================================================================================================
// Loading and playing

uint8_t *LoadAnm(int16_t anim_num)
{
    if (anim_num < 0 || anim_num > 3) return nullptr;
    const int32_t tile = ANIM_TILE + anim_num;
    // Locked before allocating, because the cache block uses this same byte as its lock. Each
    // failure path drops it to 1 so that nothing stays pinned.
    walock[tile] = 219;
    if (anm_block[anim_num] == 0) {
        const int32_t fil = kopen4load(ANIMname[anim_num], 0);
        if (fil == -1) {
            walock[tile] = 1;
            return nullptr;
        }
        const int32_t length = kfilelength(fil);
        // An empty file is refused, and the upper limit keeps length + ANIM_DATAOFFSET from
        // overflowing 32 bits.
        if (length <= 0 || length > 0x7fffffff - ANIM_DATAOFFSET) {
            kclose(fil);
            walock[tile] = 1;
            return nullptr;
        }
        allocache(&anm_block[anim_num], length + ANIM_DATAOFFSET, &walock[tile]);
        const bool ok =
            kread(fil, reinterpret_cast<uint8_t *>(anm_block[anim_num]) + ANIM_DATAOFFSET, length) == length;
        kclose(fil);
        if (!ok) {
            initprintf("%s could not be read\n", ANIMname[anim_num]);
            // The half-filled block must not pass for the cutscene: give it back so the next call reads the
            // file again.
            suckcache(anm_block[anim_num]);
            anm_block[anim_num] = 0;
            walock[tile] = 1;
            return nullptr;
        }
        anm_length[anim_num] = length;
    }
    anm_ptr[anim_num] = reinterpret_cast<uint8_t *>(anm_block[anim_num]);
    return anm_ptr[anim_num] + ANIM_DATAOFFSET;
}

// Shows frame i over the whole screen through the cutscene's tile.
static void ShowFrame(int32_t tile, int32_t i)
{
    uint8_t *pic = ANIM_DrawFrame(i);
    if (!pic) return;
    waloff[tile] = reinterpret_cast<intptr_t>(pic);
    // The tile's memory now holds a new picture, so the renderer has to drop its copy or it could
    // go on showing the previous frame.
    invalidatetile(int16_t(tile), 0, -1);
    rotatesprite(0, 0, 65536, 512, int16_t(tile), 0, 0, 2 + 4 + 8 + 16 + 64, 0, 0, xdim - 1, ydim - 1);
    nextpage();
}

// Services events and the network until the next frame is due, sleeping between looks; true when the viewer
// skipped the cutscene or the program is asked to quit (which ends any cutscene).
static bool WaitFrame(int16_t anim_num, bool mayskip)
{
    // A frame that is already due passes at once, so a run that has fallen behind catches up by
    // drawing without waiting.
    while (totalclock < ototalclock) {
        handleevents();
        if (quitevent) return true;
        if (mayskip) {
            if (anim_num == ANIM_INTRO && KB_KeyWaiting()) return true;
            if (anim_num == ANIM_SERP && KB_KeyPressed(sc_Escape)) return true;
        }
        getpackets();
        sleepuntilclock(ototalclock, 25);
    }
    return false;
}

void playanm(int16_t anim_num)
{
    if (anim_num < 0 || anim_num > 3) return;
    uint8_t *const oldpalookup = palookup[0];
    ANIMnum = uint8_t(anim_num);
    KB_FlushKeyboardQueue();
    KB_ClearKeysDown();
    uint8_t *data = LoadAnm(anim_num);
    if (!data) return;
    const int32_t tile = ANIM_TILE + anim_num;

    // Each of the 32 rows of 256 maps a colour to itself (i wraps at 256), so no shade alters the
    // cutscene's colours. It is static because palookup[0] points at it for the whole run.
    static uint8_t identity[256 * 32];
    for (int32_t i = 0; i < int32_t(sizeof(identity)); i++) identity[i] = uint8_t(i);
    palookup[0] = identity;
    if (ANIM_LoadAnim(data, anm_length[anim_num]) < 0) {
        initprintf("%s is not a usable animation\n", ANIMname[anim_num]);
        palookup[0] = oldpalookup;
        walock[tile] = 1;
        return;
    }
    ANIMnumframes = ANIM_NumFrames();
    uint8_t pal[768];
    const uint8_t *animpal = ANIM_GetPalette();
    for (int32_t i = 0; i < 768; i++) pal[i] = animpal ? uint8_t(animpal[i] >> 2) : 0;
    setbrightness(uint8_t(gs.Brightness), pal, 2);

    // Width and height are swapped because the engine stores tiles by column; ShowFrame's quarter
    // turn (angle 512 of 2048) brings the 320 x 200 picture upright.
    tilesizx[tile] = 200;
    tilesizy[tile] = 320;
    picsiz[tile] = tilesizeclass(200, 320);

    if (anim_num == ANIM_SERP) ShowFrame(tile, 1);
    SoundState = 0;
    ototalclock = totalclock;
    const bool mayskip = anim_num == ANIM_INTRO || anim_num == ANIM_SERP;
    bool skipped = false;
    for (int32_t i = 1; i < ANIMnumframes && !skipped; i++) {
        if (WaitFrame(anim_num, mayskip)) {
            skipped = true;
            break;
        }
        animcue[anim_num](i, ANIMnumframes);
        ShowFrame(tile, i);
    }
    // The last frame's delay still has to run out, as the loop waits only before drawing. Keys no
    // longer cut it short, but a quit request does.
    if (!skipped) WaitFrame(anim_num, false);

    clearview(0);
    nextpage();
    palookup[0] = oldpalookup;
    setbrightness(uint8_t(gs.Brightness), palette_data, 0);
    KB_FlushKeyboardQueue();
    ANIM_FreeAnim();
    // The tile pointed into the decoder's picture, which must not be drawn after ANIM_FreeAnim.
    // The lock of 1 lets the cache reclaim the file block, which a later LoadAnm reuses if it is
    // still there.
    waloff[tile] = 0;
    walock[tile] = 1;
}
