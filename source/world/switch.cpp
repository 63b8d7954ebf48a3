// Switches and operable sprites: switch pictures, combination groups, the use operation on sprites and sectors,
// and switches that are shot.
#include "switch.h"
#include "jsector.h"

#include "build.h"
#include "engine.h"
#include "mmulti.h"

#include "gamebase.h"
#include "light.h"
#include "miscactr.h"
#include "morph.h"
#include "mover.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sobjmove.h"
#include "sounds.h"
#include "sprite.h"
#include "vator.h"

#define MARKER_PIC 2307

// ---------------------------------------------------------------------------------------------------------------
// Work of other modules

// ---------------------------------------------------------------------------------------------------------------
// Switch pictures

// The off pictures of the switch pairs; each one's on picture is the next number.
static const int16_t SwitchOffPics[] = {551, 553, 561, 563, 565, 567, 569, 571, 573, 575, 577, 579, 581, 583, 2470};

static bool SwitchOff(int16_t pic)
{
    for (int16_t p : SwitchOffPics)
        if (p == pic) return true;
    return false;
}
static bool SwitchOn(int16_t pic) { return SwitchOff((int16_t)(pic - 1)); }

bool SwitchPicture(int16_t picnum) { return SwitchOff(picnum) || SwitchOn(picnum); }

int AnimateSwitch(int16_t spritenum, int16_t target)
{
    spriterec &sp = sprite[spritenum];
    if (SwitchOff(sp.picnum)) {
        if (target == 999) return 0;
        sp.picnum++;
        // Asked for off: turn it back (the picture flips twice, as the toggle of an on switch would).
        if (target == 0) return AnimateSwitch(spritenum, 0);
        return 1;
    }
    if (SwitchOn(sp.picnum)) {
        if (target == 999) return 1;
        sp.picnum--;
        if (target == 1) return AnimateSwitch(spritenum, 1);
        return 0;
    }
    return 0;
}

int ComboSwitchTest(int16_t combo_type, int16_t match)
{
    for (int16_t i = headspritestat[STAT_DEFAULT]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        if (sp.lotag != combo_type || sp.hitag != match) continue;
        if (AnimateSwitch(i, 999) != sp.clipdist) return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Operable sprites

// The four remarks of each civilian kind, by StdRandomRange(1000): above 700, 501..700, 251..500, 0..250.
struct CivilianSpeech {
    int16_t lotag;
    int16_t sounds[4];
};
static const CivilianSpeech CivilianSpeeches[] = {
    {4590, {539, 540, 541, 542}}, {4594, {543, 544, 545, 546}}, {4600, {547, 548, 549, 550}},
    {4604, {551, 552, 553, 554}}, {5023, {460, 461, 462, 463}}, {5032, {464, 465, 466, 467}},
};

static const CivilianSpeech *Civilian(int16_t lotag)
{
    for (const CivilianSpeech &c : CivilianSpeeches)
        if (c.lotag == lotag) return &c;
    return nullptr;
}

static int32_t PachinkoMachine(int16_t lotag)
{
    switch (lotag) {
    case 4768: return 1;
    case 4792: return 2;
    case 4816: return 3;
    case 4840: return 4;
    default: return 0;
    }
}

static void SpriteSound(int16_t num, spriterec &sp) { PlaySound(num, &sp.x, &sp.y, &sp.z, 0); }

static void ClearTags(spriterec &sp) { sp.lotag = sp.hitag = 0; }

// The player's eye sees the middle of the sprite.
static bool PlayerSeesSprite(const PlayerRec *pp, const spriterec &sp)
{
    const int32_t half = SpriteHeight(&sp) >> 1;
    return FAFcansee(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, sp.x, sp.y, sp.z - half, sp.sectnum) != 0;
}

static int OperateKeyLock(PlayerRec *pp, int16_t spritenum, int16_t key)
{
    // Without the key (or without a player) the lock still answers, so the use key looks no further.
    if (!pp || key < 1 || key > 8 || !pp->HasKey[key - 1]) return 1;
    for (int16_t s = 0; s < numsectors; s++) {
        SectUserRec *su = SectUser[s];
        if (su && su->Special == SECT_LOCK_DOOR && su->Number == key) su->Number = 0;
    }
    UnlockKeyLock(key, spritenum);
    return 1;
}

static void SpeakCivilian(PlayerRec *pp, int16_t spritenum, const CivilianSpeech &c)
{
    if (UserRec *u = User[spritenum]) {
        u->KindFlag = 1;
        u->WaitTics = 480;
    }
    if (!pp || pp != &Player[myconnectindex]) return;
    const int r = StdRandomRange(1000);
    const int16_t num = c.sounds[r > 700 ? 0 : r > 500 ? 1 : r > 250 ? 2 : 3];
    PlayerSound(num, &pp->PosX, &pp->PosY, &pp->PosZ, SND3D_FOLLOW | SND3D_NO_PAN, pp);
}

// The machine remembers who started the play: its win fires the match for that player.
static void OperatePachinko(int16_t spritenum, int32_t machine, PlayerRec *pp)
{
    UserRec *u = User[spritenum];
    if (!u || u->WaitTics > 0) return;
    u->KindFlag = pp ? (int16_t)(pp - Player) : (int16_t)-1;
    SpriteSound(420, sprite[spritenum]);
    u->WaitTics = (int16_t)(RandomRange(10) * 120 + 360);
    if (const StateRec *st = PachinkoOperateState(machine)) ChangeState(spritenum, st);
}

int OperateSprite(int16_t spritenum, bool player_operated)
{
    if (Prediction) return 0;
    spriterec &sp = sprite[spritenum];
    if (sp.picnum == MARKER_PIC) return 0;
    PlayerRec *pp = nullptr;
    if (player_operated) {
        pp = GlobPlayerP;
        if (!pp || !PlayerSeesSprite(pp, sp)) return 0;
    }
    const int16_t H = sp.hitag;

    switch (sp.lotag) {
    case 29: return OperateKeyLock(pp, spritenum, H);
    case 116:
        AnimateSwitch(spritenum, -1);
        SpriteSound(202, sp);
        // The level check keeps H within the levels 0..29.
        Level = H ? H : (int16_t)(Level + 1);
        ExitLevel = 1;
        FinishedLevel = 1;
        return 1;
    case 200:
        change_sprite_stat(spritenum, STAT_NO_STATE);
        if (UserRec *u = SpawnUser(spritenum, 0, nullptr)) u->ActorActionFunc = DoGrating;
        sp.lotag = 0;
        sp.hitag = (int16_t)(H / 2);
        return 1;
    case 206:
        if (!TestVatorMatchActive(H)) DoVatorMatch(pp, H);
        if (!TestSpikeMatchActive(H)) DoSpikeMatch(pp, H);
        if (!TestRotatorMatchActive(H)) DoRotatorMatch(pp, H, false);
        if (!TestSlidorMatchActive(H)) DoSlidorMatch(pp, H, false);
        return 1;
    case 208:
    case 209: {
        const bool once = sp.lotag == 209;
        AnimateSwitch(spritenum, -1);
        DoSectorObjectSetScale(H);
        if (once) ClearTags(sprite[spritenum]);
        return 1;
    }
    case 210: DoLightingMatch(H, (int16_t)AnimateSwitch(spritenum, -1)); return 1;
    case 211:
    case 212: {
        const bool once = sp.lotag == 212;
        DoMatchEverything(pp, H, (int16_t)AnimateSwitch(spritenum, -1));
        if (once) ClearTags(sprite[spritenum]);
        return 1;
    }
    case 213:
    case 214: {
        const bool trigger = sp.lotag == 214;
        AnimateSwitch(spritenum, -1);
        SpriteSound(201, sp);
        if (ComboSwitchTest(213, H)) DoMatchEverything(pp, H, 1);
        if (trigger) ClearTags(sprite[spritenum]);  // spent whether the group was complete or not
        return 1;
    }
    case 215: {
        const int16_t state = (int16_t)AnimateSwitch(spritenum, -1);
        DoMatchEverything(nullptr, H, state);
        ClearTags(sprite[spritenum]);
        SpriteSound(201, sprite[spritenum]);
        return 0;  // the use key goes on looking
    }
    case 304:
        AnimateSwitch(spritenum, -1);
        // The level check keeps H within the sector objects 0..19.
        if (H >= 0 && H < MAX_SECTOR_OBJECTS) SectorObjectTurnQuarter(H);
        SpriteSound(202, sp);
        return 1;
    default: break;
    }
    if (const int32_t machine = PachinkoMachine(sp.lotag)) {
        OperatePachinko(spritenum, machine, pp);
        return 1;
    }
    if (const CivilianSpeech *c = Civilian(sp.lotag)) {
        SpeakCivilian(pp, spritenum, *c);
        return 1;
    }
    return 0;
}

int ShootableSwitch(int16_t spritenum)
{
    spriterec &sp = sprite[spritenum];
    switch (sp.picnum) {
    case 558:
    case 559:
        sp.cstat &= ~0x101;
        OperateSprite(spritenum, false);
        sprite[spritenum].picnum = 560;
        break;
    case 577:
        OperateSprite(spritenum, false);
        sprite[spritenum].picnum = 578;
        break;
    default: break;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Operable sectors

// A mover marker of the sector that actors may not use.
static bool ActorRefused(int16_t sectnum)
{
    if (SectUser[sectnum] && SectUser[sectnum]->Special == SECT_LOCK_DOOR) return true;
    for (int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        const spriterec &sp = sprite[i];
        const bool mover = (sp.statnum == STAT_VATOR && sp.hitag == SECT_VATOR) ||
                           (sp.statnum == STAT_ROTATOR && sp.hitag == 143) ||
                           (sp.statnum == STAT_SLIDOR && sp.hitag == 145);
        if (mover && (sp.extra & MOVER_NO_ACTOR)) return true;
    }
    return false;
}

int OperateSector(int16_t sectnum, bool player_operated)
{
    if (sectnum < 0 || sectnum >= numsectors) return 0;
    // An actor hands on whichever player's steps ran last: the movers only show it messages and record it.
    PlayerRec *pp = GlobPlayerP;
    if (!player_operated && ActorRefused(sectnum)) return 0;
    switch (sector[sectnum].lotag) {
    case MOVER_SECTOR_ROTATOR: DoRotatorOperate(pp, sectnum); return 1;
    case MOVER_SECTOR_SLIDOR: DoSlidorOperate(pp, sectnum); return 1;
    case MOVER_SECTOR_VATOR: DoVatorOperate(pp, sectnum); return 1;
    default: return 0;
    }
}

int OperateWall(int16_t wallnum, bool player_operated)
{
    (void)wallnum, (void)player_operated;
    return 0;
}
