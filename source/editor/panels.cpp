// The game's data panels on the 2D status bar: the item count, the sprite attribute menu and the sprite search.
#include "edstub.h"

#include "baselayer.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"

#include <cstdio>
#include <cstring>

// Fills the status bar of the 2D map view with item counts, sprite attributes and a sprite search.
// The panel functions draw only in the 2D view and mostly clear the bar before they write. Item
// counts and the next free tag are recomputed from the sprites at each display, while the search
// keeps its tile, reference sprite and criteria in globals between calls. Bits of a sprite's extra
// field hold both its attributes and the search's visited mark, so editing and searching work on
// the same field.
int32_t numsprite[MAXSPRITES], multisprite[MAXSPRITES];
// FindSpriteNum is a reference, not a copy: the search reads that sprite's tags afresh at each
// comparison, so editing them changes what matches.
int16_t FindPicNum = 0, FindSpriteNum = 0;
uint8_t bFindPicNum = 1, bFindHiTag = 0, bFindLowTag = 0;
int16_t siNextTag = 0, siNextEndTag = 0;

// Panel text: line k of the status bar's middle, colour 11 unless given.
static void panelline(int32_t x, int32_t line, const char *text, int16_t col = 11)
{
    printext16(x, ydim16 + 32 + 8 * (line - 1), col, -1, text, 0);
}

static bool in3d(void) { return qsetmode == 200; }


// ---------------------------------------------------------------------------------------------------------------
// The item count

struct itemrow {
    const char *label;
    // Index into numsprite and multisprite, so it must stay below MAXSPRITES.
    int16_t tile;
    uint8_t column, row;
};

static const itemrow itemrows[] = {
    {"10%Health=", 1802, 1, 6},  {"HealthBot=", 1810, 1, 7},  {"Armor    =", 3030, 1, 8},
    {"Med-Kit  =", 1803, 17, 6}, {"Bio_Suit =", 1837, 17, 7}, {"NightGogs=", 3031, 17, 8},
    {"SmokeBomb=", 1804, 17, 9}, {"Tool_Box =", 1813, 17, 10}, {"Heat_Card=", 1819, 17, 11},
    {"FlashBomb=", 1805, 17, 12}, {"Caltrops =", 1829, 17, 13}, {"Shuriken =", 1793, 33, 6},
    {"Uzi      =", 1797, 33, 7}, {"Riot_Gun =", 1794, 33, 8}, {"Misl_Bat =", 1818, 33, 9},
    {"40mm     =", 1817, 33, 10}, {"Mines    =", 1842, 33, 11}, {"Rail_Gun =", 1811, 33, 12},
    {"Evil Head=", 1814, 33, 13}, {"Heart    =", 1824, 33, 14}, {"Bullets  =", 1799, 49, 6},
    {"ShotShell=", 1823, 49, 7}, {"Rockets  =", 1800, 49, 8}, {"40mmShell=", 1831, 49, 9},
    {"Rail_Pack=", 1812, 49, 10},
};

void ExtShowSectorData(int16_t)
{
    if (in3d()) return;
    clearmidstatbar16();
    keystatus[0x3F] = 0;
    // The counts are rebuilt from zero; without this, each display would add to the last one.
    std::memset(numsprite, 0, sizeof(numsprite));
    std::memset(multisprite, 0, sizeof(multisprite));
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        const spriterec &sp = sprite[i];
        // The tile number indexes arrays of MAXSPRITES entries, hence the range check on picnum as
        // well as the status list test.
        if (sp.statnum != 0 || sp.picnum < 0 || sp.picnum >= MAXSPRITES) continue;
        const int32_t t = sp.picnum == 1807 ? 1797 : sp.picnum; // the uzi on the floor is an uzi
        // Bit 0x0200 is the multiplayer flag that ExtEditSpriteData toggles. A flagged item counts
        // only in multisprite, so the two numbers add up to the total.
        if (sp.extra & 0x0200) multisprite[t]++;
        else numsprite[t]++;
    }
    clearmidstatbar16();
    panelline(8, 1, "Item Count");
    panelline(136, 1, "Inventory");
    panelline(264, 1, "Weapon Count");
    panelline(392, 1, "Ammo Count");
    for (const itemrow &r : itemrows) {
        PrintStatus(r.label, numsprite[r.tile], r.column, r.row, 11);
        // The multiplayer count sits 13 columns right of its label in colour 1: a row at column 17
        // shows it at column 30.
        PrintStatus("", multisprite[r.tile], (uint8_t)(r.column + 13), r.row, 1);
    }
    // The order matters: ShowNextTag only prints what FindNextTag has just left in siNextEndTag.
    FindNextTag();
    ShowNextTag();
}

void ExtShowWallData(int16_t wallnum)
{
    if (in3d()) return;
    clearmidstatbar16();
    dsprintf(tempbuf, sizeof(tempbuf), "Wall %d", (int)wallnum);
    panelline(8, 1, tempbuf);
}

void ExtShowSpriteData(int16_t spritenum)
{
    if (in3d()) return;
    while (keystatus[0x40]) edevents("sprite help", nullptr);
    ResetKeys();
    ContextHelp(spritenum);
}

void ExtEditWallData(int16_t) {}

// ---------------------------------------------------------------------------------------------------------------
// The next free match tag

void FindNextTag(void)
{
    if (in3d()) return;
    siNextEndTag = siNextTag = 0;
    for (int32_t s = 0; s < numsectors; s++)
        for (int32_t i = headspritesect[s]; i >= 0; i = nextspritesect[i]) {
            const spriterec &sp = sprite[i];
            if (sp.picnum != ST1 || DoMatchCheck(&sp)) continue;
            // Keeps one more than the highest tag seen: tags 3 and 7 give 8. Gaps are not reused,
            // and with no qualifying sprite the result stays 0.
            if (sp.lotag >= siNextEndTag) siNextEndTag = (int16_t)(sp.lotag + 1);
        }
}

void ShowNextTag(void)
{
    if (in3d()) return;
    printmessage16("");
    dsprintf(tempbuf, sizeof(tempbuf), "Next tag = %d", (int)siNextEndTag);
    printmessage16(tempbuf);
}

// ---------------------------------------------------------------------------------------------------------------
// The sprite search

static bool matches(const spriterec &sp)
{
    // An out-of-range reference gives null, and then a search by either tag matches nothing.
    const spriterec *ref = (FindSpriteNum >= 0 && FindSpriteNum < MAXSPRITES) ? &sprite[FindSpriteNum] : nullptr;
    if (bFindPicNum && sp.picnum != FindPicNum) return false;
    if (bFindHiTag && (!ref || sp.hitag != ref->hitag)) return false;
    if (bFindLowTag && (!ref || sp.lotag != ref->lotag)) return false;
    return true;
}

// Moves the camera to the first matching sprite not yet visited: false when there is none.
static bool gotonextmatch(void)
{
    // Each call starts again at sector 0; the 0x1000 mark on visited sprites is what makes
    // repeated calls move on.
    for (int32_t s = 0; s < numsectors; s++)
        for (int32_t i = headspritesect[s]; i >= 0; i = nextspritesect[i]) {
            spriterec &sp = sprite[i];
            if ((sp.extra & 0x1000) || !matches(sp)) continue;
            sp.extra |= 0x1000;
            cursectnum = (int16_t)s;
            posx = sp.x;
            posy = sp.y;
            // z grows downward, so subtracting the height puts the eye above the sprite.
            posz = sp.z - tamsksplayerheight;
            return true;
        }
    return false;
}

void FindSprite(int16_t picnum, int16_t spritenum)
{
    if (in3d()) return;
    // Tile 0 stands for "not given" and prompts for a number.
    if (picnum == 0) picnum = getnumber16("Find sprite (tile number): ", 0, 65536, 1);
    FindPicNum = picnum;
    FindSpriteNum = spritenum;
    ResetSpriteFound();
    if (!gotonextmatch()) {
        printmessage16("");
        clearmidstatbar16();
    }
}

void FindNextSprite(int16_t picnum)
{
    if (in3d()) return;
    // Keeps the visited marks and the reference sprite, so this continues the search FindSprite
    // began. With no match left the camera stays put.
    FindPicNum = picnum;
    gotonextmatch();
}

void ExtEditSectorData(int16_t)
{
    if (in3d()) return;
    clearmidstatbar16();
    panelline(8, 1, "Current attributes for sprite being searched for:");
    dsprintf(tempbuf, sizeof(tempbuf), "PicNum = %d", (int)FindPicNum);
    panelline(8, 3, tempbuf);
    const bool ref = FindSpriteNum >= 0 && FindSpriteNum < MAXSPRITES;
    dsprintf(tempbuf, sizeof(tempbuf), "HiTag = %d", ref ? (int)sprite[FindSpriteNum].hitag : 0);
    panelline(8, 4, tempbuf);
    dsprintf(tempbuf, sizeof(tempbuf), "LowTag = %d", ref ? (int)sprite[FindSpriteNum].lotag : 0);
    panelline(8, 5, tempbuf);
    // After showing the criteria it also steps to the next match, so each call advances the
    // search.
    FindNextSprite(FindPicNum);
}

// ---------------------------------------------------------------------------------------------------------------
// The sprite attribute menu

// Waits, processing input events, until some key is down.
static void waitforkey(const char *loop)
{
    while (!BKeyPressed()) edevents(loop, nullptr);
}

static void criteriamenu(void)
{
    for (;;) {
        clearmidstatbar16();
        panelline(8, 1, "Toggle Sprite Seach Criteria.  ESC quits.");
        panelline(8, 3, "(1) Use PicNum in search: ");
        panelline(8, 4, "(2) Use HiTag in search: ");
        panelline(8, 5, "(3) Use LowTag in search: ");
        panelline(248, 3, bFindPicNum ? "TRUE" : "FALSE");
        panelline(248, 4, bFindHiTag ? "TRUE" : "FALSE");
        panelline(248, 5, bFindLowTag ? "TRUE" : "FALSE");
        showframe(1);
        // Tested after drawing: switching off the last criterion turns PicNum back on and redraws
        // before the next key is awaited.
        if (!bFindPicNum && !bFindHiTag && !bFindLowTag) {
            bFindPicNum = 1; // a search needs one criterion at least
            continue;
        }
        while (KeyPressedRange(&keystatus[0x02], &keystatus[0x05])) edevents("search criteria", nullptr);
        // Drops stale key states so that waitforkey needs a new press.
        ResetKeys();
        waitforkey("search criteria");
        // Clearing the key state keeps one press from toggling twice.
        if (keystatus[0x02]) keystatus[0x02] = 0, bFindPicNum ^= 1;
        if (keystatus[0x03]) keystatus[0x03] = 0, bFindHiTag ^= 1;
        if (keystatus[0x04]) keystatus[0x04] = 0, bFindLowTag ^= 1;
        // Both keys leave with the toggles as they stand; nothing is restored.
        if (keystatus[0x1C] || keystatus[0x01]) {
            keystatus[0x1C] = keystatus[0x01] = 0;
            return;
        }
    }
}

void ExtEditSpriteData(int16_t spritenum)
{
    // Runs ahead of the guard, so it also happens in the 3D view and for an invalid sprite number.
    SetSpriteExtra();
    if (in3d() || spritenum < 0 || spritenum >= MAXSPRITES) return;
    spriterec &sp = sprite[spritenum];

    clearmidstatbar16();
    panelline(8, 1, "(1)  Skill Level - 0=Easy 1=Normal 2=Hard 3=Crazy");
    panelline(8, 2, "(2)  Multi-Player Item Toggle");
    panelline(8, 3, "(3)  Find Sprite");
    panelline(8, 4, "(4)  Dbug Toggle (* Programming use only *) ");
    showframe(1);

    while (keystatus[0x42]) edevents("sprite menu", nullptr);
    ResetKeys();
    waitforkey("sprite menu");
    const uint8_t *k = BKeyPressed();
    // BKeyPressed points into keystatus, so the distance from its start is the key's code:
    // &keystatus[0x03] gives 3.
    const int32_t key = (int32_t)(k - keystatus);
    if (key == 0x02 || key == 0x42) {
        keystatus[key] = 0;
        dsprintf(tempbuf, sizeof(tempbuf), "Sprite (%d) Skill Level (0-3) : ", (int)spritenum);
        int32_t skill = getnumber16(tempbuf, (int16_t)(sp.extra & 7), 65536, 1);
        skill = skill < 0 ? 0 : (skill > 3 ? 3 : skill);
        // Replaces only the low three bits. With extra 0x0205 and an entry of 9, the skill is
        // clamped to 3 and extra becomes 0x0203, keeping the multiplayer bit.
        sp.extra = (int16_t)((sp.extra & ~7) | skill);
    } else if (key == 0x03 || key == 0x43) {
        keystatus[key] = 0;
        sp.extra ^= 0x0200;
        asksave = 1;
    } else if (key == 0x04 || key == 0x44) {
        keystatus[key] = 0;
        criteriamenu();
        // The edited sprite serves as the reference for the tag criteria. If its tile is 0,
        // FindSprite asks for one.
        FindSprite(sp.picnum, spritenum);
    } else if (key == 0x05) {
        keystatus[key] = 0;
        sp.extra ^= (int16_t)0x8000;
        asksave = 1;
    }

    // Reached after any key; one that is not on the menu changes nothing and just shows the
    // current attributes.
    printmessage16("");
    clearmidstatbar16();
    panelline(8, 1, "Current attributes for selected sprite:");
    dsprintf(tempbuf, sizeof(tempbuf), "     Skill = %d", (int)(sp.extra & 7));
    panelline(8, 3, tempbuf);
    dsprintf(tempbuf, sizeof(tempbuf), "     Multi Item = %d", (sp.extra & 0x0200) ? 1 : 0);
    panelline(8, 4, tempbuf);
    dsprintf(tempbuf, sizeof(tempbuf), "     Debug = %d", (sp.extra & 0x8000) ? 1 : 0);
    panelline(8, 5, tempbuf);
}
