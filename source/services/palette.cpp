// Palette flashes and fades: the tints of a player's screen and the front-end screen fades.
#include "palette.h"

#include "colormap.h"
#include "settings.h"
#include "gamebase.h"
#include "player.h"

#include "baselayer.h"
#include "engine.h"

#include <cstring>
#include <unistd.h>

// A tint is display state of the player it happens to: only the viewed player's tint reaches the screen, and the
// saved palettes, the working palette and the night-vision restart depend on which player a machine views. None
// of it draws from the game's random generator or steers the tick, so machines viewing different players stay in
// step.

uint8_t ppalette[PLAYER_RECORDS][768];

const int32_t faderamp[32] = {64, 60, 56, 52, 48, 44, 40, 39, 38, 38, 37, 36, 35, 34, 34, 33,
                              32, 31, 30, 30, 29, 28, 27, 26, 26, 25, 24, 20, 16, 12, 8,  4};

#define NIGHT_VISION_COLOR 148
#define NIGHT_VISION_ITEM  3

static bool isviewed(const PlayerRec *pp) { return pp == &Player[screenpeek]; }
static bool polymodes(void) { return getrendermode() >= 3; }

// v moved towards t by step, never past it, kept within 0..255.
static uint8_t towards(int32_t v, int32_t t, int32_t step)
{
    if (v < t) v = v + step > t ? t : v + step;
    else if (v > t) v = v - step < t ? t : v - step;
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

static int32_t overlaystrength(int32_t fadeamt)
{
    int32_t i = 32 - (fadeamt < 0 ? -fadeamt : fadeamt);
    return faderamp[i < 0 ? 0 : i > 31 ? 31 : i];
}

void COVERsetbrightness(int32_t bright, const uint8_t *pal) { setbrightness((uint8_t)bright, pal, 0); }

// The display without any tint: the game palette at the current brightness, or no overlay.
static void resetdisplay(void)
{
    if (polymodes()) setpalettefade(0, 0, 0, 0);
    else COVERsetbrightness(gs.Brightness, palette_data);
}

void SetFadeAmt(PlayerRec *pp, int16_t damage, uint8_t startcolor)
{
    // A running tint of the same colour is not restarted, and a white flash is not replaced.
    if (pp->FadeAmt != 0 && (startcolor == pp->StartColor || pp->StartColor == 1)) return;

    const int32_t pnum = (int32_t)(pp - Player);
    if (isviewed(pp)) {
        resetdisplay();
        if (pp->FadeAmt == 0 && pnum >= 0 && pnum < PLAYER_RECORDS) GetPaletteFromVESA(ppalette[pnum]);
    }

    int32_t strength;
    if (damage >= -999 && damage <= -151) strength = 150;
    else {
        const int32_t a = damage < -1000 ? damage + 1000 : damage;
        strength = a < 0 ? -a : a;
    }
    if (damage >= -5 && damage <= -1) strength += 10;
    if (startcolor == 128 && strength > 100) strength = 100;

    // Any positive amount is the same short flash.
    pp->FadeAmt = (int16_t)(damage > 0 ? 3 : strength / 3);
    if (pp->FadeAmt == 0) return;

    pp->StartColor = startcolor;
    pp->FadeTics = 0;
    GetPaletteFromVESA(pp->TempPal);

    const uint8_t *color = &palette_data[startcolor * 3];
    const int32_t step = 4 + 2 * pp->FadeAmt;
    for (int32_t i = 0; i < 768; i++) pp->TempPal[i] = towards(pp->TempPal[i], color[i % 3], step);

    if (isviewed(pp)) {
        if (polymodes()) setpalettefade(color[0], color[1], color[2], (uint8_t)overlaystrength(pp->FadeAmt));
        else set_pal(pp->TempPal);
    }
    // A held tint keeps its strength until it is reset or another colour comes.
    if (damage < -1000) pp->FadeAmt = 1000;
}

// Ends the tint; the viewed player's screen goes back to the game palette, with the diving and night-vision tints
// started again where they belong.
static void finishflash(PlayerRec *pp)
{
    pp->FadeAmt = 0;
    pp->StartColor = 0;
    if (!isviewed(pp)) return;
    resetdisplay();
    std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
    DoPlayerDivePalette(pp);
    if (pp->InventoryActive[NIGHT_VISION_ITEM]) {
        SetFadeAmt(pp, -1005, NIGHT_VISION_COLOR);
        pp->NightVision = 1;
    } else pp->NightVision = 0;
}

void DoPaletteFlash(PlayerRec *pp)
{
    if (pp->FadeAmt < 2) {
        finishflash(pp);
        return;
    }

    bool dropped = false;
    pp->FadeTics = (int16_t)(pp->FadeTics + 3);
    while (pp->FadeTics > 4) {
        pp->FadeTics = (int16_t)(pp->FadeTics - 5);
        pp->FadeAmt--;
        dropped = true;
    }
    if (!dropped || pp->FadeAmt > 32) return;
    if (pp->FadeAmt < 2) {
        finishflash(pp);
        return;
    }

    // The decay moves towards the viewed player's saved palette, whichever player decays.
    const uint8_t *saved = ppalette[screenpeek >= 0 && screenpeek < PLAYER_RECORDS ? screenpeek : 0];
    for (int32_t i = 0; i < 768; i++) pp->TempPal[i] = towards(pp->TempPal[i], saved[i], 2);

    if (isviewed(pp)) {
        if (polymodes()) {
            const uint8_t *color = &palette_data[pp->StartColor * 3];
            setpalettefade(color[0], color[1], color[2], (uint8_t)overlaystrength(pp->FadeAmt));
        } else setbrightness(0, pp->TempPal, 6);
    }
}

void ResetPalette(PlayerRec *pp)
{
    resetdisplay();
    std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
    pp->FadeAmt = 0;
    pp->StartColor = 0;
    pp->FadeTics = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Screen fades of the front-end screens (8-bit modes only)

// Waits the clicks on the clock, sleeping between looks; any event, or a quit request, ends the wait.
void Fade_Timer(int32_t clicks)
{
    const int32_t start = totalclock;
    while (totalclock - start < clicks) {
        if (handleevents() || quitevent) break;
        usleep(1000);
    }
}

// One step of a fade: the palette shown at once (no frame is presented during a fade), then the wait; a quit
// request lets the rest of the fade run without waiting.
static void fadestep(uint8_t *pal, int32_t clicks)
{
    set_pal(pal);
    presentpalette();
    if (!quitevent && !QuitFlag) Fade_Timer(clicks);
}

void FadeOut(uint8_t startcolor, int32_t clicks)
{
    if (polymodes()) return;
    uint8_t pal[768];
    std::memcpy(pal, palette_data, sizeof(pal));
    const uint8_t *color = &palette_data[startcolor * 3];
    for (int32_t step = 0; step < 32; step++) {
        for (int32_t i = 0; i < 768; i++) pal[i] = towards(pal[i], color[i % 3], 2);
        fadestep(pal, clicks);
    }
}

void FadeIn(uint8_t startcolor, int32_t clicks)
{
    if (polymodes()) return;
    uint8_t pal[768];
    const uint8_t *color = &palette_data[startcolor * 3];
    for (int32_t i = 0; i < 768; i++) pal[i] = color[i % 3];
    for (int32_t step = 0; step < 32; step++) {
        for (int32_t i = 0; i < 768; i++) pal[i] = towards(pal[i], palette_data[i], 2);
        fadestep(pal, clicks);
    }
}
