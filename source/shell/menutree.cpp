// The menu tree and the settings its items change: buttons, sliders, mode lists, checks, actions, the fixed pages.
#include "menus.h"
#include "menuparts.h"

#include "border.h"
#include "cmdline.h"
#include "config.h"
#include "console.h"
#include "demo.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "input.h"
#include "mirrors.h"
#include "net.h"
#include "palette.h"
#include "player.h"
#include "savegame.h"
#include "screens.h"
#include "sounds.h"
#include "sprite.h"
#include "tessarel.h"
#include "text.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "fx_man.h"
#include "keyboard.h"
#include "mmulti.h"
#include "osd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------------------------
// State

char EpisodeNames[2][26] = {"^Enter the Tsurin", "^Code of Honor"};
// Each subtitle fills its 40 characters and leaves one byte for the terminator, so a longer text
// needs a wider array.
char EpisodeSubtitles[2][41] = {"Storm the Tsurin clan's four strongholds", "Sixteen levels to the clan's last master"};
// The index is the skill itself: MNU_StartGame takes the cursor of the skill menu as Skill. The
// items of skillitems point into these arrays, so new text written here shows in the menu without
// touching the items.
char SkillNames[4][26] = {"^Tiny grasshopper", "^I Have No Fear", "^Who Wants Tsurin", "^No Pain, No Gain"};

// Indexed by gs.NetGameType. The place of the last entry is repeated as NET_COOPERATIVE, and the
// count of three stands again in slidercount.
const char *const gametype[3] = {"TsurinBang (spawn)", "TsurinBang (no spawn)", "Cooperative"};
// Indexed by gs.NetMonsters, which lies one above the skill: MNU_StartNetGame subtracts one, so
// "No Monsters" gives skill -1 and "Easy" gives 0.
const char *const monsterskills[5] = {"No Monsters", "Easy", "Normal", "Hard", "Insane!"};
// Named after what the sample palette shows through remap 16 + colour.
const char *const playercolors[8] = {"Brown", "Gray", "Teal", "Rust", "Slate", "Olive", "Green", "Blue"};

// Changing the depth slider rebuilds the lists just when the chosen depth differs from this one.
static int32_t modelistdepth;  // the depth the resolution list was made for

// ---------------------------------------------------------------------------------------------------------------
// Buttons: their settings and effects

struct ButtonSetting {
    int32_t button;
    // A pointer to member lets one table serve both ways: MNU_InitMenus reads the settings through
    // it and applybutton writes them.
    uint8_t GameSettingsRec::*setting;
};
// Buttons 9, 10, 12 and 24 have their own cases in applybutton but must stay here too, since
// MNU_InitMenus loads every listed button from this table. A button missing here and without its
// own case would change nothing in gs.
static const ButtonSetting buttonmap[] = {
    {1, &GameSettingsRec::AutoRun},          {2, &GameSettingsRec::Crosshair},
    {3, &GameSettingsRec::AutoAim},          {4, &GameSettingsRec::MouseAiming},
    {5, &GameSettingsRec::Messages},         {6, &GameSettingsRec::MouseInvert},
    {8, &GameSettingsRec::Shadows},          {9, &GameSettingsRec::FxOn},
    {10, &GameSettingsRec::MusicOn},         {11, &GameSettingsRec::Talking},
    {12, &GameSettingsRec::Ambient},         {13, &GameSettingsRec::FlipStereo},
    {21, &GameSettingsRec::NetSpawnMarkers}, {22, &GameSettingsRec::NetTeamPlay},
    {23, &GameSettingsRec::NetHurtTeammate}, {24, &GameSettingsRec::ParentalLock},
    {25, &GameSettingsRec::NetNuke},         {26, &GameSettingsRec::Voxels},
    {27, &GameSettingsRec::Stats},           {28, &GameSettingsRec::PlayCD},
};

// Not in buttonmap, because it has no field in gs: its state is loaded from the running video mode
// and takes effect through ApplyModeSettings.
#define BUTTON_FULLSCREEN 29
#define BUTTON_PARENTAL   24

// Declared early because the button and slider effects rebuild the mode lists, which are defined
// further down.
static void makemodelists(int32_t fs, int32_t depth);
static void modelistsforfullscreen(void);
static int32_t closestresolution(int32_t area);
static int32_t resolutionarea(int32_t i);

// The lock changed: outside the title screen the level's lock-out sprites follow.
static void lockchanged(void)
{
    if (!InMenuLevel) JS_ToggleLockouts();
}

// Opens the line with an empty text and drops the keys already waiting, so that the key press that
// opened it is not taken as part of the password.
static void openpasswordline(void)
{
    MenuInputMode = 1;
    MessageInputString[0] = 0;
    KB_ClearKeysDown();
    KB_FlushKeyboardQueue();
}

// Button 24: the lock follows the button unless a password guards it and has not been typed.
static void parentalbutton(int32_t s)
{
    // Turning the lock on never asks for the password; the question comes up only when a password
    // is set and the lock is now on.
    if (!gs.Password[0] || !gs.ParentalLock) {
        // The old value has to be compared before it is overwritten, since the lock-out sprites
        // are to be told of real changes only.
        const bool changed = gs.ParentalLock != s;
        gs.ParentalLock = (uint8_t)s;
        if (changed) lockchanged();
    } else if (passwordvalid) {
        // The lock is on and the password has been given, so it goes off whatever s says, and the
        // button is made to agree.
        gs.ParentalLock = 0;
        buttonsettings[BUTTON_PARENTAL] = 0;
        lockchanged();
    } else {
        // The button is put back to on, because the lock still holds. If the right password
        // follows while the cursor is on Kid Mode, passwordentered clears both.
        buttonsettings[BUTTON_PARENTAL] = 1;
        openpasswordline();
    }
}

// Takes the new state from buttonsettings, which must therefore be set before the call. Buttons
// whose effect goes beyond one field return from their own case; the rest leave the switch and are
// stored through buttonmap.
static void applybutton(int32_t button)
{
    const int32_t s = buttonsettings[button] ? 1 : 0;
    switch (button) {
    case 9:
        // The sounds switch means nothing without a sound device.
        if (!FxInitialized) return;
        // Stored before StopFX, so the setting is already off when the sounds are stopped.
        gs.FxOn = (uint8_t)s;
        if (!s) StopFX();
        return;
    case 10: {
        gs.MusicOn = (uint8_t)s;
        // DemoMode is kept over the change of song and put back, so that switching music in the
        // menu leaves it as it was.
        const int32_t demomode = DemoMode;
        // The level number is clamped to 0..29 before it indexes RedBookSong, so a level outside
        // that range still picks an entry of the table.
        if (!s) StopSong();
        else PlaySong(LevelSong, RedBookSong[std::clamp<int32_t>(Level, 0, 29)], 1, 1);
        DemoMode = demomode;
        return;
    }
    case 12:
        gs.Ambient = (uint8_t)s;
        // Ambient sounds belong to a level; on the title screen only the setting changes.
        if (!InMenuLevel) {
            if (s) StartAmbientSound();
            else StopAmbientSound();
        }
        return;
    case BUTTON_PARENTAL: parentalbutton(s); return;
    case BUTTON_FULLSCREEN: modelistsforfullscreen(); return;
    default: break;
    }
    // Reached by buttons without a case of their own. A number that buttonmap does not list
    // matches nothing here and is ignored.
    for (const ButtonSetting &b : buttonmap)
        if (b.button == button) gs.*b.setting = (uint8_t)s;
    if (button == 1) MenuButtonAutoRun = 1;
    if (button == 3) MenuButtonAutoAim = 1;
    // Flipping is an act and not a state, so it runs once for each change, after the setting has
    // been stored.
    if (button == 13) FlipStereo();
}

// Works in one of two ways: with draw zero it carries out the effect of the button's present
// state, otherwise it only paints. Painting changes no setting, so it can be repeated for each
// frame.
void MNU_DoButton(MenuItemRec *item, int32_t draw)
{
    if (!item || item->button < 0 || item->button >= MAX_BUTTONS) return;
    if (!draw) {
        applybutton(item->button);
        return;
    }
    // A higher shade is darker, which greys out a disabled button.
    const int32_t shade = (item->flags & mf_disabled) ? 20 : 0;
    const int32_t box = buttonsettings[item->button] ? BUTTON_ON_PIC : BUTTON_OFF_PIC;
    if (item->text) {
        // Labelled buttons keep their boxes in one column at x 150, whatever the label's own x is.
        drawpic(150, item->y, box, 65536, shade, 0, MENU_ORIENT);
        MNU_DrawString((int16_t)item->x, (int16_t)item->y, item->text, (int16_t)shade, 16);
        // The mouse aiming button adds a word after its box: 150 plus the tile's width plus a gap
        // of 6. It reads gs and not buttonsettings, so it shows the setting that is in force.
        if (item->button == 4)
            MNU_DrawString((int16_t)(tilewidth(BUTTON_OFF_PIC) + 156), (int16_t)item->y,
                           gs.MouseAiming ? "Momentary" : "Toggle", (int16_t)shade, 16);
    } else {
        // Without a label the box stands at the item's own x, and the item's picture follows 4
        // pixels behind it.
        drawpic(item->x, item->y, box, 65536, 2, 0, MENU_ORIENT);
        drawpic(item->x + tilewidth(BUTTON_OFF_PIC) + 4, item->y, item->pic, 65536, 2, 0, MENU_ORIENT);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sliders: ranges, effects and drawing

#define SLIDER_MOUSE      1
// These numbers index both slidersettings and slidercount. A new slider needs a count there, a
// case in applyslider and a line in MNU_InitMenus; 0 means an item without a slider.
#define SLIDER_SOUND      2
#define SLIDER_MUSIC      3
#define SLIDER_SCREENSIZE 4
#define SLIDER_BRIGHTNESS 5
#define SLIDER_BORDERTILE 6
#define SLIDER_GAMETYPE   7
#define SLIDER_NETLEVEL   8
#define SLIDER_MONSTERS   9
#define SLIDER_KILLLIMIT  10
#define SLIDER_TIMELIMIT  11
#define SLIDER_COLOR      12
#define SLIDER_RESOLUTION 13
#define SLIDER_BPP        14
#define SLIDER_ANISOTROPY 15

// Positions 0..count-1 of each slider number; the two mode sliders follow their lists.
static const int32_t slidercount[MAX_SLIDERS] = {0, 20, 16, 16, 14, 8, 38, 3, 28, 5, 11, 9, 8, 0, 0, 5};

// The anisotropy slider's positions are the powers of two 1 (the driver's own default) to 16; a setting of 0
// (the hardware's largest) stands at the top, where the renderer brings it down to what the hardware takes.
static int32_t anisotropyposition(int32_t value)
{
    if (value <= 0) return 4;
    // Finds the largest power of two that is not above the value, up to 16. For 6, both 2 and 4
    // fit but 8 does not, so the position is 2, which stands for 4.
    int32_t pos = 0;
    while (pos < 4 && (2 << pos) <= value) pos++;
    return pos;
}

// The number of positions, which for the two mode sliders can be 0 when no video mode matches. An
// unknown slider number also gives 0, which clampslider turns into position 0.
static int32_t slidersize(int32_t slider)
{
    if (slider == SLIDER_RESOLUTION) return numvalidresolutions;
    if (slider == SLIDER_BPP) return numvalidbpps;
    return slider >= 0 && slider < MAX_SLIDERS ? slidercount[slider] : 0;
}

static int32_t clampslider(int32_t slider, int32_t pos)
{
    const int32_t n = slidersize(slider);
    // An empty slider is handled apart, because std::clamp must not be given an upper bound of -1
    // below its lower bound of 0.
    return n > 0 ? std::clamp(pos, 0, n - 1) : 0;
}

// Runs only for a real step, after MNU_DoSlider has clamped the position. The resolution slider
// has no case: its position is just remembered until ApplyModeSettings reads it.
static void applyslider(int32_t slider, int32_t dir)
{
    const int32_t pos = slidersettings[slider];
    switch (slider) {
    case SLIDER_MOUSE:
        // MNU_InitMenus divides by the same 3276, so both must change together. The top position
        // 19 gives 62244.
        gs.MouseSpeed = pos * 3276;
        // The control layer gets four times the stored speed: 13104 is 4 * 3276.
        CONTROL_SetMouseSensitivity(pos * 13104);
        break;
    case SLIDER_SOUND:
        // Sixteen positions of 16 each, so the top position 15 gives a volume of 240, and
        // MNU_InitMenus divides by 16 to get back.
        gs.SoundVolume = pos * 16;
        FX_SetVolume(gs.SoundVolume);
        break;
    case SLIDER_MUSIC:
        gs.MusicVolume = pos * 16;
        SetSongVolume(gs.MusicVolume);
        break;
    case SLIDER_SCREENSIZE: {
        // Right makes the view larger: a smaller border number.
        const int32_t b = std::clamp<int32_t>(gs.BorderNum - dir, 0, 13);
        // This slider works from the border number and the step, not from pos, and then sets the
        // position from the result. With border 5, a step right gives border 4 and position 9.
        slidersettings[slider] = 13 - b;
        // While BorderAdjust is set the stored border number stays as it is; SetBorder receives
        // the new one in both cases.
        if (!BorderAdjust) gs.BorderNum = (int8_t)b;
        SetBorder(localplayer(), b);
        break;
    }
    case SLIDER_BRIGHTNESS:
        // Holding the slider at its end still arrives here with the position unchanged, and then
        // the palette need not be set again.
        if (pos != gs.Brightness) {
            gs.Brightness = (int8_t)pos;
            COVERsetbrightness(pos, palette_data);
        }
        break;
    case SLIDER_BORDERTILE:
        if (pos != gs.BorderTile) {
            gs.BorderTile = (int8_t)pos;
            SetRedrawScreen(localplayer());
        }
        break;
    case SLIDER_GAMETYPE:
        gs.NetGameType = (uint8_t)pos;
        // Which items are greyed out depends on the game type, so the checks of the open menu run
        // again, after the new type has been stored.
        preprocessall(currentmenu);
        break;
    case SLIDER_NETLEVEL: gs.NetLevel = (uint8_t)pos; break;
    case SLIDER_MONSTERS: gs.NetMonsters = (uint8_t)pos; break;
    // The position is stored, not the number of kills: slidervalue shows it times ten, and 0 means
    // no limit. The time limit works likewise, through TimeLimitTable.
    case SLIDER_KILLLIMIT: gs.NetKillLimit = (uint8_t)pos; break;
    case SLIDER_TIMELIMIT: gs.NetTimeLimit = (uint8_t)pos; break;
    case SLIDER_COLOR: gs.NetColor = (uint8_t)pos; break;
    case SLIDER_BPP:
        if (numvalidbpps && validbpps[pos] != modelistdepth) {
            // The area has to be taken now, because makemodelists overwrites the list that the
            // resolution slider points into.
            const int32_t area = resolutionarea(slidersettings[SLIDER_RESOLUTION]);
            makemodelists(buttonsettings[BUTTON_FULLSCREEN], validbpps[pos]);
            slidersettings[SLIDER_BPP] = pos;
            // The old index means nothing in the new list, so the size nearest in area is chosen
            // instead.
            slidersettings[SLIDER_RESOLUTION] = closestresolution(area);
        }
        break;
    case SLIDER_ANISOTROPY:
        // The renderer keeps the value within what the hardware takes; the knob shows what it kept.
        glanisotropy = 1 << pos;
        gltexapplyprops();
        // If the top position asks for 16 and the renderer keeps 8, the knob goes back to position
        // 3.
        slidersettings[slider] = anisotropyposition(glanisotropy);
        break;
    default: break;
    }
}

static void sliderbar(int32_t x, int32_t y, int32_t count, int32_t value, int32_t shade)
{
    const int32_t wl = tilewidth(SLIDER_LEFT_PIC), wm = tilewidth(SLIDER_MIDDLE_PIC), wk = tilewidth(SLIDER_KNOB_PIC);
    // A slider of up to 16 positions gets one middle piece for each of them; a longer one keeps a
    // bar of 16 pieces and moves its knob in finer steps.
    const int32_t pieces = std::min(count, 16);
    drawpic(x, y, SLIDER_LEFT_PIC, 65536, shade, 0, MENU_ORIENT);
    int32_t px = x + wl;
    for (int32_t i = 0; i < pieces; i++, px += wm) drawpic(px, y, SLIDER_MIDDLE_PIC, 65536, shade, 0, MENU_ORIENT);
    drawpic(px, y, SLIDER_RIGHT_PIC, 65536, shade, 0, MENU_ORIENT);
    // For long sliders the knob's travel is spread over the bar less the knob's own width. With
    // pieces and knob both 10 wide and 28 positions, position 27 lands at 27 * 150 / 27 = 150,
    // flush with the right end. The divisor is at least 16 here, as shorter sliders take the other
    // branch.
    const int32_t offset = count <= 16 ? value * wm : value * (16 * wm - wk) / (count - 1);
    drawpic(x + wl + offset, y + 2, SLIDER_KNOB_PIC, 65536, shade, 0, MENU_ORIENT);
}

// The value some sliders print beside their bar.
static void slidervalue(const MenuItemRec *item, int32_t pos)
{
    // Level titles can be of any length; snprintf cuts them to this buffer.
    char text[96];
    int32_t x = 0, y = item->y, pal = 16;
    switch (item->slider) {
    case SLIDER_GAMETYPE:
        x = 150;
        std::snprintf(text, sizeof(text), "%s", gametype[pos]);
        break;
    case SLIDER_NETLEVEL: {
        // Levels count from 1 and positions from 0, the same step of one as in MNU_StartNetGame.
        // The title may be null and is then printed as nothing.
        const char *title = LevelInfo[pos + 1].Description;
        x = 30;
        // The name goes on the row below the bar, which networkitems keeps free with a blank text
        // at y 50.
        y += 10;
        std::snprintf(text, sizeof(text), "L%02d: %s", pos + 1, title ? title : "");
        break;
    }
    case SLIDER_MONSTERS:
        x = 204;
        std::snprintf(text, sizeof(text), "%s", monsterskills[pos]);
        break;
    case SLIDER_KILLLIMIT:
        x = 251;
        if (pos == 0) std::snprintf(text, sizeof(text), "Infinite\n");
        else std::snprintf(text, sizeof(text), "%d", pos * 10);
        break;
    case SLIDER_TIMELIMIT:
        x = 236;
        if (pos == 0) std::snprintf(text, sizeof(text), "Infinite\n");
        else std::snprintf(text, sizeof(text), "%d Minutes\n", TimeLimitTable[pos]);
        break;
    case SLIDER_COLOR:
        x = 228;
        // The colour's name is written in that colour, through the same remap that the position
        // selects.
        pal = 16 + pos;
        std::snprintf(text, sizeof(text), "%s", playercolors[pos]);
        break;
    case SLIDER_RESOLUTION:
        if (!numvalidresolutions) return;
        x = 150;
        y += 10;
        std::snprintf(text, sizeof(text), "%dx%d", validresolutions[pos][0], validresolutions[pos][1]);
        break;
    case SLIDER_BPP:
        if (!numvalidbpps) return;
        // Just right of the bar: its two ends, one middle piece for each depth, and one more
        // piece's width as the gap. The text thus moves when the number of depths changes.
        x = 150 + (numvalidbpps + 1) * tilewidth(SLIDER_MIDDLE_PIC) + tilewidth(SLIDER_LEFT_PIC) +
            tilewidth(SLIDER_RIGHT_PIC);
        std::snprintf(text, sizeof(text), "%d bpp", validbpps[pos]);
        break;
    case SLIDER_ANISOTROPY:
        // The same sum as for the depth, with the five positions and the gap written out as 6.
        x = 150 + 6 * tilewidth(SLIDER_MIDDLE_PIC) + tilewidth(SLIDER_LEFT_PIC) + tilewidth(SLIDER_RIGHT_PIC);
        if (pos == 0) std::snprintf(text, sizeof(text), "Default");
        else std::snprintf(text, sizeof(text), "%dx", 1 << pos);
        break;
    default: return;
    }
    MNU_DrawString((int16_t)x, (int16_t)y, text, 1, (int16_t)pal);
}

// A step changes the setting at once; a call without a step (drawing) only keeps the position in range, so that
// showing a slider never rewrites its setting.
void MNU_DoSlider(int32_t dir, MenuItemRec *item, int32_t draw)
{
    // Slider number 0 marks an item that has none, so it is turned away along with numbers out of
    // range.
    if (!item || item->slider <= 0 || item->slider >= MAX_SLIDERS) return;
    const int32_t slider = item->slider;
    const bool disabled = (item->flags & mf_disabled) != 0;
    if (disabled) dir = 0;
    if (!disabled) {
        // A step past the end is cut back: position 15 of 16 with a step of 1 becomes 16 and then
        // 15 again. The effect still runs in that case, so the cases of applyslider have to bear
        // being repeated.
        slidersettings[slider] = clampslider(slider, slidersettings[slider] + dir);
        if (dir) applyslider(slider, dir);
        // Clamped once more, since applyslider may have written the position itself or replaced
        // the list behind it.
        slidersettings[slider] = clampslider(slider, slidersettings[slider]);
    }
    if (!draw) return;

    // The bar lies at the value slot that follows the slider.
    const MenuItemRec *slot = item[1].kind == mi_end ? item : &item[1];
    // With an empty mode list the count is 0: the bar is drawn as its two ends and the knob, and
    // no value is printed beside it.
    const int32_t count = slidersize(slider);
    const int32_t pos = clampslider(slider, slidersettings[slider]);
    sliderbar(slot->x, slot->y, count, pos, disabled ? 20 : item->shade);
    if (count > 0) slidervalue(item, pos);
}

// ---------------------------------------------------------------------------------------------------------------
// Video mode lists

// The depths of the modes of fullscreen state fs, and the sizes of those of the given depth.
static void makemodelists(int32_t fs, int32_t depth)
{
    // Both lists are built from scratch, so every index held by the depth and resolution sliders
    // has to be set again by the caller.
    numvalidbpps = numvalidresolutions = 0;
    modelistdepth = depth;
    for (int32_t i = 0; i < validmodecnt && i < MAXVALIDMODES; i++) {
        const validmoderec &m = validmode[i];
        if ((m.fs & 1) != (fs & 1)) continue;
        // Many modes share a depth, so each depth is entered once, in the order of its first
        // appearance. Depths beyond MAX_VALID_BPPS are left out.
        bool have = false;
        for (int32_t b = 0; b < numvalidbpps; b++) have = have || validbpps[b] == m.bpp;
        if (!have && numvalidbpps < MAX_VALID_BPPS) validbpps[numvalidbpps++] = m.bpp;
        // Only the sizes depend on the depth asked for. A depth that does not exist in this state
        // therefore leaves the resolution list empty while the depth list is still filled, which
        // modelistsforfullscreen relies on.
        if (m.bpp == depth && numvalidresolutions < MAX_VALID_RESOLUTIONS) {
            validresolutions[numvalidresolutions][0] = m.xdim;
            validresolutions[numvalidresolutions][1] = m.ydim;
            numvalidresolutions++;
        }
    }
}

static int32_t resolutionarea(int32_t i)
{
    // An index outside the list counts as area 0, so closestresolution then leans to the smallest
    // size.
    if (i < 0 || i >= numvalidresolutions) return 0;
    return validresolutions[i][0] * validresolutions[i][1];
}

// Compares areas, not shapes. For an old area of 307200 (640x480), 640x400 is 51200 away and
// 800x600 is 172800 away, so the first wins. On a tie the earlier entry stays, and an empty list
// gives 0.
static int32_t closestresolution(int32_t area)
{
    int32_t best = 0;
    for (int32_t i = 1; i < numvalidresolutions; i++)
        if (std::abs(resolutionarea(i) - area) < std::abs(resolutionarea(best) - area)) best = i;
    return best;
}

// The fullscreen button changed: the lists of the other state, keeping the depth when it exists there.
static void modelistsforfullscreen(void)
{
    const int32_t fs = buttonsettings[BUTTON_FULLSCREEN];
    // The area and the wanted depth both come from the old lists, so they are read before
    // makemodelists replaces them.
    const int32_t area = resolutionarea(slidersettings[SLIDER_RESOLUTION]);
    const int32_t bi = slidersettings[SLIDER_BPP];
    // The slider's depth is used when it points at an entry, else the depth the lists were last
    // made for.
    const int32_t want = numvalidbpps && bi >= 0 && bi < numvalidbpps ? validbpps[bi] : modelistdepth;
    makemodelists(fs, want);
    int32_t index = -1;
    for (int32_t b = 0; b < numvalidbpps; b++)
        if (validbpps[b] == want) index = b;
    if (index < 0) {
        // The wanted depth does not exist in this state, so the resolution list just made is
        // empty. The lists are made again for the first depth that does exist, and the slider goes
        // to it.
        if (numvalidbpps) makemodelists(fs, validbpps[0]);
        index = 0;
    }
    slidersettings[SLIDER_BPP] = index;
    slidersettings[SLIDER_RESOLUTION] = closestresolution(area);
}

// Switches the video mode to what the three mode items show. It returns 1 on every path, also when
// nothing changed or the switch failed, so a caller cannot tell these apart.
int32_t ApplyModeSettings(void)
{
    if (!numvalidresolutions || !numvalidbpps) return 1;
    const int32_t r = clampslider(SLIDER_RESOLUTION, slidersettings[SLIDER_RESOLUTION]);
    const int32_t b = clampslider(SLIDER_BPP, slidersettings[SLIDER_BPP]);
    const int32_t w = validresolutions[r][0], h = validresolutions[r][1], d = validbpps[b];
    const int32_t fs = buttonsettings[BUTTON_FULLSCREEN] ? 1 : 0;
    // Compared with the mode really running, so that pressing Apply twice does not set the same
    // mode again.
    if (w == xres && h == yres && d == bpp && fs == fullscreen) return 1;

    // The running mode is noted before the attempt, because a failed switch is answered by setting
    // it again.
    const int32_t oldw = xres, oldh = yres, oldd = bpp, oldfs = fullscreen;
    if (setgamemode((uint8_t)fs, w, h, d) < 0) {
        setgamemode((uint8_t)oldfs, oldw, oldh, oldd);
        return 1;
    }
    // The configuration takes the new mode only after it has worked; a mode that failed is not
    // remembered.
    ScreenMode = fs;
    ScreenWidth = w;
    ScreenHeight = h;
    ScreenBPP = d;
    SetupAspectRatio();
    SetRedrawScreen(localplayer());
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Loading the settings into the menus

void MNU_InitMenus(void)
{
    pClearTextLine(localplayer(), 40);

    // The reverse of the products in applyslider, with the remainder dropped: a speed of 20000
    // shows as position 6, which stands for 19656. The setting itself keeps its 20000 until the
    // slider is moved.
    slidersettings[SLIDER_MOUSE] = gs.MouseSpeed / 3276;
    slidersettings[SLIDER_SOUND] = gs.SoundVolume / 16;
    slidersettings[SLIDER_MUSIC] = gs.MusicVolume / 16;
    slidersettings[SLIDER_SCREENSIZE] = 13 - gs.BorderNum;
    slidersettings[SLIDER_BRIGHTNESS] = gs.Brightness;
    slidersettings[SLIDER_BORDERTILE] = gs.BorderTile;
    slidersettings[SLIDER_GAMETYPE] = gs.NetGameType;
    slidersettings[SLIDER_NETLEVEL] = gs.NetLevel;
    slidersettings[SLIDER_MONSTERS] = gs.NetMonsters;
    slidersettings[SLIDER_KILLLIMIT] = gs.NetKillLimit;
    slidersettings[SLIDER_TIMELIMIT] = gs.NetTimeLimit;
    slidersettings[SLIDER_COLOR] = gs.NetColor;
    slidersettings[SLIDER_ANISOTROPY] = anisotropyposition(glanisotropy);

    // Taken from the running mode and set before makemodelists, which picks the modes by this
    // state.
    buttonsettings[BUTTON_FULLSCREEN] = (int16_t)(fullscreen ? 1 : 0);
    makemodelists(buttonsettings[BUTTON_FULLSCREEN], bpp);
    // Position 0 remains if the running depth is not in the list.
    slidersettings[SLIDER_BPP] = 0;
    for (int32_t b = 0; b < numvalidbpps; b++)
        if (validbpps[b] == bpp) slidersettings[SLIDER_BPP] = b;
    // Copies, because checkvideomode takes them by address and may change them; the running size
    // must stay untouched.
    int32_t x = xres, y = yres;
    const int32_t m = checkvideomode(&x, &y, bpp, fullscreen, 0);
    // Without a usable answer the resolution slider keeps the position it had, and the loop below
    // brings that into the range of the new list.
    if (m >= 0 && m != 0x7FFFFFFF)
        for (int32_t i = 0; i < numvalidresolutions; i++)
            if (validresolutions[i][0] == x && validresolutions[i][1] == y) slidersettings[SLIDER_RESOLUTION] = i;

    // Each position in its slider's range (settings read from a file may lie outside it).
    for (int32_t s = 1; s < MAX_SLIDERS; s++) slidersettings[s] = clampslider(s, slidersettings[s]);

    // Button numbers missing from the table, such as the fullscreen one, keep the state they were
    // given before.
    for (const ButtonSetting &b : buttonmap) buttonsettings[b.button] = gs.*b.setting ? 1 : 0;
    // Without a sound device the switches show what is heard: nothing (the settings are kept for next time).
    if (!FxInitialized) buttonsettings[9] = buttonsettings[10] = 0;

    // New Game leads to the episodes for a single player and to the network page for two or more.
    // It is reached by its index, so it has to remain the first item of mainitems.
    maingroup.items[0].child = numplayers < 2 ? &episodegroup : &networkgroup;
}

// ---------------------------------------------------------------------------------------------------------------
// Preprocess callbacks: each decides its item's disabled bit

int32_t MNU_LoadGameCheck(MenuItemRec *item)
{
    setdisabled(item, networkgame());
    return 1;
}

int32_t MNU_SaveGameCheck(MenuItemRec *item)
{
    // Saving needs a live player in a running level of a local game: any one of network play, demo
    // playback, the title screen or a dead player greys it out.
    const bool ok = !networkgame() && !DemoPlaying && !InMenuLevel && !(localplayer()->Flags & P_DEAD);
    setdisabled(item, !ok);
    return 1;
}

int32_t MNU_StatCheck(MenuItemRec *item)
{
    setdisabled(item, networkgame());
    return 1;
}

int32_t MNU_CheckUserMap(MenuItemRec *item)
{
    // A user map takes the place of the level choice, so the level slider and the blank row under
    // it are greyed out while one is named.
    setdisabled(item, UserMapName[0] != 0);
    return 1;
}

// Has to stay the index of "Cooperative" in gametype, because the checks below compare the
// slider's position with it.
#define NET_COOPERATIVE 2  // the cooperative entry of gametype

int32_t MNU_TeamPlayCheck(MenuItemRec *item)
{
    setdisabled(item, gs.NetGameType == NET_COOPERATIVE);
    return 1;
}

int32_t MNU_CoopPlayCheck(MenuItemRec *item)
{
    setdisabled(item, gs.NetGameType == NET_COOPERATIVE);
    return 1;
}

int32_t MNU_HurtTeammateCheck(MenuItemRec *item)
{
    // Hurting teammates has a meaning only where there are any: in cooperative play, or with team
    // play switched on. A spawn game without team play greys it out.
    setdisabled(item, !(gs.NetGameType == NET_COOPERATIVE || gs.NetTeamPlay));
    return 1;
}

// Settings of the OpenGL renderer only: shown in the other modes, but greyed out.
int32_t MNU_GLCheck(MenuItemRec *item)
{
    setdisabled(item, getrendermode() < 3);
    return 1;
}

int32_t MNU_MouseCheck(MenuItemRec *item)
{
    setdisabled(item, !CONTROL_MousePresent);
    return 1;
}

// Music is heard through the sound device too: without one it is off, and the sound menu says why.
int32_t MNU_MusicCheck(MenuItemRec *item)
{
    setdisabled(item, !FxInitialized);
    return 1;
}

// Draw callback of the sound menu: prints two centred lines when there is a reason for the
// silence, and nothing when SoundOffReason returns null.
static int32_t sounddraw(int32_t, MenuItemRec *)
{
    const char *why = SoundOffReason();
    if (!why) return 0;
    int16_t w = 0, h = 0;
    const char *title = "Sound is off";
    MNU_MeasureSmallString(title, &w, &h);
    MNU_DrawSmallString((int16_t)((320 - w) / 2), 100, title, 0, 16);
    MNU_MeasureSmallString(why, &w, &h);
    // A reason wider than the 320 pixel screen would get a negative x; it starts at the left edge
    // instead, so that its beginning stays readable.
    MNU_DrawSmallString((int16_t)std::max(0, (320 - w) / 2), 110, why, 0, 16);
    return 0;
}

int32_t MNU_FxCheck(MenuItemRec *item)
{
    setdisabled(item, FXDevice < 0 || !FxInitialized);
    return 1;
}

int32_t MNU_MusicFxCheck(MenuItemRec *item)
{
    // The sound menu stays reachable as long as one of the two devices is there; the items inside
    // have checks of their own.
    setdisabled(item, FXDevice < 0 && MusicDevice < 0);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Actions

int32_t MNU_EpisodeCustom(void)
{
    // Remembers the episode while the player goes on to the skill menu, where MNU_StartGame turns
    // it into the first level.
    EpisodeMenuSelection = episodegroup.cursor;
    return 1;
}

// How long the skill voice may hold the menu: the sample's own length where its header tells it (VOC blocks
// of 8-bit sound, WAV), else as 8-bit sound at 4000 bytes a second; a quarter second more for the mixer's lag.
uint64_t VoiceMilliseconds(int32_t num)
{
    // Without loaded data the answer is 0, with no quarter second added, so the wait in
    // MNU_StartGame ends at once.
    if (num < 0 || num >= DIGI_MAX || !voc[num].data) return 0;
    const uint8_t *p = (const uint8_t *)voc[num].data;
    const int64_t len = voc[num].length;
    // Both readers take little-endian values and give 0 for a position past the end, so a header
    // that is cut short reads as zeros.
    auto u16 = [&](int64_t at) { return at + 2 <= len ? (uint32_t)(p[at] | p[at + 1] << 8) : 0u; };
    auto u32 = [&](int64_t at) { return at + 4 <= len ? u16(at) | u16(at + 2) << 16 : 0u; };
    uint64_t ms = 0;
    if (len > 26 && !std::memcmp(p, "Creative Voice File\x1a", 20)) {
        // The word at offset 20 is the size of the VOC header, and so the place of the first
        // block. Each block has a type byte and a three-byte length before its data; type 0 ends
        // the file.
        int64_t at = u16(20);
        uint32_t rate = 0;
        while (at + 4 <= len && p[at] != 0) {
            const int64_t size = p[at + 1] | p[at + 2] << 8 | (int64_t)p[at + 3] << 16;
            if (p[at] == 1 && size >= 2) {
                // A type 1 block starts with a rate byte and a codec byte, which is why 2 is taken
                // from its size. A rate byte of 165 gives 1000000 / 91 = 10989 samples a second.
                // The divisor is never 0, as a byte is at most 255.
                rate = 1000000u / (256u - p[at + 4]);
                ms += (uint64_t)(size - 2) * 1000 / std::max<uint32_t>(rate, 1);
            } else if (p[at] == 2 && rate) {
                // A type 2 block continues the sound at the rate of the block before it and has no
                // rate byte, so its whole size counts. Before any type 1 block the rate is 0 and
                // it is skipped.
                ms += (uint64_t)size * 1000 / rate;
            }
            at += 4 + size;
        }
    } else if (len > 12 && !std::memcmp(p, "RIFF", 4) && !std::memcmp(p + 8, "WAVE", 4)) {
        uint32_t byterate = 0;
        for (int64_t at = 12; at + 8 <= len;) {
            const uint32_t size = u32(at + 4);
            // The byte rate lies 8 bytes into the format data, which itself starts 8 bytes into
            // the chunk.
            if (!std::memcmp(p + at, "fmt ", 4)) byterate = u32(at + 16);
            // With 22050 bytes at 11025 bytes a second this gives 2000 ms. It needs the format
            // chunk to have come first.
            if (!std::memcmp(p + at, "data", 4) && byterate) ms = (uint64_t)size * 1000 / byterate;
            // WAV chunks are padded to an even length: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
            at += 8 + size + (size & 1);
        }
    }
    // 4000 bytes a second are 4 bytes in each millisecond, so 8000 bytes of unknown format count
    // as 2000 ms.
    if (!ms) ms = (uint64_t)len / 4;
    return ms + 250;
}

// Sound numbers, one for each skill from 0 to 3.
static const int16_t skillvoice[4] = {248, 368, 349, 369};

int32_t MNU_StartGame(void)
{
    ready2send = 0;
    Skill = std::clamp<int16_t>(skillgroup.cursor, 0, 3);
    // The first episode has levels 1 to 4, so the second one starts at level 5.
    Level = EpisodeMenuSelection >= 1 ? 5 : 1;
    ExitMenus();
    DemoPlaying = 0;
    // Nothing is loaded here: ExitLevel and NewGame only ask for it, and the level chosen above
    // must be set by the time they are acted on.
    ExitLevel = 1;
    NewGame = 1;
    DemoMode = 0;
    CameraTestMode = 0;

    // The skill's voice, heard out before the level loads; a key, or the sample's length, ends the wait.
    const int32_t num = skillvoice[Skill];
    int32_t x = 0, y = 0, z = 0;
    const int32_t voice = PlaySound(num, &x, &y, &z, 0);
    if (voice > 0) {
        // A deadline besides the test for a playing voice, so that a voice which never reports its
        // end cannot hold the game.
        const uint64_t end = getticks() + VoiceMilliseconds(num);
        while (FX_SoundActive(voice) && getticks() < end && !KeyPressed()) {
            // Events have to be taken in during the wait, or no key press would be noticed; a
            // nonzero result ends the wait as well.
            if (handleevents()) break;
            // Sleeping a millisecond each round keeps the wait from using up a whole processor
            // core.
            usleep(1000);
        }
    }
    return 1;
}

int32_t MNU_StartNetGame(void)
{
    ready2send = 0;
    // The monster setting 0 becomes skill -1, which is how a game without monsters is marked; 1 to
    // 4 become the skills 0 to 3.
    Skill = (int16_t)(gs.NetMonsters - 1);
    Level = (int16_t)(gs.NetLevel + 1);
    if (!AutoNet) ExitMenus();
    DemoPlaying = 0;
    ExitLevel = 1;
    NewGame = 1;
    DemoInitOnce = 0;
    ResetMenuInput();

    // The receivers derive their rules from the same packet.
    uint8_t packet[NEW_GAME_PACKET_SIZE];
    MakeNewGamePacket(packet);
    // The sender reads its rules back out of its own packet instead of from gs, so that it and the
    // receivers work from the same bytes.
    if (AutoNet || !FirstTimeIntoGame) NetRulesFromNewGame(packet);
    if (CommEnabled) netbroadcastpacket(packet, NEW_GAME_PACKET_SIZE);
    return 1;
}

int32_t MNU_TeamPlayChange(void)
{
    // MNU_HurtTeammateCheck depends on gs.NetTeamPlay, so the checks run again; the button's new
    // state must already be stored by then.
    preprocessall(currentmenu);
    return 1;
}

int32_t MNU_TryMusicInit(void)
{
    // Shared by the Sound Menu link and the Music button. When a song starts while the cursor is
    // on the first item, the second item is enabled, which in the sound menu is the music volume.
    // From the options menu the cursor stands further down, so no item changes there.
    if (PlaySong(nullptr, RedBookSong[std::clamp<int32_t>(Level, 0, 29)], 1, 0) && currentmenu &&
        currentmenu->cursor == 0 && itemcount(currentmenu) > 1)
        currentmenu->items[1].flags &= ~mf_disabled;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Episodes and the parental lock

int32_t MNU_DoEpisodeSelect(int32_t call, MenuItemRec *item)
{
    (void)call;
    (void)item;
    // The subtitles lie between the rows of episodeitems at y 46 and 78, so moving a row there
    // means moving its line here.
    MNU_DrawString(30, 63, EpisodeSubtitles[0], 1, 16);
    MNU_DrawString(30, 96, EpisodeSubtitles[1], 1, 16);
    return 1;
}

// These must follow the order of parentalitems, since they are compared with the cursor of its
// group.
#define PARENTAL_KIDMODE  0  // the parental group's items
#define PARENTAL_PASSWORD 1

int32_t MNU_ParentalCustom(void)
{
    // Works as a switch: the same item opens the password line and, if it is open, closes it and
    // drops the text.
    if (!MenuInputMode) {
        KB_FlushKeyboardQueue();
        MessageInputString[0] = 0;
        MenuInputMode = 1;
    } else {
        MenuInputMode = 0;
        MessageInputString[0] = 0;
    }
    return 1;
}

// Leaves the typed text alone, because MNU_DoParentalPassword still hands it to passwordentered
// after closing the line.
static void closepasswordline(void)
{
    MenuInputMode = 0;
    KB_ClearKeysDown();
    KB_FlushKeyboardQueue();
}

// The typed password: what it unlocks or becomes depends on where the cursor stands.
static void passwordentered(void)
{
    const int32_t at = parentalgroup.cursor;
    // No password to guard against, or the old one was already given: the text becomes the new
    // password when the cursor is on that item, and is otherwise dropped.
    if (!gs.Password[0] || passwordvalid) {
        if (at == PARENTAL_PASSWORD) {
            // At most 19 characters are kept; the rest of a longer text is cut off.
            std::snprintf(gs.Password, sizeof(gs.Password), "%.19s", MessageInputString);
            // The permission is used up, so the new password has to be typed before the lock can
            // be lifted again.
            passwordvalid = 0;
        }
    } else if (!strcasecmp(MessageInputString, gs.Password)) {
        // The comparison ignores case, so "abc" opens a lock set with "ABC". A wrong text changes
        // nothing and is merely cleared at the end.
        passwordvalid = 1;
        if (at == PARENTAL_KIDMODE && gs.ParentalLock) {
            gs.ParentalLock = 0;
            buttonsettings[BUTTON_PARENTAL] = 0;
            lockchanged();
        }
        // The line was closed before this function ran, so it is opened again; with passwordvalid
        // now set, the next text is taken as the new password.
        if (at == PARENTAL_PASSWORD) MenuInputMode = 1;  // now the new one
    }
    MessageInputString[0] = 0;
}

// Draw callback of the Kid Mode menu that also reads the keyboard: while the password line is
// open, each call takes in the typed keys, acts on a finished line and then paints it.
int32_t MNU_DoParentalPassword(int32_t call, MenuItemRec *item)
{
    (void)call;
    (void)item;
    centred(60, "This mode should remove most of the");
    centred(70, "offensive content.  We still recommend");
    centred(80, "you review the game prior to play.");
    if (!MenuInputMode) return 1;

    // 255 means the line was given up and 0 that it was finished; with other results the typing
    // goes on and only the drawing below follows.
    const uint8_t r = MNU_InputString(MessageInputString, 80, (int32_t)sizeof(MessageInputString));
    if (r == 255) {
        closepasswordline();
        MessageInputString[0] = 0;
    } else if (r == 0) {
        // Noted before the line closes. An empty line is just closed and goes no further, so it
        // neither counts as a guess nor sets an empty password.
        const bool typed = MessageInputString[0] != 0;
        closepasswordline();
        if (typed) passwordentered();
    }

    // The prompt is worked out after the input, so when the old password has just been accepted it
    // asks for the new one in the same frame.
    const bool onpassword = parentalgroup.cursor == PARENTAL_PASSWORD;
    const char *prompt = "Enter Password";
    if (onpassword && gs.Password[0] && !passwordvalid) prompt = "Enter Old Password";
    else if (onpassword && passwordvalid) prompt = "Enter New Password";
    centred(132, prompt);

    char stars[sizeof(MessageInputString)];
    // Bounded to leave room for the terminator, so the row of stars can never outgrow its buffer.
    const size_t n = strnlen(MessageInputString, sizeof(stars) - 1);
    std::memset(stars, '*', n);
    stars[n] = 0;
    int16_t w = 0, h = 0;
    MNU_MeasureString(stars, &w, &h);
    const int32_t x = (320 - w) / 2;
    MNU_DrawString((int16_t)x, 142, stars, 1, 16);
    // The cursor picture changes every 8 clock ticks and runs through 7 frames, so it repeats
    // after 56 ticks. A scale of 32768 draws it at half size.
    drawpic(x + w + 7, 145, TEXT_CURSOR_PIC + (totalclock >> 3) % 7, 32768, 0, 0, MENU_ORIENT);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Custom screens: the cool-stuff pages and the credits

const int16_t RegOrderScreen[7] = {5262, 5261, 4979, 5111, 5118, 5113, 5114};

// The credits page: a title, nine fixed lines ('*' a heading, '-' a gap, any other first character dropped) and
// thirty lines that scroll under them.
const char *const jtitle = "KESTRAVA";
const char *const jtext[9] = {
    "*Made by the Vorlen workshop", " engine, game and editor written anew", "-",
    "*Pictures, maps and sounds",   " drawn and played by ksvdata",          "-",
    "*Thanks for playing",          " tell a friend about Lo Tsurin",        "-",
};
// The last line is blank, which leaves a gap before the text starts over. The count of thirty is
// repeated in drawcredits and has to change along with this list.
const char *const scroller[30] = {
    "The sector engine draws every wall",
    "by portals, one room at a time.",
    "Each figure is built from solids",
    "and shaded into the palette.",
    "Every sound is synthesised",
    "when the sample data is made.",
    "The maps come from the same tool:",
    "stairs, water, doors and vents.",
    "Lo Tsurin thanks the testers",
    "who never let a level hang.",
    "Four clan strongholds to storm,",
    "sixteen more to the last master.",
    "Press F1 in a level for help.",
    "F2 saves, F3 loads, F6 quick saves,",
    "and F9 takes you back at once.",
    "Kid Mode hides the worst of it.",
    "The console opens with the key",
    "you bind to Show Console.",
    "Network play runs in lock step:",
    "every machine plays every tic.",
    "Sync checks compare each tic",
    "and say where they part ways.",
    "Bots fill an empty arena.",
    "Mirrors and cameras show rooms",
    "drawn a second time.",
    "Rooms over rooms are stacked",
    "through floors you can swim.",
    "No pain, no gain.",
    "Go on, the Tsurin are waiting.",
    "                              ",
};

static int8_t orderpage;
// The clock at the last page step; the next one has to wait 8 ticks from there.
static int32_t orderlimit;

static void drawcredits(void)
{
    int16_t w = 0, h = 0;
    MNU_MeasureString(jtitle, &w, &h);
    MNU_DrawString((int16_t)(160 - w / 2), 54, jtitle, 0, 0);

    // The text starts 8 pixels under the title, whose y is 54, whatever height the title's font
    // has.
    int32_t y = h + 62;
    bool afterheading = false;
    for (const char *line : jtext) {
        if (!line || !line[0]) continue;
        const char *text = line + 1;
        int16_t lw = 0, lh = 0;
        if (line[0] == '*') {
            MNU_MeasureString(text, &lw, &lh);
            MNU_DrawString((int16_t)(160 - lw / 2), (int16_t)y, text, 0, 16);
            y += lh + 1;
            afterheading = true;
        } else if (line[0] == '-') {
            y += 6;
            afterheading = false;
        } else {
            // Three extra pixels set the first small line off from its heading; the flag is
            // cleared after it, so the lines that follow stay close together.
            if (afterheading) y += 3;
            MNU_MeasureSmallString(text, &lw, &lh);
            MNU_DrawSmallString((int16_t)(160 - lw / 2), (int16_t)y, text, 0, 0);
            y += lh + 1;
            afterheading = false;
        }
    }
    // The text moves up one line every 104 clock ticks. At tick 3016 the first line is 29, and the
    // four shown are 29, 0, 1 and 2, because the index wraps in the loop as well.
    const int32_t first = (totalclock / 104) % 30;
    for (int32_t n = 0; n < 4; n++) {
        const char *text = scroller[(first + n) % 30];
        MNU_DrawSmallString((int16_t)(160 - smallwidth(text) / 2), (int16_t)(154 + 7 * n), text, 0, 8);
    }
}

int32_t MNU_OrderCustom(int32_t call, MenuItemRec *item)
{
    if (call == 2) return 0;
    takecharge(MNU_OrderCustom, call, item);

    ControlUserInputRec fresh = {0, 0, dir_None};
    CONTROL_GetUserInput(&fresh);
    // Space and Return count as a step to the next page; clearing the keys keeps one press from
    // being read again on the next call.
    if (KB_KeyPressed(sc_Space) || KB_KeyPressed(sc_Return)) {
        KB_ClearKeyDown(sc_Space);
        KB_ClearKeyDown(sc_Return);
        fresh.dir = dir_South;
        fresh.button0 = 0;
    }
    int32_t step = dir_None;
    // A page turns when the held input ends or changes, not when it begins. The first input is
    // only stored; while it stays the same, or within 8 ticks of the last step, nothing happens.
    // Pressing down stores South, and letting go later makes that South the step.
    const bool heldnothing =
        order_input_buffered.dir == dir_None && !order_input_buffered.button0 && !order_input_buffered.button1;
    if (heldnothing) {
        order_input_buffered = fresh;
    } else if ((fresh.dir == order_input_buffered.dir && fresh.button0 == order_input_buffered.button0 &&
                fresh.button1 == order_input_buffered.button1) ||
               totalclock - orderlimit < 8) {
    } else {
        step = order_input_buffered.dir;
        order_input_buffered = fresh;
        orderlimit = totalclock;
    }

    if (KB_KeyPressed(sc_Escape)) {
        KB_ClearKeyDown(sc_Escape);
        // The next visit starts at the first page again, and the callback is cleared before the
        // menus close, so that this screen no longer holds the input.
        orderpage = 0;
        cust_callback = nullptr;
        ExitMenus();
        return 1;
    }
    // Seven pages in a ring. Going back adds 6 instead of subtracting 1, so that page 0 leads to 6
    // without a negative remainder.
    if (step == dir_South || step == dir_East) orderpage = (int8_t)((orderpage + 1) % 7);
    else if (step == dir_North || step == dir_West) orderpage = (int8_t)((orderpage + 6) % 7);

    rotatesprite(0, 0, 65536, 0, RegOrderScreen[orderpage], 0, 0, 90, 0, 0, xdim - 1, ydim - 1);
    // The credits are drawn over the last picture, so they must come after it.
    if (orderpage == 6) drawcredits();
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// The menu tree

static constexpr MenuItemRec End()
{
    // Closes each item list. MNU_DoSlider also tests for it before it uses the entry after a
    // slider, so no list may go without one.
    return {mi_end, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr};
}

// These builders fill MenuItemRec by position, so a change in the order of its fields has to be
// followed in all of them.
static constexpr MenuItemRec Text(int32_t x, int32_t y, const char *text, int16_t pic, MenuItemFunc pre = nullptr)
{
    return {mi_text, mf_normal, 0, 0, 0, text, nullptr, x, y, pic, 0, nullptr, pre, nullptr};
}

// The value slot after a slider: where its bar lies.
static constexpr MenuItemRec Slot(int32_t x, int32_t y)
{
    // Has to stand directly after its slider, because MNU_DoSlider takes the bar's position from
    // the next entry of the array.
    return {mi_text, mf_normal, 0, 0, 0, nullptr, nullptr, x, y, 0, 0, nullptr, nullptr, nullptr};
}

static constexpr MenuItemRec Slider(int32_t x, int32_t y, const char *text, int32_t slider, uint8_t hotkey = 0,
                                    MenuItemFunc pre = nullptr)
{
    return {mi_slider, mf_normal, slider, 0, hotkey, text, nullptr, x, y, 1, 0, nullptr, pre, nullptr};
}

// The optional action lets a button do more than store its state, as Team Play does to refresh the
// other items.
static constexpr MenuItemRec Button(int32_t x, int32_t y, const char *text, int32_t button, MenuItemFunc pre = nullptr,
                                    MenuActionFunc action = nullptr)
{
    return {mi_button, mf_normal, 0, button, 0, text, nullptr, x, y, 1, 0, action, pre, nullptr};
}

static constexpr MenuItemRec Action(int32_t x, int32_t y, const char *text, MenuActionFunc action, uint8_t hotkey = 0,
                                    int16_t pic = 1)
{
    return {mi_action, mf_normal, 0, 0, hotkey, text, nullptr, x, y, pic, 0, action, nullptr, nullptr};
}

// The action belongs to the link itself and not to the menu it leads to: the episode links use it
// to note the chosen episode.
static constexpr MenuItemRec Link(int32_t x, int32_t y, const char *text, MenuGroupRec *child, uint8_t hotkey = 0,
                                  MenuItemFunc pre = nullptr, MenuActionFunc action = nullptr, int8_t shade = 0)
{
    return {mi_link, mf_normal, 0, 0, hotkey, text, child, x, y, 1, shade, action, pre, nullptr};
}

// A link that never opens (its screen does not exist).
static constexpr MenuItemRec Never(int32_t x, int32_t y, const char *text)
{
    // Disabled from the start and without a check that could lift the bit; it has no child menu
    // either.
    return {mi_link, mf_normal | mf_disabled, 0, 0, 0, text, nullptr, x, y, 1, 0, nullptr, nullptr, nullptr};
}

static MenuItemRec mainitems[] = {
    Link(55, 32, "^New Game", &episodegroup, sc_N, nullptr, nullptr, 2),
    Link(55, 49, "^Load Game", &LoadGameGroup, sc_L, MNU_LoadGameCheck, nullptr, 2),
    Link(55, 66, "^Save Game", &SaveGameGroup, sc_S, MNU_SaveGameCheck, nullptr, 2),
    Link(55, 83, "^Options", &optiongroup, sc_O, nullptr, nullptr, 2),
    Link(55, 100, "^Cool Stuff", &ordergroup, sc_C, nullptr, nullptr, 2),
    Link(55, 117, "^Quit", &quitgroup, sc_Q, nullptr, nullptr, 2),
    End(),
};

// The order is the episode number: the second row gives selection 1, which MNU_StartGame turns
// into level 5.
static MenuItemRec episodeitems[] = {
    Link(30, 46, EpisodeNames[0], &skillgroup, sc_S, nullptr, MNU_EpisodeCustom),
    Link(30, 78, EpisodeNames[1], &skillgroup, sc_F, nullptr, MNU_EpisodeCustom),
    End(),
};

static MenuItemRec skillitems[] = {
    Action(30, 46, SkillNames[0], MNU_StartGame, sc_E),
    Action(30, 62, SkillNames[1], MNU_StartGame, sc_N),
    Action(30, 78, SkillNames[2], MNU_StartGame, sc_H),
    Action(30, 94, SkillNames[3], MNU_StartGame, sc_I),
    End(),
};

// Each slider is followed by its slot. The blank text at y 50 holds the row where slidervalue
// prints the level's name, and it shares the level slider's check so that both grey out together.
static MenuItemRec networkitems[] = {
    Slider(30, 30, "Game Type", SLIDER_GAMETYPE),
    Slot(112, 30),
    Slider(30, 40, "Level", SLIDER_NETLEVEL, 0, MNU_CheckUserMap),
    Slot(80, 40),
    Text(30, 50, " ", 1, MNU_CheckUserMap),
    Button(30, 60, "Markers", 21),
    Slider(30, 70, "Kill Limit", SLIDER_KILLLIMIT, 0, MNU_CoopPlayCheck),
    Slot(150, 70),
    Slider(30, 80, "Time Limit", SLIDER_TIMELIMIT, 0, MNU_CoopPlayCheck),
    Slot(150, 80),
    Slider(30, 90, "Player Color", SLIDER_COLOR),
    Slot(150, 90),
    Link(30, 100, "Other Options", &networkextragroup),
    Text(150, 110, "", 1),
    Action(30, 110, "Start Game", MNU_StartNetGame, sc_S),
    End(),
};

static MenuItemRec networkextraitems[] = {
    Slider(30, 30, "Monsters", SLIDER_MONSTERS),
    Slot(150, 30),
    Button(30, 40, "Team Play", 22, MNU_TeamPlayCheck, MNU_TeamPlayChange),
    Button(30, 50, "Hurt Teammate", 23, MNU_HurtTeammateCheck),
    Button(30, 60, "Play with Nuke", 25),
    End(),
};

static MenuItemRec optionitems[] = {
    Link(30, 30, "Screen Menu", &screengroup),
    Link(30, 40, "Mouse Menu", &mousegroup, 0, MNU_MouseCheck),
    Link(30, 50, "Sound Menu", &soundgroup, 0, MNU_MusicFxCheck, MNU_TryMusicInit),
    Link(30, 60, "Input Setup", &inputsetupgroup),
    Link(30, 70, "Kid Mode", &parentalgroup),
    Button(30, 80, "Messages", 5),
    Button(30, 90, "Shadows", 8),
    Button(30, 100, "Auto Run", 1),
    Button(30, 110, "Crosshair", 2),
    Button(30, 120, "Auto-Aiming", 3),
    Button(30, 130, "Voxel Sprites", 26),
    Button(30, 140, "Level Stats", 27, MNU_StatCheck),
    End(),
};

static MenuItemRec inputsetupitems[] = {
    Link(30, 30, "Keys Setup", &keysetupgroup),
    Link(30, 40, "Mouse Setup", &mousesetupgroup),
    Never(30, 50, "Joystick Setup"),
    Never(30, 70, "Advanced Mouse Setup"),
    Never(30, 80, "Advanced Joystick Setup"),
    End(),
};

static MenuItemRec mouseitems[] = {
    Slider(30, 30, "Mouse Speed", SLIDER_MOUSE, 0, MNU_MouseCheck),
    Slot(150, 30),
    Button(30, 40, "Mouse Aiming", 4, MNU_MouseCheck),
    Button(30, 50, "Invert Mouse", 6, MNU_MouseCheck),
    End(),
};

// Fullscreen, Colour and Resolution only change what is shown here; the mode switches when Apply
// Settings is chosen. The row at y 100 is left free because the resolution prints its size 10
// pixels under its bar.
static MenuItemRec screenitems[] = {
    Slider(30, 30, "Screen Size", SLIDER_SCREENSIZE),
    Slot(150, 30),
    Slider(30, 40, "Border Tile", SLIDER_BORDERTILE),
    Slot(150, 40),
    Slider(30, 50, "Brightness", SLIDER_BRIGHTNESS, sc_B),
    Slot(150, 50),
    Slider(30, 60, "Anisotropy", SLIDER_ANISOTROPY, 0, MNU_GLCheck),
    Slot(150, 60),
    Button(30, 70, "Fullscreen", BUTTON_FULLSCREEN),
    Slider(30, 80, "Colour", SLIDER_BPP),
    Slot(150, 80),
    Slider(30, 90, "Resolution", SLIDER_RESOLUTION),
    Slot(150, 90),
    Action(150, 110, "Apply Settings", ApplyModeSettings),
    End(),
};

static MenuItemRec parentalitems[] = {
    Button(30, 30, "Kid Mode", BUTTON_PARENTAL),
    Action(30, 40, "Change Password", MNU_ParentalCustom, sc_P),
    End(),
};

// Music has to stay first and Music Volume second, since MNU_TryMusicInit enables the second item
// by its index.
static MenuItemRec sounditems[] = {
    Button(30, 30, "Music", 10, MNU_MusicCheck, MNU_TryMusicInit),
    Slider(30, 40, "Music Volume", SLIDER_MUSIC, 0, MNU_MusicCheck),
    Slot(150, 40),
    Button(30, 50, "Sounds", 9, MNU_FxCheck),
    Slider(30, 60, "Sound Volume", SLIDER_SOUND, 0, MNU_FxCheck),
    Slot(150, 60),
    Button(30, 70, "Ambience", 12, MNU_FxCheck),
    Button(30, 80, "Flip Stereo", 13, MNU_FxCheck),
    End(),
};

// Ten slots, one line each; the screen draws them itself.
#define SLOTS(action)                                                                                                  \
    Action(5, 26, nullptr, action, 0, 0), Action(5, 39, nullptr, action, 0, 0), Action(5, 52, nullptr, action, 0, 0),  \
        Action(5, 65, nullptr, action, 0, 0), Action(5, 78, nullptr, action, 0, 0),                                    \
        Action(5, 91, nullptr, action, 0, 0), Action(5, 104, nullptr, action, 0, 0),                                   \
        Action(5, 117, nullptr, action, 0, 0), Action(5, 130, nullptr, action, 0, 0),                                  \
        Action(5, 143, nullptr, action, 0, 0)
// The load and save lists have the same ten rows, 13 pixels apart from y 26 to 143, and differ
// only in the action that a slot runs.
static MenuItemRec loaditems[] = {SLOTS(MNU_GetLoadCustom), End()};
static MenuItemRec saveitems[] = {SLOTS(MNU_GetSaveCustom), End()};
#undef SLOTS

// x, y, text, items, titlepic, shade, draw, check, cursor
MenuGroupRec maingroup = {160, 15, nullptr, mainitems, MAIN_TITLE_PIC, 2, nullptr, nullptr, 0};
MenuGroupRec episodegroup = {160, 5, "^Episode", episodeitems, TITLE_PIC, 0, MNU_DoEpisodeSelect, nullptr, 0};
// The cursor starts at 2, so the third skill is offered first.
MenuGroupRec skillgroup = {160, 5, "^Skill", skillitems, TITLE_PIC, 0, nullptr, nullptr, 2};
MenuGroupRec networkgroup = {160, 5, "^Network Game", networkitems, TITLE_PIC, 0, nullptr, nullptr, 0};
MenuGroupRec networkextragroup = {160, 5, "^Net Options", networkextraitems, TITLE_PIC, 0, nullptr, nullptr, 0};
MenuGroupRec optiongroup = {160, 5, "^Options", optionitems, OPTIONS_TITLE_PIC, 0, nullptr, nullptr, 0};
MenuGroupRec inputsetupgroup = {160, 5, "^Input Setup", inputsetupitems, TITLE_PIC, 0, nullptr, nullptr, 0};
MenuGroupRec mousegroup = {160, 5, "^Mouse", mouseitems, TITLE_PIC, 0, nullptr, nullptr, 0};
MenuGroupRec screengroup = {160, 5, "^Screen", screenitems, TITLE_PIC, 0, nullptr, nullptr, 0};
// The callback handles the password line as well as the text, so this group needs it for more than
// its looks.
MenuGroupRec parentalgroup = {160, 5, "^Kid Mode", parentalitems, TITLE_PIC, 0, MNU_DoParentalPassword, nullptr, 0};
MenuGroupRec soundgroup = {160, 5, "^Sound", sounditems, OPTIONS_TITLE_PIC, 0, sounddraw, nullptr, 0};
MenuGroupRec LoadGameGroup = {160, 5, "^Load Game", loaditems, LOAD_TITLE_PIC, 0, MNU_LoadSaveDraw, MNU_LoadSaveMove,
                              0};
MenuGroupRec SaveGameGroup = {160, 5, "^Save Game", saveitems, SAVE_TITLE_PIC, 0, MNU_LoadSaveDraw, MNU_LoadSaveMove,
                              0};
// This group and the four after it have no items: their callback does the whole screen, and code
// that walks items has to expect a null list here.
MenuGroupRec quickloadgroup = {0, 0, nullptr, nullptr, 0, 0, MNU_QuickLoadCustom, nullptr, 0};
MenuGroupRec quitgroup = {0, 0, nullptr, nullptr, 0, 0, MNU_QuitCustom, nullptr, 0};
MenuGroupRec ordergroup = {0, 0, nullptr, nullptr, 0, 0, MNU_OrderCustom, nullptr, 0};
MenuGroupRec keysetupgroup = {0, 0, nullptr, nullptr, 0, 0, MNU_KeySetupCustom, nullptr, 0};
MenuGroupRec mousesetupgroup = {0, 0, nullptr, nullptr, 0, 0, MNU_MouseSetupCustom, nullptr, 0};

// The order carries meaning: 0 is the main menu, 1 saving, 2 loading, and so on to the episodes at
// 8. An entry put in the middle would shift all that follow.
MenuGroupRec *rootmenulist[9] = {&maingroup,      &SaveGameGroup, &LoadGameGroup, &soundgroup,  &optiongroup,
                                 &quickloadgroup, &quitgroup,     &ordergroup,    &episodegroup};
