// Savegames: writing and reading the ten slots "game%d.sav" and their headers for the menus' lists.
#include "savegame.h"

#include "ai.h"
#include "border.h"
#include "cheats.h"
#include "colormap.h"
#include "config.h"
#include "console.h"
#include "decals.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "levelcycle.h"
#include "inv.h"
#include "input.h"
#include "interp.h"
#include "jsector.h"
#include "menus.h"
#include "mirrors.h"
#include "net.h"
#include "palette.h"
#include "panel.h"
#include "player.h"
#include "playerdeath.h"
#include "precache.h"
#include "saveable.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "weapon.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "filewrite.h"
#include "mmulti.h"
#include "render.h"
#include "tiles.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <type_traits>
#include <vector>

// Writes the running game to a numbered slot as a stream of fixed-size little-endian items, and
// reads it back. One visit function per record names its fields; Pack, Unpack and OffsetMap run
// through it, so both directions share one field order, while pointers travel as registry
// references, list positions or blocks. SaveGame has writegame build the file in memory before the
// slot is replaced. LoadGame runs readgame into a Scratch, then crosscheck, and commitgame touches
// the live game after both passed. The items in writegame and readgame must match one for one.
#define FOREIGN_SAVE      "This save was made by another version of the game"
#define SAVE_TILE         6017
#define SAVE_TILE_BYTES   (100 * 160)
#define MAX_PANEL_SPRITES 4096  // a player's list holds far fewer; a longer list in a file is damage

// The file sizes of the records.
#define FILE_PLAYER       21020
// A record's fields are padded with zeros up to these sizes. A size must never be smaller than
// what SaveFieldBytes gives for the record: the padding is computed as an unsigned difference and
// would wrap to a huge count. A record that grows past its size needs a larger one here and a new
// SAVE_LAYOUT.
#define FILE_USER         288
#define FILE_SECTUSER     28
#define FILE_SECTOROBJECT (120560 / MAX_SECTOR_OBJECTS)
#define FILE_TRACK        12
#define FILE_PANEL        252
#define FILE_ANIM         24
#define FILE_MOVER        36
#define FILE_SINEWAVE     20
#define FILE_SINEWALL     16
#define FILE_SPRINGBOARD  4
#define FILE_MIRROR       36
#define FILE_ORGTILE      12

// The header's fingerprint: the registry's, with the layout of the items themselves. Raise SAVE_LAYOUT whenever an
// item is added, dropped or changes its size, so that no build reads another's files.
#define SAVE_LAYOUT 2
// The multiplier spreads the small layout number over the 32 bits before it is mixed in; the
// product wraps, so layout 2 contributes 0x3C6EF372. Two builds with the same registry but another
// layout number thus get different fingerprints.
static uint32_t savefingerprint(void) { return Saveable_Fingerprint() ^ (SAVE_LAYOUT * 0x9E3779B9u); }

// The keeper's link fields of a player, in their file order: they point into its panel sprite list.
#define PLAYER_LINKS (1 + MAX_WEAPONS + 1 + MAX_INVENTORY + 3 + 3 + 3)

// ---------------------------------------------------------------------------------------------------------------
// Field packers: one visitor per record names its fields in file order; the packer writes them little-endian, the
// unpacker reads them back, the offset map tells where each field sits in the file.

namespace {

// The writing visitor: it appends fields to b with no gaps and no regard for the memory layout. A
// record with panel links needs linkpos set before it is visited, because lnk calls it; with a
// null owner the links come out as -1.
struct Pack {
    std::vector<uint8_t> b;
    const PlayerRec *owner = nullptr;  // the list the panel links are counted in
    int32_t (*linkpos)(const PlayerRec *, const PanelSpriteRec *) = nullptr;

    template <class T> void n(const T &v)
    {
        if constexpr (std::is_array_v<T>) {
            for (const auto &e : v) n(e);
        } else {
            // Pointers are kept out of n at compile time: an address means nothing in a later run,
            // so a pointer field has to go through p, lnk or zero.
            static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
            using U = std::make_unsigned_t<std::conditional_t<std::is_enum_v<T>, int64_t, T>>;
            // The conversion to unsigned keeps the bit pattern, and the shifts then give the low
            // byte first on any machine: the int16_t value -2 becomes FE FF. An enum goes through
            // 64 bits but still takes sizeof(T) bytes in the file.
            const U u = (U)v;
            for (size_t k = 0; k < sizeof(T); k++) b.push_back((uint8_t)(u >> (8 * k)));
        }
    }
    // A pointer inside a record: 1 when set, 0 when null (what it points to travels as a reference or a block).
    template <class T> void p(T *const &v) { n((uint32_t)(v != nullptr)); }
    void lnk(PanelSpriteRec *const &l) { n(linkpos(owner, l)); }
    // A pointer rebuilt on load from other fields: 0 in the file.
    template <class T> void zero(T *const &) { n((uint32_t)0); }
    void pad(size_t k) { b.insert(b.end(), k, 0); }
};

// The reading visitor, the mirror of Pack. It does not know where its buffer ends, so the caller
// must hand it a whole record; Reader does so by reading the full file size before visiting.
struct Unpack {
    const uint8_t *b;
    size_t at = 0;
    std::vector<int32_t> *links = nullptr;
    std::vector<uint32_t> *present = nullptr;  // the pointer placeholders read, in order

    template <class T> void n(T &v)
    {
        if constexpr (std::is_array_v<T>) {
            for (auto &e : v) n(e);
        } else {
            // Puts the bytes together as an unsigned number and converts at the end, which
            // restores the sign: FE FF becomes 0xFFFE and, as int16_t, -2 again.
            uint64_t u = 0;
            for (size_t k = 0; k < sizeof(T); k++) u |= (uint64_t)b[at + k] << (8 * k);
            at += sizeof(T);
            if constexpr (std::is_enum_v<T>) v = (T)u;
            else v = (T)(std::make_unsigned_t<T>)u;
        }
    }
    // The pointer itself comes out null. Its flag is kept in present when the caller asked for it,
    // since a block that follows the record can be announced by nothing else.
    template <class T> void p(T *&v)
    {
        uint32_t flag;
        n(flag);
        if (present) present->push_back(flag);
        v = nullptr;
    }
    // The link is left null and its list position is set aside: the panel sprites it refers to are
    // not allocated until commitgame, which turns the positions into pointers.
    void lnk(PanelSpriteRec *&l)
    {
        int32_t pos;
        n(pos);
        if (links) links->push_back(pos);
        l = nullptr;
    }
    template <class T> void zero(T *&v)
    {
        at += 4;
        v = nullptr;
    }
    void pad(size_t k) { at += k; }
};

// Where each 32-bit field of a record sits in memory and in the file (animation targets travel as file offsets).
struct OffsetMap {
    // The start of the record being visited; memory offsets are the distance of each field from
    // it, so the visitor must run over the very object whose address was passed in.
    const uint8_t *base;
    explicit OffsetMap(const uint8_t *b) : base(b) {}
    size_t at = 0;
    std::vector<std::pair<size_t, size_t>> map;     // memory offset, file offset
    std::vector<std::pair<size_t, size_t>> fields;  // memory offset, size of every number field

    template <class T> void n(const T &v)
    {
        if constexpr (std::is_array_v<T>) {
            for (const auto &e : v) n(e);
        } else {
            const size_t mem = (size_t)(reinterpret_cast<const uint8_t *>(&v) - base);
            fields.push_back({mem, sizeof(T)});
            // Only fields of four bytes enter the map, as it serves animation targets, which are
            // int32_t. fields above takes numbers of any size, for isfield.
            if (sizeof(T) == 4) map.push_back({mem, at});
            at += sizeof(T);
        }
    }
    template <class T> void p(T *const &) { at += 4; }
    void lnk(PanelSpriteRec *const &) { at += 4; }
    template <class T> void zero(T *const &) { at += 4; }
    void pad(size_t k) { at += k; }
};

}  // namespace

// Lets Writer::records and Reader::records handle plain arrays of numbers, such as the sprite
// lists or picanm, with the same code as records.
template <class IO, class T>
requires std::is_integral_v<T>
static void visit(IO &io, T &v) { io.n(v); }

template <class IO> static void visit(IO &io, sectorrec &s)
{
    // Sectors, walls and sprites use their sizeof as file size. A field left out of one of these
    // lists would not be saved and would come back as zero, because the load starts from zeroed
    // records.
    io.n(s.wallptr), io.n(s.wallnum), io.n(s.ceilingz), io.n(s.floorz), io.n(s.ceilingstat), io.n(s.floorstat);
    io.n(s.ceilingpicnum), io.n(s.ceilingheinum), io.n(s.ceilingshade), io.n(s.ceilingpal), io.n(s.ceilingxpanning);
    io.n(s.ceilingypanning), io.n(s.floorpicnum), io.n(s.floorheinum), io.n(s.floorshade), io.n(s.floorpal);
    io.n(s.floorxpanning), io.n(s.floorypanning), io.n(s.visibility), io.n(s.filler), io.n(s.lotag), io.n(s.hitag);
    io.n(s.extra);
}

template <class IO> static void visit(IO &io, wallrec &w)
{
    io.n(w.x), io.n(w.y), io.n(w.point2), io.n(w.nextwall), io.n(w.nextsector), io.n(w.cstat), io.n(w.picnum);
    io.n(w.overpicnum), io.n(w.shade), io.n(w.pal), io.n(w.xrepeat), io.n(w.yrepeat), io.n(w.xpanning);
    io.n(w.ypanning), io.n(w.lotag), io.n(w.hitag), io.n(w.extra);
}

template <class IO> static void visit(IO &io, spriterec &s)
{
    io.n(s.x), io.n(s.y), io.n(s.z), io.n(s.cstat), io.n(s.picnum), io.n(s.shade), io.n(s.pal), io.n(s.clipdist);
    io.n(s.filler), io.n(s.xrepeat), io.n(s.yrepeat), io.n(s.xoffset), io.n(s.yoffset), io.n(s.sectnum);
    io.n(s.statnum), io.n(s.ang), io.n(s.owner), io.n(s.xvel), io.n(s.yvel), io.n(s.zvel), io.n(s.lotag);
    io.n(s.hitag), io.n(s.extra);
}

template <class IO> static void visit(IO &io, SectUserRec &s)
{
    io.n(s.Flags), io.n(s.Depth), io.n(s.Special), io.n(s.CurrentAng), io.n(s.WhirlpoolDepth);
    io.n(s.CurrentSpeed), io.n(s.Damage), io.n(s.Number);
}

// The two pointers are just flags here. The arrays follow the record as blocks of their own, with
// w[6] entries each.
template <class IO> static void visit(IO &io, MoverDataRec &m) { io.n(m.w), io.p(m.xs), io.p(m.ys); }

template <class IO> static void visit(IO &io, UserRec &u)
{
    // readgame recognises MoverData and WallShade by their place among the p calls, numbers 0 and
    // 1. A new pointer field must not go before or between them, or the load would take its flag
    // for one of the two blocks.
    io.p(u.MoverData), io.n(u.WallCount), io.p(u.WallShade), io.p(u.Wall), io.p(u.State), io.p(u.Rot);
    io.p(u.StateStart), io.p(u.StateEnd), io.p(u.StateFallOverride), io.p(u.ActorActionFunc), io.p(u.ActorActionSet);
    io.p(u.Personality), io.p(u.Attrib), io.p(u.SectObj), io.n(u.OldX), io.n(u.OldY), io.n(u.OldZ), io.n(u.Flags);
    io.n(u.Flags2), io.n(u.Tics), io.n(u.RotNum), io.n(u.ID), io.n(u.Health), io.n(u.MaxHealth), io.n(u.LastDamage);
    io.n(u.PainThreshold), io.n(u.jump_speed), io.n(u.jump_grav), io.n(u.CeilingDist), io.n(u.FloorDist);
    io.n(u.StepHeight), io.n(u.HiZ), io.n(u.LoZ), io.n(u.ZClip), io.p(u.HiSector), io.p(u.LoSector);
    io.p(u.HiSprite), io.p(u.LoSprite), io.n(u.ActiveRange), io.n(u.SpriteNum), io.n(u.Attach), io.p(u.SpriteP);
    io.p(u.PlayerP), io.n(u.xchange), io.n(u.ychange), io.n(u.zchange), io.n(u.ZTarget), io.n(u.VelTarget);
    io.n(u.VelRate), io.n(u.Speed), io.n(u.Counter), io.n(u.Counter2), io.n(u.Counter3), io.n(u.SectorDamageTics);
    io.n(u.DamageTics), io.n(u.Goal), io.n(u.Radius), io.n(u.OverlapZ), io.n(u.Flame), io.p(u.Target);
    io.n(u.ScaleSpeed), io.n(u.ScaleValue), io.n(u.ScaleTarget), io.n(u.DistCheck), io.n(u.Dist), io.n(u.TargetDist);
    io.n(u.WaitTics), io.n(u.Track), io.n(u.Point), io.n(u.TrackDir), io.n(u.TrackVel), io.n(u.WaitRange);
    io.n(u.ClimbZ), io.n(u.ClimbShift), io.n(u.SlideAng), io.n(u.SlideVel), io.n(u.SlideDec), io.n(u.BlurDist);
    io.n(u.BlurNum), io.n(u.ActiveCheckTics), io.n(u.InactiveTime), io.n(u.SaveX), io.n(u.SaveY), io.n(u.SaveZ);
    io.n(u.SaveAng), io.n(u.spal), io.n(u.ret), io.n(u.KindTimer), io.n(u.LastWeaponNum), io.n(u.WeaponNum);
    io.n(u.BounceCount), io.n(u.KindValue), io.n(u.KindFlag), io.n(u.PauseTics), io.n(u.DidAlert);
}

// The actor record's references, in record order (the seventh is the action function).
template <class R> static void userrefs(R &r, UserRec &u)
{
    // The same list runs with Writer and with Refs, which keeps the references in step on both
    // sides. The call chosen for a field matters when reading: data accepts an element of any
    // registered array of the type, while states, groups and table insist on a table the game does
    // not write to.
    r.data(u.Wall), r.states(u.State), r.groups(u.Rot), r.states(u.StateStart), r.states(u.StateEnd);
    r.groups(u.StateFallOverride), r.code(u.ActorActionFunc), r.table(u.ActorActionSet), r.table(u.Personality);
    r.table(u.Attrib), r.data(u.SectObj), r.data(u.HiSector), r.data(u.LoSector), r.data(u.HiSprite);
    r.data(u.LoSprite), r.data(u.SpriteP), r.data(u.PlayerP), r.data(u.Target);
}

template <class IO> static void visit(IO &io, InputPacketRec &i)
{
    io.n(i.vel), io.n(i.svel), io.n(i.angvel), io.n(i.aimvel), io.n(i.pad), io.n(i.bits);
}

template <class IO> static void visit(IO &io, PlayerRec &p)
{
    io.n(p.PosX), io.n(p.PosY), io.n(p.PosZ), io.n(p.OldPosX), io.n(p.OldPosY), io.n(p.OldPosZ), io.n(p.OldAng);
    io.n(p.OldHoriz), io.n(p.HeadLastSector), io.n(p.HeadLastX), io.n(p.HeadLastY), io.p(p.RemoteSprite);
    io.n(p.RemoteSector), io.n(p.RemoteLastSector), io.n(p.RemoteVelX), io.n(p.RemoteVelY), io.n(p.RemoteOldVelX);
    io.n(p.RemoteOldVelY), io.n(p.RemoteSlideX), io.n(p.RemoteSlideY), io.n(p.RemoteX), io.n(p.RemoteY);
    io.n(p.RemoteZ), io.p(p.RemoteSectObj), io.p(p.SectObj), io.n(p.JumpSpeed), io.n(p.ZVel), io.n(p.ClimbIndex);
    io.n(p.HiZ), io.n(p.LoZ), io.n(p.CeilingDist), io.n(p.FloorDist), io.p(p.HiSector), io.p(p.LoSector);
    io.p(p.HiSprite), io.p(p.LoSprite), io.p(p.CameraSprite), io.n(p.ViewDist), io.n(p.CircleCameraDist);
    io.n(p.ViewX), io.n(p.ViewY), io.n(p.ViewZOffset), io.n(p.ViewDir), io.n(p.VelX), io.n(p.VelY), io.n(p.OldVelX);
    io.n(p.OldVelY), io.n(p.Friction), io.n(p.SlideX), io.n(p.SlideY), io.n(p.DriveAngVel), io.n(p.DriveOldAngVel);
    io.n(p.ViewDirOffset), io.n(p.CircleCameraAng), io.n(p.CameraCheckTime), io.n(p.Ang), io.n(p.Sector);
    io.n(p.LastSector), io.n(p.TurnTarget), io.n(p.HorizBase), io.n(p.Horiz), io.n(p.HorizOff), io.n(p.Tilt);
    io.n(p.TiltSpeed), io.n(p.RecoilAmt), io.n(p.RecoilSpeed), io.n(p.RecoilIndex), io.n(p.RecoilHorizOff);
    io.n(p.PrevX), io.n(p.PrevY), io.n(p.PrevZ), io.n(p.RideOffsetX), io.n(p.RideOffsetY), io.n(p.RideAng);
    io.n(p.RideAngOffset), io.n(p.PlayerSprite), io.n(p.UnderSprite), io.p(p.SpriteP), io.p(p.UnderSpriteP);
    io.n(p.PlayerNum), io.n(p.LadderSector), io.n(p.LadderAng), io.n(p.LadderX), io.n(p.LadderY), io.n(p.JumpCount);
    io.n(p.WadeDepth), io.n(p.BobAmt), io.n(p.BobIndex), io.n(p.ViewBobIndex), io.n(p.ViewBobZ);
    visit(io, p.Input);
    // The whole input queue is saved with the player, so moves that are queued but not yet played
    // are not lost.
    for (InputPacketRec &i : p.InputFifo) visit(io, i);
    io.n(p.MoveFifoEnd), io.n(p.MoveFifoAux), io.n(p.NetMinLag), io.n(p.SyncValHead), io.n(p.SyncVal);
    io.n(p.ReadyFlag), io.p(p.DoPlayerAction), io.n(p.Flags), io.n(p.Flags2), io.n(p.KeyLatch);
    // The list head's two links are written as flags and come back null. commitgame keeps the head
    // of the live list and hangs the loaded panel sprites on it.
    io.p(p.SectObjControl), io.p(p.SectObjRiding), io.p(p.PanelSpriteList.Next), io.p(p.PanelSpriteList.Prev);
    io.n(p.HasKey), io.n(p.SwordTilt), io.n(p.WpnGotOnce), io.n(p.WpnFlags), io.n(p.WpnAmmo), io.n(p.BotWeaponColumn);
    // The order of the lnk calls from here on is the order of the positions in playerlinks.
    // commitgame lists the same fields again in its links array; a link added or moved here must
    // be changed there too, or weapons and bar sprites would swap places.
    io.lnk(p.CurWpn);
    for (PanelSpriteRec *&l : p.Wpn) io.lnk(l);
    io.lnk(p.Chops);
    io.n(p.WpnRocketType), io.n(p.WpnRocketHeat), io.n(p.WpnRocketNuke), io.n(p.WpnFlameType), io.n(p.WpnFirstType);
    io.n(p.WeaponType), io.n(p.FirePause), io.n(p.InventoryNum), io.n(p.InventoryBarTics);
    for (PanelSpriteRec *&l : p.InventorySprite) io.lnk(l);
    io.lnk(p.InventorySelectionBox), io.lnk(p.MiniBarHealthBox), io.lnk(p.MiniBarAmmo);
    for (PanelSpriteRec *&l : p.MiniBarHealthDigit) io.lnk(l);
    for (PanelSpriteRec *&l : p.MiniBarAmmoDigit) io.lnk(l);
    io.n(p.InventoryTics), io.n(p.InventoryPercent), io.n(p.InventoryAmount), io.n(p.InventoryActive);
    io.n(p.DiveTics), io.n(p.DiveDamageTics), io.n(p.DeathType), io.n(p.Kills), io.n(p.Killer), io.n(p.KilledPlayer);
    io.n(p.SecretsFound), io.n(p.Armor), io.n(p.MaxHealth), io.n(p.PlayerName), io.n(p.UziShellLeftAlt);
    io.n(p.UziShellRightAlt), io.n(p.TeamColor), io.n(p.FadeTics), io.n(p.FadeAmt), io.n(p.NightVision);
    io.n(p.StartColor), io.n(p.TempPal), io.n(p.IsAI), io.n(p.NumFootPrints), io.n(p.PlayerTalking);
    io.n(p.TalkVocnum), io.n(p.TalkVocHandle), io.n(p.WpnUziType), io.n(p.WpnShotgunType), io.n(p.WpnShotgunAuto);
    io.n(p.WpnShotgunRestMode), io.n(p.WpnBloodied), io.n(p.WpnSoundHandle), io.n(p.WpnMicroState);
    io.n(p.WpnNukeInit), io.n(p.WpnNukeArming), io.n(p.FistTilt), io.n(p.PunchCount), io.n(p.WpnBunnyRockets);
    io.n(p.LastWeaponSprite), io.n(p.Reverb), io.n(p.PlayerVersion);
}

// The player record's references in record order: data, the action function, data.
template <class R> static void playerrefs(R &r, PlayerRec &p)
{
    r.data(p.RemoteSprite), r.data(p.RemoteSectObj), r.data(p.SectObj), r.data(p.HiSector), r.data(p.LoSector);
    r.data(p.HiSprite), r.data(p.LoSprite), r.data(p.CameraSprite), r.data(p.SpriteP), r.data(p.UnderSpriteP);
    r.code(p.DoPlayerAction), r.data(p.SectObjControl), r.data(p.SectObjRiding);
}

template <class IO> static void visit(IO &io, PanelSpriteRec &s)
{
    // Partner is the one lnk in this record, so readgame takes the first collected position as the
    // partner. NextSprite and PrevSprite need no value in the file because the sprites are stored
    // in list order.
    io.p(s.NextSprite), io.p(s.PrevSprite), io.lnk(s.Partner), io.p(s.CurState), io.p(s.LowerState);
    io.p(s.RaiseState), io.p(s.FireState), io.p(s.IdleState), io.p(s.Owner), io.n(s.ScreenX), io.n(s.ScreenY);
    for (PANEL_OVERLAY &o : s.Overlay) {
        io.p(o.OverState), io.n(o.Flags), io.n(o.OverTime), io.n(o.Pic), io.n(o.OffsetX), io.n(o.OffsetY);
    }
    io.p(s.TickFunc), io.n(s.Tag), io.n(s.StatePic), io.n(s.FixedPic), io.n(s.ClipLeft), io.n(s.ClipTop);
    io.n(s.ClipRight), io.n(s.ClipBottom), io.n(s.MoveSpeed), io.n(s.DrawsLeft), io.n(s.RestX), io.n(s.RestY);
    io.n(s.Flags), io.n(s.Priority), io.n(s.Scale), io.n(s.VertSpeed), io.n(s.VertAccel), io.n(s.HorizSpeed);
    io.n(s.StateTime), io.n(s.MoveAngle), io.n(s.SpinAngle), io.n(s.BobPhase), io.n(s.BobWidth), io.n(s.ArcStep);
    io.n(s.BobHeightShift), io.n(s.Shade), io.n(s.Palette), io.n(s.LifeLeft), io.n(s.WeaponNumber);
}

// A panel sprite's references: its owner first, then the four states after the current one... in the file's order:
// the sixth pointer (owner), the first to the fifth (current, lower, raise, fire, idle state), the animator, the
// eight overlay states.
template <class R> static void panelrefs(R &r, PanelSpriteRec &s)
{
    r.data(s.Owner), r.panelstates(s.CurState), r.panelstates(s.LowerState), r.panelstates(s.RaiseState);
    r.panelstates(s.FireState), r.panelstates(s.IdleState), r.code(s.TickFunc);
    for (PANEL_OVERLAY &o : s.Overlay) r.panelstates(o.OverState);
}

template <class IO> static void visit(IO &io, SECTOR_OBJECT &so)
{
    for (sectorrec *&sp : so.sectp) io.zero(sp);
    // The three animators are zero in the record and follow as function references once the whole
    // array of sector objects is written. The sector pointers above are not stored at all:
    // commitgame derives them from the sector numbers.
    io.zero(so.PreMoveAnimator), io.zero(so.PostMoveAnimator), io.zero(so.Animator), io.n(so.controller),
        io.n(so.sp_child);
    io.n(so.xmid), io.n(so.ymid), io.n(so.zmid), io.n(so.vel), io.n(so.vel_tgt), io.n(so.zorig_floor);
    io.n(so.zorig_ceiling), io.n(so.z_tgt), io.n(so.zdelta), io.n(so.z_rate), io.n(so.bob_diff), io.n(so.target_dist);
    io.n(so.morph_z), io.n(so.bob_amt), io.n(so.drive_angspeed), io.n(so.drive_angslide), io.n(so.drive_speed);
    io.n(so.drive_slide), io.n(so.crush_z), io.n(so.flags), io.n(so.sector), io.n(so.sp_num), io.n(so.xorig);
    io.n(so.yorig), io.n(so.mid_sector), io.n(so.max_damage), io.n(so.ram_damage), io.n(so.wait_tics);
    io.n(so.num_sectors), io.n(so.num_walls), io.n(so.track), io.n(so.point), io.n(so.vel_rate), io.n(so.dir);
    io.n(so.ang), io.n(so.ang_moving), io.n(so.clipdist), io.n(so.clipbox_dist), io.n(so.clipbox_xoff);
    io.n(so.clipbox_yoff), io.n(so.clipbox_ang), io.n(so.clipbox_vdist), io.n(so.clipbox_num), io.n(so.ang_tgt);
    io.n(so.ang_orig), io.n(so.spin_ang_base), io.n(so.spin_speed), io.n(so.spin_ang), io.n(so.turn_speed);
    io.n(so.bob_sine_ndx), io.n(so.bob_speed), io.n(so.op_main_sector), io.n(so.save_vel), io.n(so.save_spin_speed);
    io.n(so.match_event), io.n(so.match_event_sprite), io.n(so.scale_type), io.n(so.scale_active_type);
    io.n(so.scale_dist), io.n(so.scale_speed), io.n(so.scale_dist_min), io.n(so.scale_dist_max);
    io.n(so.scale_rand_freq), io.n(so.scale_point_dist), io.n(so.scale_point_speed), io.n(so.scale_point_base_speed);
    io.n(so.scale_point_dist_min), io.n(so.scale_point_dist_max), io.n(so.scale_point_rand_freq);
    io.n(so.scale_x_mult), io.n(so.scale_y_mult), io.n(so.morph_wall_point), io.n(so.morph_ang), io.n(so.morph_speed);
    io.n(so.morph_dist_max), io.n(so.morph_rand_freq), io.n(so.morph_z_speed), io.n(so.morph_xoff);
    io.n(so.morph_yoff), io.n(so.limit_ang_center), io.n(so.limit_ang_delta);
}

template <class IO> static void visit(IO &io, TrackRec &t)
{
    io.p(t.TrackPoint), io.n(t.ttflags), io.n(t.flags), io.n(t.NumPoints);
}

template <class IO> static void visit(IO &io, TrackPointRec &t)
{
    io.n(t.x), io.n(t.y), io.n(t.z), io.n(t.ang), io.n(t.tag_low), io.n(t.tag_high), io.n(t.filler);
}

template <class IO> static void visit(IO &io, AnimRec &a)
{
    // ptr has to stay the first field: writegame overwrites the first four bytes of the packed
    // record with the kind of target, and readgame reads them from there. The two bytes of padding
    // bring the callback back to a multiple of four.
    io.p(a.ptr), io.n(a.goal), io.n(a.vel), io.n(a.vel_adj), io.pad(2), io.p(a.callback), io.p(a.callbackdata);
}

template <class IO> static void visit(IO &io, SINE_WAVE_FLOOR &s)
{
    io.n(s.floor_origz), io.n(s.ceiling_origz), io.n(s.range), io.n(s.sector), io.n(s.sintable_ndx);
    io.n(s.speed_shift), io.n(s.flags);
}
template <class IO> static void visit(IO &io, SINE_WALL &s)
{
    io.n(s.orig_xy), io.n(s.range), io.n(s.wall), io.n(s.sintable_ndx), io.n(s.speed_shift), io.n(s.type);
}
template <class IO> static void visit(IO &io, SPRING_BOARD &s) { io.n(s.Sector), io.n(s.TimeOut); }
template <class IO> static void visit(IO &io, MirrorRec &m)
{
    io.n(m.mirrorwall), io.n(m.mirrorsector), io.n(m.camera), io.n(m.camsprite), io.n(m.campic), io.n(m.spare0);
    io.n(m.spare1), io.n(m.iscamera), io.n(m.spare2), io.n(m.drawtotile), io.n(m.spare3), io.n(m.spare4);
}
template <class IO> static void visit(IO &io, ORG_TILE &o)
{
    io.p(o.Next), io.p(o.Prev), io.n(o.index), io.n(o.orgpicnum);
}
template <class IO> static void visit(IO &io, NetRulesRec &g)
{
    io.n(g.KillGoal), io.n(g.TimeLimit), io.n(g.TimeLeft), io.n(g.GameType), io.n(g.TeamPlay), io.n(g.HurtTeammate);
    io.n(g.SpawnMarkers), io.n(g.AutoAim), io.n(g.NoRespawn), io.n(g.Nuke);
}
template <class IO> static void visit(IO &io, GameSettingsRec &g)
{
    io.n(g.MouseSpeed), io.n(g.MusicVolume), io.n(g.SoundVolume), io.n(g.BorderNum), io.n(g.Brightness);
    io.n(g.BorderTile), io.n(g.MouseAiming), io.n(g.Spare), io.n(g.MouseInvert), io.n(g.Bobbing), io.n(g.Tilting);
    io.n(g.Shadows), io.n(g.AutoRun), io.n(g.Crosshair), io.n(g.AutoAim), io.n(g.Messages), io.n(g.FxOn);
    io.n(g.MusicOn), io.n(g.Talking), io.n(g.Ambient), io.n(g.FlipStereo), io.n(g.NetGameType), io.n(g.NetLevel);
    io.n(g.NetMonsters), io.n(g.NetHurtTeammate), io.n(g.NetSpawnMarkers), io.n(g.NetTeamPlay), io.n(g.NetKillLimit);
    io.n(g.NetTimeLimit), io.n(g.NetColor), io.n(g.ParentalLock), io.n(g.Password), io.n(g.NetNuke), io.n(g.Voxels);
    io.n(g.Stats), io.n(g.MouseAimingOn), io.n(g.PlayCD);
}
template <class IO> static void visit(IO &io, BorderInfoRec &b)
{
    io.n(b.WidthReserve), io.n(b.BarHeight), io.n(b.ViewShrink);
}

// The file size a record's fields take (before the padding to its file size).
template <class T> size_t SaveFieldBytes()
{
    // The values in rec do not matter, since OffsetMap looks at addresses and sizes alone. Being
    // static, it keeps the large records off the stack.
    static T rec{};
    OffsetMap m(reinterpret_cast<const uint8_t *>(&rec));
    visit(m, rec);
    return m.at;
}
// The template's body is in this file, so other files can link to it for the records instantiated
// here and no others. Another record needs its own line.
template size_t SaveFieldBytes<PlayerRec>();
template size_t SaveFieldBytes<UserRec>();
template size_t SaveFieldBytes<SECTOR_OBJECT>();
template size_t SaveFieldBytes<PanelSpriteRec>();
template size_t SaveFieldBytes<TrackRec>();
template size_t SaveFieldBytes<AnimRec>();
template size_t SaveFieldBytes<MoverDataRec>();
template size_t SaveFieldBytes<SectUserRec>();

// Memory offset of a 32-bit field of an actor or sector record to its file offset and back; -1 when no such field.
template <class T> static int32_t fileoffset(size_t memoff, bool tofile)
{
    static std::vector<std::pair<size_t, size_t>> map;
    // The table is built on the first call and kept, once for each record type. The lookup wants
    // the exact start of a field: an offset into the middle of one finds nothing and gives -1.
    if (map.empty()) {
        static T rec{};
        OffsetMap m(reinterpret_cast<const uint8_t *>(&rec));
        visit(m, rec);
        map = m.map;
    }
    for (const auto &e : map)
        if ((tofile ? e.first : e.second) == memoff) return (int32_t)(tofile ? e.second : e.first);
    return -1;
}

// Whether a record of type T has a number field of the given size at the given memory offset.
template <class T> static bool isfield(size_t memoff, size_t size)
{
    static std::vector<std::pair<size_t, size_t>> fields;
    if (fields.empty()) {
        static T rec{};
        OffsetMap m(reinterpret_cast<const uint8_t *>(&rec));
        visit(m, rec);
        fields = m.fields;
    }
    // Size and start must both agree, so a reference to a 4-byte number cannot name a 2-byte field
    // or straddle two of them.
    for (const auto &e : fields)
        if (e.first == memoff && e.second == size) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

namespace {

// Collects the outcome of a whole save. failed stays set after the first write error, so writegame
// needs no test after each item; missing adds up the references the registry has no name for, and
// SaveGame refuses the file if there was one.
struct Writer {
    FILE *f;
    bool failed = false;
    int missing = 0;

    void raw(const void *b, size_t size, size_t count)
    {
        // An empty item leaves no trace in the file. Reader::raw skips a zero count in the same
        // way, so the two sides stay in step.
        if (count == 0) return;
        if (dfwrite(b, (int32_t)size, (int32_t)count, f) < 0) failed = true;
    }
    // A value, or an array as that many elements.
    template <class T> void num(const T &v)
    {
        Pack p;
        p.n(v);
        using E = std::remove_all_extents_t<T>;
        // An array goes out as elements, not as one lump: headspritesect becomes MAXSECTORS + 1
        // items of 2 bytes, which is how readgame asks for it. The type written decides the size,
        // so a cast in writegame must match the type of the Scratch field.
        raw(p.b.data(), sizeof(E), sizeof(T) / sizeof(E));
    }
    // Records of one kind, each padded to its file size, as one stream.
    template <class T> void records(T *recs, size_t count, size_t filesize, const PlayerRec *owner = nullptr)
    {
        if (count == 0) return;
        Pack p;
        p.owner = owner;
        p.linkpos = linkposition;
        for (size_t i = 0; i < count; i++) {
            const size_t start = p.b.size();
            visit(p, recs[i]);
            // Fills the record up to its file size, so that record i starts at i * filesize and
            // the reader can find it without knowing how many bytes the fields took.
            p.pad(filesize - (p.b.size() - start));
        }
        raw(p.b.data(), filesize, count);
    }
    // For writing, the kinds of reference are all alike: the pointer is looked up in the registry
    // and its name is stored. The names differ because the same reference lists are also run by
    // Refs, where the kind decides what is accepted.
    template <class T> void data(T *const &ptr) { missing += SaveSymDataInfo(f, ptr); }
    template <class T> void states(T *const &ptr) { data(ptr); }
    template <class T> void groups(T *const &ptr) { data(ptr); }
    template <class T> void panelstates(T *const &ptr) { data(ptr); }
    template <class T> void table(T *const &ptr) { data(ptr); }
    template <class T> void code(const T &fn) { missing += SaveSymCodeInfo(f, reinterpret_cast<const void *>(fn)); }

    // A link into the player's panel list: its position, 9999 the head, -1 anything else.
    static int32_t linkposition(const PlayerRec *pp, const PanelSpriteRec *l)
    {
        if (!pp || !l) return -1;
        // A link may point at the list head itself, which is part of the player and not a panel
        // sprite. It gets the number 9999, beyond the 4096 positions a list can have.
        if (reinterpret_cast<const void *>(l) == &pp->PanelSpriteList) return 9999;
        int32_t pos = 0;
        for (const PANEL_SPRITE_LIST *n = pp->PanelSpriteList.Next;
             n != &pp->PanelSpriteList && pos < MAX_PANEL_SPRITES; n = n->Next, pos++)
            if (reinterpret_cast<const void *>(n) == l) return pos;
        return -1;
    }
};

}  // namespace

static std::string slotname(int16_t save_num)
{
    char name[32];
    std::snprintf(name, sizeof(name), "game%d.sav", (int)save_num);
    return name;
}

// The list is a ring closed through the head inside the player, so it is empty when the head's
// Next points back at the head. The casts rely on PANEL_SPRITE_LIST having the same two links as
// the start of a PanelSpriteRec.
static PanelSpriteRec *firstpanel(PlayerRec *pp)
{
    return pp->PanelSpriteList.Next == &pp->PanelSpriteList
               ? nullptr
               : reinterpret_cast<PanelSpriteRec *>(pp->PanelSpriteList.Next);
}
static PanelSpriteRec *nextpanel(PlayerRec *pp, PanelSpriteRec *psp)
{
    // The last sprite points at the head, which must not be handed out as a sprite; null ends the
    // caller's loop instead.
    return reinterpret_cast<PANEL_SPRITE_LIST *>(psp->NextSprite) == &pp->PanelSpriteList ? nullptr : psp->NextSprite;
}

// Writes every item of the running game; false when a write failed. Missing references are counted in w.
static void writegame(Writer &w, int16_t save_num)
{
    // readgame accepts a player count from 1 to MAX_SW_PLAYERS, so the number written is brought
    // into that range first.
    const int32_t np = numplayers < 1 ? 1 : numplayers > MAX_SW_PLAYERS ? MAX_SW_PLAYERS : numplayers;

    // This must remain the first item: versionmatches reads it before anything else is looked at.
    w.num(GameVersion);
    char descr[80] = {};
    // SaveGameDescr has an entry for slots 0 to MAX_SAVE_SLOTS - 1. Another number still saves,
    // with an empty description.
    if (save_num >= 0 && save_num < MAX_SAVE_SLOTS) std::memcpy(descr, SaveGameDescr[save_num], sizeof(descr));
    w.raw(descr, 1, 80);
    w.num(Level), w.num(Skill);
    // The fingerprint comes after the description, level and skill, so that the menu can still
    // list a save of another build. What follows it is read when the fingerprint matches.
    w.num(savefingerprint());

    // The thumbnail is drawn only where there is a screen to draw with; elsewhere the tile goes out as it is.
    std::vector<uint8_t> thumb(SAVE_TILE_BYTES, 0);
    if (qsetmode == 200) ScreenSaveSetup(&Player[myconnectindex]);
    // The tile is copied when it is loaded and large enough; otherwise the picture stays all zero,
    // but it takes the same room in the file.
    if (waloff[SAVE_TILE] && tilesizx[SAVE_TILE] * tilesizy[SAVE_TILE] >= SAVE_TILE_BYTES)
        std::memcpy(thumb.data(), reinterpret_cast<const void *>(waloff[SAVE_TILE]), SAVE_TILE_BYTES);
    w.raw(thumb.data(), SAVE_TILE_BYTES, 1);

    w.num(np), w.num(myconnectindex), w.num(connecthead);
    w.num(connectpoint2);

    for (int32_t i = 0; i < np; i++) {
        // The idle-hands clock goes in the record's spare bytes after its fields: the hands come up after the same
        // idle time in the loaded game as in the saved one.
        Pack p;
        p.owner = &Player[i];
        p.linkpos = Writer::linkposition;
        visit(p, Player[i]);
        // The clock belongs to the local player; the others store 0. readgame takes it straight
        // after the last field of the record, so FILE_PLAYER must leave at least four bytes past
        // the fields.
        p.n(i == myconnectindex ? ChopTics : (int32_t)0);
        p.pad(FILE_PLAYER - p.b.size());
        w.raw(p.b.data(), FILE_PLAYER, 1);
        playerrefs(w, Player[i]);
    }
    for (int32_t i = 0; i < np; i++) {
        PlayerRec *pp = &Player[i];
        int16_t pos = 0;
        for (PanelSpriteRec *psp = firstpanel(pp); psp && pos < MAX_PANEL_SPRITES; psp = nextpanel(pp, psp), pos++) {
            // The position in front of each sprite lets the reader notice a list that is out of
            // step, and -1 closes the player's list. The order of the sprites is itself data:
            // links are stored as positions in it.
            w.num(pos);
            w.records(psp, 1, FILE_PANEL, pp);
            panelrefs(w, *psp);
        }
        w.num((int16_t)-1);
    }

    w.num(numsectors);
    w.records(sector, (size_t)numsectors, sizeof(sectorrec));
    for (int16_t s = 0; s < numsectors; s++) {
        if (SectUser[s]) {
            w.num(s);
            w.records(SectUser[s], 1, FILE_SECTUSER);
        } else {
            // Here -1 stands for one sector without a record and does not end the list. There is
            // one number per sector, and readgame counts them the same way.
            w.num((int16_t)-1);
        }
    }
    w.num(numwalls);
    w.records(wall, (size_t)numwalls, sizeof(wallrec));
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        // Free sprites are left out. commitgame first marks the whole array as free, and the
        // stored lists include the two chains of free sprites, so nothing about them is lost.
        if (sprite[i].statnum == MAXSTATUS) continue;
        w.num(i);
        w.records(&sprite[i], 1, sizeof(spriterec));
    }
    w.num((int32_t)-1);
    w.num(headspritesect), w.num(prevspritesect), w.num(nextspritesect);
    w.num(headspritestat), w.num(prevspritestat), w.num(nextspritestat);

    for (int16_t i = 0; i < MAXSPRITES; i++) {
        UserRec *u = User[i];
        if (!u) continue;
        w.num(i);
        w.records(u, 1, FILE_USER);
        // The blocks of an actor record follow it in a fixed order: the wall shades, the mover
        // block with its arrays, then the references. The flags inside the record tell the reader
        // whether to expect the first two.
        if (u->WallShade && u->WallCount > 0) w.raw(u->WallShade, 1, (size_t)u->WallCount);
        if (MoverDataRec *md = u->MoverData) {
            w.records(md, 1, FILE_MOVER);
            // w[6] is the number of entries in both arrays. A count of zero or less writes
            // neither, and the reader then reads none.
            const size_t n = md->w[6] > 0 ? (size_t)md->w[6] : 0;
            if (md->xs && n) {
                Pack p;
                for (size_t k = 0; k < n; k++) p.n(md->xs[k]);
                w.raw(p.b.data(), 4, n);
            }
            if (md->ys && n) {
                Pack p;
                for (size_t k = 0; k < n; k++) p.n(md->ys[k]);
                w.raw(p.b.data(), 4, n);
            }
        }
        userrefs(w, *u);
    }
    w.num((int16_t)-1);

    w.records(SectorObject, MAX_SECTOR_OBJECTS, FILE_SECTOROBJECT);
    for (SECTOR_OBJECT &so : SectorObject) {
        // A free record's bytes mean nothing (a level load fills them with 0xFF): its functions go out as nulls.
        const bool used = so.xmid != 0x7FFFFFFF;
        w.code(used ? so.PreMoveAnimator : nullptr), w.code(used ? so.PostMoveAnimator : nullptr);
        w.code(used ? so.Animator : nullptr);
        // The record has no data pointers after its animators; their two references stay in the file as nulls.
        w.data((const void *)nullptr), w.data((const void *)nullptr);
    }

    w.records(&SineWaveFloor[0][0], MAX_SINE_WAVE * MAX_SINE_WAVE_SECTORS, FILE_SINEWAVE);
    w.records(&SineWall[0][0], MAX_SINE_WALL * MAX_SINE_WALL_POINTS, FILE_SINEWALL);
    w.records(SpringBoard, MAX_SPRING_BOARD, FILE_SPRINGBOARD);
    w.num(x_min_bound), w.num(y_min_bound), w.num(x_max_bound), w.num(y_max_bound);

    w.records(Track, MAX_TRACKS, FILE_TRACK);
    for (TrackRec &t : Track) {
        if (t.TrackPoint && t.NumPoints > 0) {
            w.records(t.TrackPoint, (size_t)t.NumPoints, sizeof(TrackPointRec));
        } else {
            // A track without points still stores one zeroed point, and the reader expects one
            // when the count is 0. The track's pointer flag tells it whether to keep an empty
            // array.
            TrackPointRec none{};
            w.records(&none, 1, sizeof(TrackPointRec));
        }
    }

    // The input being built between tics: only the local record exists in this game, the three speeds are zero.
    w.num((int32_t)0), w.num((int32_t)0), w.num((int32_t)0);
    w.records(&loc, 1, sizeof(InputPacketRec));
    w.raw(LevelName, 1, sizeof(LevelName));
    w.num(screenpeek), w.num(totalsynctics), w.num(AnimCnt);

    for (int16_t i = 0; i < AnimCnt; i++) {
        AnimRec &a = Anim[i];
        // Animations into actor and sector records need their own form because those records are
        // allocated one by one and lie in no fixed array. A target inside User[37] is stored as
        // kind -2, owner 37 and the file offset of the field; one inside SectUser[5] as kind -3
        // with owner 5.
        int32_t kind = 0, owner = 0, offset = 0;
        const uintptr_t t = reinterpret_cast<uintptr_t>(a.ptr);
        for (int32_t s = 0; s < MAXSPRITES && !kind; s++) {
            const uintptr_t b = reinterpret_cast<uintptr_t>(User[s]);
            if (User[s] && t >= b && t < b + sizeof(UserRec))
                kind = -2, owner = s, offset = fileoffset<UserRec>(t - b, true);
        }
        for (int32_t s = 0; s < numsectors && !kind; s++) {
            const uintptr_t b = reinterpret_cast<uintptr_t>(SectUser[s]);
            if (SectUser[s] && t >= b && t < b + sizeof(SectUserRec))
                kind = -3, owner = s, offset = fileoffset<SectUserRec>(t - b, true);
        }
        Pack p;
        visit(p, a);
        if (kind) {
            // The kind replaces the pointer flag at the start of the record, low byte first: -2
            // becomes FE FF FF FF. It cannot be mistaken for a flag, which is 0 or 1.
            for (int k = 0; k < 4; k++) p.b[k] = (uint8_t)((uint32_t)kind >> (8 * k));
            w.raw(p.b.data(), FILE_ANIM, 1);
            w.num(owner), w.num(offset);
        } else {
            w.raw(p.b.data(), FILE_ANIM, 1);
            // Other targets, such as a sector's floor height, lie in registered arrays and are
            // stored by name, like any data reference.
            w.data(a.ptr);
        }
        w.code(a.callback);
        w.data(a.callbackdata);
    }

    // The casts fix the width each value has in the file, whatever its type in the program. They
    // must agree with the widths of the matching Scratch fields.
    w.num(totalclock), w.num(numframes), w.num(randomseed), w.num(numpalookups), w.num((int16_t)NormalVisibility);
    w.num(visibility), w.num((uint8_t)parallaxtype), w.num(parallaxyoffs), w.num(pskyoff), w.num(pskybits);
    w.records(&BorderInfo, 1, 6);
    w.num((uint8_t)MoveSkip2), w.num((uint8_t)MoveSkip4), w.num((uint8_t)MoveSkip8);

    w.num(numinterpolations), w.num(startofdynamicinterpolations), w.num(oldipos), w.num(bakipos);
    // The pointers go out from the last to the first, and readgame fills curipos in the same
    // backward order. The saved positions in oldipos and bakipos are whole arrays, so their unused
    // ends are stored as well.
    for (int32_t i = numinterpolations - 1; i >= 0; i--) w.data(curipos[i]);
    w.num(short_numinterpolations), w.num(short_startofdynamicinterpolations), w.num(short_oldipos);
    w.num(short_bakipos);
    for (int32_t i = short_numinterpolations - 1; i >= 0; i--) w.data(short_curipos[i]);

    // The four lists go out in the order walls, wall overlays, ceilings, floors. readgame uses the
    // list's number to decide whether an index must be a wall or a sector, and commitgame has the
    // same order in its own array.
    for (ORG_TILE *list : {&orgwalllist, &orgwalloverlist, &orgsectorceilinglist, &orgsectorfloorlist}) {
        int16_t pos = 0;
        for (ORG_TILE *n = list->Next; n && n != list && pos < MAXWALLS; n = n->Next, pos++) {
            w.num(pos);
            w.records(n, 1, FILE_ORGTILE);
        }
        w.num((int16_t)-1);
    }

    w.records(mirror, MAXMIRRORS, FILE_MIRROR);
    w.num(mirrorcnt), w.num(mirrorinview);

    w.num(StarQueueHead), w.num(StarQueue), w.num(HoleQueueHead), w.num(HoleQueue);
    w.num(WallBloodQueueHead), w.num(WallBloodQueue), w.num(FloorBloodQueueHead), w.num(FloorBloodQueue);
    w.num(GenericQueueHead), w.num(GenericQueue), w.num(LoTsurinsQueueHead), w.num(LoTsurinsQueue);

    w.num(PlayClock), w.num(TotalKillable);
    w.records(&gNet, 1, 20);
    w.raw(LevelSong, 1, 16);
    w.raw(palette, 1, 768), w.raw(palette_data, 1, 768);
    w.records(&gs, 1, 68);
    w.num(picanm), w.num(LevelSecrets);
    w.raw(show2dwall, 1, sizeof(show2dwall)), w.raw(show2dsprite, 1, sizeof(show2dsprite));
    w.raw(show2dsector, 1, sizeof(show2dsector));
    w.num(Bunny_Count);
    w.raw(UserMapName, 1, 80);
    w.num(GodMode), w.num(serpwasseen), w.num(sumowasseen), w.num(murgonwasseen), w.num(BossSpriteNum);

    // What the game goes on from besides: the sinking floors' depths, the footprints' kind and foot, and the
    // phase that spreads the waking actors' checks.
    const int32_t *sink = SinkDepths();
    // One depth per sector of the level. commitgame clears the rest of the array, so no depth of
    // the level played before stays behind.
    for (int16_t i = 0; i < numsectors; i++) w.num(sink[i]);
    w.num(FootMode), w.num(left_foot), w.num(wait_active_check_offset);
}

static std::string lastfailure;

// The text belongs to the last SaveGame call: it is empty after a success, and the pointer is good
// until the next save changes it.
const char *SaveGameFailure(void) { return lastfailure.c_str(); }

int32_t SaveGame(int16_t save_num)
{
    Saveable_Init();
    lastfailure.clear();
    const std::string name = slotname(save_num);
    // The whole file is made in memory first; the slot is replaced only once it is complete and whole.
    char *buf = nullptr;
    size_t len = 0;
    // The stream grows a block of memory as it is written. buf and len are certain to hold the
    // final block and its length once the stream is closed, so nothing looks at them before that.
    FILE *f = open_memstream(&buf, &len);
    if (!f) {
        lastfailure = "there is no memory to build it";
    } else {
        Writer w{f};
        // A write error inside the registry's own writers shows up in this global and not in the
        // Writer. It has to be cleared first, or an earlier failure would spoil this save.
        SaveSymWriteFailed = false;
        writegame(w, save_num);
        const bool closed = std::fclose(f) == 0;
        // The causes are tested in order of weight: a failed write comes first, since the counts
        // and the length of an incomplete stream mean little. filereplace stands last and runs
        // when the tests before it passed.
        if (!closed || w.failed || SaveSymWriteFailed || !buf) lastfailure = "there is no memory to build it";
        else if (w.missing)
            // A file with holes would not load: the slot keeps its old one.
            lastfailure = "part of the game has no name in a save";
        else if (len > MAX_SAVE_BYTES) lastfailure = "the game is too large for a save";
        else if (!filereplace(name.c_str(), buf, len)) lastfailure = "the file could not be written";
    }
    // The block made by the stream belongs to the caller and is freed on every path; when the
    // stream could not be opened, buf is still null and free does nothing.
    std::free(buf);
    if (lastfailure.empty()) return 0;
    if (lastfailure == "part of the game has no name in a save")
        CON_Message("There was a problem saving. See \"Save Help\" section of release notes.");
    CON_Message("Could not save to \"%s\" (%s): the slot is unchanged.", name.c_str(), lastfailure.c_str());
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading: the whole file goes into scratch and is checked there; only a file that passed replaces the game

namespace {

// An actor record as read, before anything is allocated for it. Its wall shades and mover arrays
// wait in vectors, so a load that is refused later leaves nothing to clean up.
struct SavedUser {
    int16_t index;
    UserRec u;
    std::vector<uint8_t> shade;
    bool mover;
    MoverDataRec md;
    std::vector<int32_t> xs, ys;
};

struct SavedPanel {
    PanelSpriteRec rec;
    // commitgame turns this into a pointer once the sprites of the player's list exist; 9999
    // stands for the list head and -1 for none.
    int32_t partner;  // list position
};

struct SavedAnim {
    AnimRec a;
    int32_t kind, owner, offset;  // kind -2 actor record, -3 sector record, 0 a registered address in a
};

// The whole game as read from a file. Pointers that came as references are already addresses in
// the program's own arrays; list links are still positions, blocks are vectors, and targets in
// actor or sector records are an owner and an offset. It is far too large for the stack, so
// LoadGame keeps it on the heap.
struct Scratch {
    int16_t level, skill;
    int32_t choptics = 0;
    int32_t np, myconnect, head;
    int32_t connect2[MAXMULTIPLAYERS];
    std::vector<PlayerRec> players;
    std::vector<std::vector<int32_t>> playerlinks;
    std::vector<std::vector<SavedPanel>> panels;
    int16_t numsectors, numwalls;
    std::vector<sectorrec> sectors;
    std::vector<std::pair<int16_t, SectUserRec>> sectusers;
    std::vector<wallrec> walls;
    std::vector<std::pair<int32_t, spriterec>> sprites;
    int16_t headsect[MAXSECTORS + 1], prevsect[MAXSPRITES], nextsect[MAXSPRITES];
    int16_t headstat[MAXSTATUS + 1], prevstat[MAXSPRITES], nextstat[MAXSPRITES];
    std::vector<SavedUser> users;
    SECTOR_OBJECT so[MAX_SECTOR_OBJECTS];
    SINE_WAVE_FLOOR sinewave[MAX_SINE_WAVE][MAX_SINE_WAVE_SECTORS];
    SINE_WALL sinewall[MAX_SINE_WALL][MAX_SINE_WALL_POINTS];
    SPRING_BOARD spring[MAX_SPRING_BOARD];
    int32_t bounds[4];
    TrackRec tracks[MAX_TRACKS];
    std::vector<std::vector<TrackPointRec>> points;
    InputPacketRec loc;
    char levelname[sizeof(LevelName)];
    int16_t screenpeek;
    int32_t totalsynctics;
    std::vector<SavedAnim> anims;
    int32_t totalclock, numframes, randomseed;
    int16_t numpalookups, normalvis;
    int32_t visibility;
    uint8_t parallaxtype;
    int32_t parallaxyoffs;
    int16_t pskyoff[MAXPSKYTILES], pskybits;
    BorderInfoRec border;
    uint8_t moveskip[3];
    int32_t numinterp, startdyn;
    int32_t oldipos[MAXINTERPOLATIONS], bakipos[MAXINTERPOLATIONS];
    int32_t *curipos[MAXINTERPOLATIONS];
    int16_t snuminterp, sstartdyn;
    int16_t soldipos[SHORT_MAXINTERPOLATIONS], sbakipos[SHORT_MAXINTERPOLATIONS];
    int16_t *scuripos[SHORT_MAXINTERPOLATIONS];
    std::vector<ORG_TILE> org[4];
    MirrorRec mirrors[MAXMIRRORS];
    int16_t mirrorcnt;
    uint8_t mirrorinview;
    int16_t qhead[6];
    int16_t star[MAX_STAR_QUEUE], hole[MAX_HOLE_QUEUE], wallblood[MAX_WALLBLOOD_QUEUE];
    int16_t floorblood[MAX_FLOORBLOOD_QUEUE], generic[MAX_GENERIC_QUEUE], lotsurins[MAX_LOTSURINS_QUEUE];
    int32_t playclock;
    int16_t totalkillable;
    NetRulesRec gnet;
    char levelsong[16];
    uint8_t palette[768], palette_data[768];
    GameSettingsRec gs;
    int32_t picanm[MAXTILES];
    int16_t levelsecrets;
    uint8_t map2dwall[sizeof(show2dwall)], map2dsprite[sizeof(show2dsprite)], map2dsector[sizeof(show2dsector)];
    int16_t bunnycount;
    char usermapname[80];
    int32_t godmode;
    uint8_t serpseen, sumoseen, murgonseen;
    int16_t bosses[3];
    std::vector<int32_t> sinkdepth;
    int32_t footmode, leftfoot, waitactive;
};

// What a data reference may name: a plain element of the slot's type, or an element of a table the game takes
// code from (states, action sets and the like), which must be one of the program's fixed tables.
enum RefKind { REF_DATA, REF_TABLE };

// Reads items and remembers the first fault. After a fault the reads do nothing and numbers come
// out as zero, so a run of reads can be followed by a single test of ok(). That test must come
// before a value read is used as a count, an index or the end of a loop.
struct Reader {
    FILE *f;
    explicit Reader(FILE *fil) : f(fil) {}
    std::string fault;  // empty while the file reads well

    bool ok() const { return fault.empty(); }
    void fail(const std::string &why)
    {
        // The first reason is the one to report; faults that follow are mostly its consequences.
        if (fault.empty()) fault = why;
    }
    bool raw(void *b, size_t size, size_t count, const char *what)
    {
        if (!ok()) return false;
        if (count == 0) return true;
        // Fewer elements than asked for means the stream ended or its block is damaged, and what
        // did arrive is not used.
        if (dfread(b, (int32_t)size, (int32_t)count, f) != (int32_t)count) {
            fail(std::string("it ends early in ") + what);
            return false;
        }
        return true;
    }
    template <class T> void num(T &v, const char *what)
    {
        uint8_t b[sizeof(T)] = {};
        Unpack u{b};
        if (raw(b, sizeof(T), 1, what)) u.n(v);
        else std::memset(&v, 0, sizeof(T));
    }
    template <class T> T num(const char *what)
    {
        T v{};
        num(v, what);
        return v;
    }
    template <class T>
    void records(T *recs, size_t count, size_t filesize, const char *what, std::vector<int32_t> *links = nullptr,
                 std::vector<uint32_t> *present = nullptr)
    {
        if (count == 0) return;
        std::vector<uint8_t> b(filesize * count);
        // The block is read whole and each record is unpacked from its own start, i * filesize, so
        // the padding after a record needs no reading of its own.
        if (!raw(b.data(), filesize, count, what)) return;
        for (size_t i = 0; i < count; i++) {
            Unpack u{b.data() + i * filesize};
            u.links = links;
            u.present = present;
            visit(u, recs[i]);
        }
    }

    // A data reference that must name an element of a registered array of T.
    template <class T> void typed(T *&ptr, RefKind kind, const char *what)
    {
        ptr = nullptr;
        // A data reference is twelve bytes in one block: module, index in the module's table, and
        // offset.
        uint8_t b[12];
        if (!raw(b, 12, 1, what)) return;
        Unpack u{b};
        saveddatasym sym;
        u.n(sym.module), u.n(sym.index), u.n(sym.offset);
        void *p = nullptr;
        if (Saveable_RestoreDataSym(&sym, &p) != 0)
            return fail(std::string("a reference of ") + what + " names nothing");
        // A null reference is legal and leaves the pointer null; callers that need a target test
        // for it themselves.
        if (!p) return;
        if constexpr (std::is_void_v<T>) {
            return fail(std::string("a reference of ") + what + " must be empty");
        } else {
            const saveable_data *d = Saveable_DataEntry(&sym);
            // The address must be the start of a whole element of the right type. An offset that
            // is not a multiple of the element size would yield a pointer into the middle of a
            // record.
            if (!d || d->elemtype != saveable_typeid<T>() || sym.offset % sizeof(T) != 0)
                return fail(std::string("a reference of ") + what + " names something of another kind");
            // States and action sets hold functions the game will call. A table that the game
            // writes to could hold anything by now, so references of this kind must name a fixed
            // one.
            if (kind == REF_TABLE && d->writable)
                return fail(std::string("a reference of ") + what + " names a table the game writes to");
            ptr = static_cast<T *>(p);
        }
    }
    // A data reference to a number the game writes (an animation's or an interpolation's target): a number field
    // of its size inside a writable world array or an element of a writable array of such numbers.
    template <class T> void field(T *&ptr, const char *what)
    {
        ptr = nullptr;
        uint8_t b[12];
        if (!raw(b, 12, 1, what)) return;
        Unpack u{b};
        saveddatasym sym;
        u.n(sym.module), u.n(sym.index), u.n(sym.offset);
        void *p = nullptr;
        if (Saveable_RestoreDataSym(&sym, &p) != 0)
            return fail(std::string("a reference of ") + what + " names nothing");
        if (!p) return;
        const saveable_data *d = Saveable_DataEntry(&sym);
        // The number must lie wholly inside the array and the array must be one the game changes.
        // Animations and interpolations write through these pointers, and a fixed table must not
        // be their target.
        if (!d || !d->writable || !d->elemsize || sym.offset + sizeof(T) > d->size)
            return fail(std::string("a reference of ") + what + " names something the game does not change");
        // The place inside one element decides which field is meant: with elements of 40 bytes,
        // offset 128 is byte 8 of element 3. isfield then checks that a number of this size starts
        // there, so half a field or a pointer is refused.
        const size_t in = sym.offset % d->elemsize;
        const bool ok = (d->elemtype == saveable_typeid<T>() && in == 0) ||
                        (d->elemtype == saveable_typeid<sectorrec>() && isfield<sectorrec>(in, sizeof(T))) ||
                        (d->elemtype == saveable_typeid<wallrec>() && isfield<wallrec>(in, sizeof(T))) ||
                        (d->elemtype == saveable_typeid<spriterec>() && isfield<spriterec>(in, sizeof(T))) ||
                        (d->elemtype == saveable_typeid<SECTOR_OBJECT>() && isfield<SECTOR_OBJECT>(in, sizeof(T)));
        if (!ok) return fail(std::string("a reference of ") + what + " does not name a number field");
        ptr = static_cast<T *>(p);
    }
    template <class T> void code(T &fn, const char *what)
    {
        fn = nullptr;
        uint8_t b[8];
        if (!raw(b, 8, 1, what)) return;
        Unpack u{b};
        savedcodesym sym;
        u.n(sym.module), u.n(sym.index);
        const void *p = nullptr;
        // The kind is derived from the type of the pointer being filled, so a function with other
        // parameters is refused even though it is registered.
        if (Saveable_RestoreCodeSym(&sym, &p, saveable_code_kind_of<T>::value) != 0)
            return fail(std::string("a function of ") + what + " is not one it can hold");
        fn = reinterpret_cast<T>(const_cast<void *>(p));
    }
};

// Reads one record's references with the reader's checks.
struct Refs {
    Reader &r;
    const char *what;
    template <class T> void data(T *&ptr) { r.typed(ptr, REF_DATA, what); }
    template <class T> void states(T *&ptr) { r.typed(ptr, REF_TABLE, what); }
    template <class T> void groups(T *&ptr) { r.typed(ptr, REF_TABLE, what); }
    template <class T> void panelstates(T *&ptr) { r.typed(ptr, REF_TABLE, what); }
    template <class T> void table(T *&ptr) { r.typed(ptr, REF_TABLE, what); }
    template <class T> void code(T &fn) { r.code(fn, what); }
};

// Both ends count. With hi below lo nothing fits, so in a file with no walls any wall index is out
// of range.
bool inrange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

// Reads the items in the order of writegame, starting after the version number that versionmatches
// has already taken. A count is checked before memory is sized by it, and an index before it is
// used here; what needs the whole file at once is left to crosscheck. The live game is looked at
// for addresses but not changed.
static void readgame(Reader &r, Scratch &s)
{
    char descr[80];
    r.raw(descr, 1, 80, "the description");
    r.num(s.level, "the level"), r.num(s.skill, "the skill");
    const uint32_t fingerprint = r.num<uint32_t>("the header");
    // Tested before anything else is read: with another layout, the items that follow would be
    // misread and reported as damage.
    if (r.ok() && fingerprint != savefingerprint()) return r.fail(FOREIGN_SAVE);
    std::vector<uint8_t> thumb(SAVE_TILE_BYTES);
    // The picture is of no use to a load, but it must be read so that the stream stands at the
    // next item.
    r.raw(thumb.data(), SAVE_TILE_BYTES, 1, "the picture");

    r.num(s.np, "the players"), r.num(s.myconnect, "the players"), r.num(s.head, "the players");
    r.records(s.connect2, MAXMULTIPLAYERS, 4, "the players");
    if (!r.ok()) return;
    if (!inrange(s.np, 1, MAX_SW_PLAYERS) || !inrange(s.myconnect, 0, s.np - 1) || !inrange(s.head, 0, s.np - 1))
        return r.fail("its player count is out of range");
    for (int32_t i = 0; i < MAXMULTIPLAYERS; i++)
        if (!inrange(s.connect2[i], -1, s.np - 1)) return r.fail("its player list is out of range");
    // The list from its head visits every player once and ends: a cycle would never end a tick.
    {
        // With three players, head 0 and links {1, 2, -1}, the walk visits 0, 1 and 2 and the
        // count is 3. Links {1, 0, -1} come back to 0 and are a circle; {1, -1, -1} end after two
        // and leave a player out.
        std::vector<bool> seen((size_t)s.np, false);
        int32_t count = 0;
        for (int32_t p = s.head; p != -1; p = s.connect2[p]) {
            if (seen[(size_t)p]) return r.fail("its player list runs in a circle");
            seen[(size_t)p] = true;
            count++;
        }
        if (count != s.np) return r.fail("its player list does not hold every player");
    }

    s.players.resize((size_t)s.np);
    s.playerlinks.resize((size_t)s.np);
    s.panels.resize((size_t)s.np);
    for (int32_t i = 0; i < s.np && r.ok(); i++) {
        // Starts from zero bytes, so that whatever the visitor does not fill has a known value.
        std::memset(&s.players[i], 0, sizeof(PlayerRec));
        std::vector<uint8_t> b(FILE_PLAYER);
        if (!r.raw(b.data(), FILE_PLAYER, 1, "a player")) return;
        Unpack u{b.data()};
        u.links = &s.playerlinks[i];
        visit(u, s.players[i]);
        int32_t idle;
        u.n(idle);
        if (i == s.myconnect) s.choptics = idle;
        Refs refs{r, "a player"};
        playerrefs(refs, s.players[i]);
    }
    for (int32_t i = 0; i < s.np && r.ok(); i++) {
        for (;;) {
            const int16_t pos = r.num<int16_t>("the panel sprites");
            if (!r.ok() || pos == -1) break;
            // The number must be the next position. Links are positions in this list, so a gap or
            // a repeat would make them point at the wrong sprite.
            if (pos != (int16_t)s.panels[i].size() || pos >= MAX_PANEL_SPRITES)
                return r.fail("its panel sprites are out of order");
            SavedPanel sp{};
            std::vector<int32_t> links;
            r.records(&sp.rec, 1, FILE_PANEL, "a panel sprite", &links);
            sp.partner = links.empty() ? -1 : links[0];
            Refs refs{r, "a panel sprite"};
            panelrefs(refs, sp.rec);
            // The reference must name this very element of Player; a sprite in one player's list
            // that belongs to another is refused.
            if (r.ok() && sp.rec.Owner != &Player[i]) return r.fail("a panel sprite names another owner");
            s.panels[i].push_back(sp);
        }
        const int32_t count = (int32_t)s.panels[i].size();
        // Links are checked after the player's sprites are read, because only then is the length
        // of the list known.
        for (int32_t l : s.playerlinks[i])
            if (l != 9999 && !inrange(l, -1, count - 1)) return r.fail("a player's panel link is out of range");
        for (const SavedPanel &sp : s.panels[i])
            if (sp.partner != 9999 && !inrange(sp.partner, -1, count - 1))
                return r.fail("a panel sprite's partner is out of range");
    }
    if (!r.ok()) return;

    r.num(s.numsectors, "the sectors");
    if (r.ok() && !inrange(s.numsectors, 0, MAXSECTORS)) return r.fail("its sector count is out of range");
    s.sectors.resize((size_t)s.numsectors);
    r.records(s.sectors.data(), s.sectors.size(), sizeof(sectorrec), "the sectors");
    for (int16_t i = 0; i < s.numsectors && r.ok(); i++) {
        const int16_t n = r.num<int16_t>("the sector records");
        if (n == -1) continue;
        // The number must be the sector's own. The records come in sector order, one number per
        // sector, and nothing else would keep the two in step.
        if (n != i) return r.fail("its sector records are out of order");
        SectUserRec su{};
        r.records(&su, 1, FILE_SECTUSER, "the sector records");
        s.sectusers.push_back({n, su});
    }
    r.num(s.numwalls, "the walls");
    if (r.ok() && !inrange(s.numwalls, 0, MAXWALLS)) return r.fail("its wall count is out of range");
    s.walls.resize((size_t)s.numwalls);
    r.records(s.walls.data(), s.walls.size(), sizeof(wallrec), "the walls");
    if (!r.ok()) return;
    for (const sectorrec &sec : s.sectors)
        if (sec.wallptr < 0 || sec.wallnum < 0 || sec.wallptr + sec.wallnum > s.numwalls)
            return r.fail("a sector's walls are out of range");
    for (const wallrec &wl : s.walls)
        if (!inrange(wl.point2, 0, s.numwalls - 1) || !inrange(wl.nextwall, -1, s.numwalls - 1) ||
            !inrange(wl.nextsector, -1, s.numsectors - 1))
            return r.fail("a wall's links are out of range");

    std::vector<bool> used(MAXSPRITES, false);
    for (int32_t last = -1;;) {
        const int32_t i = r.num<int32_t>("the sprites");
        if (!r.ok() || i == -1) break;
        // The numbers must rise, which also rules out reading one sprite twice.
        if (i <= last || i >= MAXSPRITES) return r.fail("its sprite numbers are out of order");
        last = i;
        spriterec sp{};
        r.records(&sp, 1, sizeof(spriterec), "the sprites");
        if (!inrange(sp.statnum, 0, MAXSTATUS - 1) || !inrange(sp.sectnum, 0, s.numsectors - 1))
            return r.fail("a sprite's sector or status is out of range");
        used[i] = true;
        s.sprites.push_back({i, sp});
    }
    r.records(s.headsect, MAXSECTORS + 1, 2, "the sprite lists"),
        r.records(s.prevsect, MAXSPRITES, 2, "the sprite lists");
    r.records(s.nextsect, MAXSPRITES, 2, "the sprite lists"),
        r.records(s.headstat, MAXSTATUS + 1, 2, "the sprite lists");
    r.records(s.prevstat, MAXSPRITES, 2, "the sprite lists"), r.records(s.nextstat, MAXSPRITES, 2, "the sprite lists");
    if (!r.ok()) return;
    // Every list must be a chain of used sprites in their own sector or status, each sprite in exactly one of each.
    {
        std::vector<uint8_t> seen(MAXSPRITES, 0);
        std::vector<int16_t> statof(MAXSPRITES, -1), sectof(MAXSPRITES, -1);
        for (const auto &e : s.sprites) statof[e.first] = e.second.statnum, sectof[e.first] = e.second.sectnum;
        // Follows each list from its head and marks the sprites with bit. A sprite must belong to
        // this list by its own sector or status, must not have been met before, and its back link
        // must name the sprite just visited. Since no sprite may be met twice, a circular list
        // ends the walk too. first is the number of the first head when heads starts in the middle
        // of the array.
        auto chain = [&](const int16_t *heads, int32_t nheads, const int16_t *next, const int16_t *prev,
                         const std::vector<int16_t> &owner, uint8_t bit, int32_t first = 0) {
            for (int32_t h = 0; h < nheads; h++) {
                int16_t before = -1;
                for (int16_t k = heads[h]; k != -1; k = next[k]) {
                    if (!inrange(k, 0, MAXSPRITES - 1) || owner[k] != h + first || (seen[k] & bit) || prev[k] != before)
                        return false;
                    seen[k] |= bit;
                    before = k;
                }
            }
            return true;
        };
        // The free sprites are the chains of sector MAXSECTORS and status MAXSTATUS; a sector past the count
        // holds none.
        for (int32_t k = 0; k < MAXSPRITES; k++)
            if (!used[k]) statof[k] = MAXSTATUS, sectof[k] = MAXSECTORS;
        // Heads between the level's sector count and the free chain at MAXSECTORS have no sector
        // behind them.
        for (int32_t h = s.numsectors; h < MAXSECTORS; h++)
            if (s.headsect[h] != -1) return r.fail("its sprite lists are broken");
        // Bit 1 is set along the sector lists and bit 2 along the status lists, so a sprite found
        // in one list of each kind ends with 3. The free sprites' chain is checked in a call of
        // its own, because it lies at MAXSECTORS and not directly after the level's sectors.
        const bool chained = chain(s.headsect, s.numsectors, s.nextsect, s.prevsect, sectof, 1) &&
                             chain(s.headsect + MAXSECTORS, 1, s.nextsect, s.prevsect, sectof, 1, MAXSECTORS) &&
                             chain(s.headstat, MAXSTATUS + 1, s.nextstat, s.prevstat, statof, 2);
        if (!chained) return r.fail("its sprite lists are broken");
        for (int32_t k = 0; k < MAXSPRITES; k++)
            if (seen[k] != 3) return r.fail("a sprite is missing from its lists");
        // A new sprite takes the head of both free chains: they must hold the free sprites in the same order.
        for (int16_t a = s.headsect[MAXSECTORS], b = s.headstat[MAXSTATUS];; a = s.nextsect[a], b = s.nextstat[b]) {
            if (a != b) return r.fail("its free sprite lists differ");
            if (a == -1) break;
        }
    }

    for (int32_t last = -1;;) {
        const int16_t i = r.num<int16_t>("the actor records");
        if (!r.ok() || i == -1) break;
        // An actor record belongs to a sprite in use, and the numbers rise, so no sprite gets two
        // records and crosscheck can index sprite with them.
        if (i <= last || !inrange(i, 0, MAXSPRITES - 1) || !used[i])
            return r.fail("its actor records are out of order");
        last = i;
        SavedUser su{};
        su.index = i;
        std::vector<uint32_t> present;
        r.records(&su.u, 1, FILE_USER, "an actor record", nullptr, &present);
        if (!r.ok()) return;
        // The placeholders in record order: the mover block first, the wall shades third.
        const bool hasshade = present.size() > 1 && present[1];
        su.mover = !present.empty() && present[0];
        if (hasshade) {
            // The length is tested before the vector is sized; a negative one would turn into an
            // enormous size.
            if (!inrange(su.u.WallCount, 0, MAXWALLS)) return r.fail("an actor record's block length is out of range");
            su.shade.resize((size_t)su.u.WallCount);
            r.raw(su.shade.data(), 1, su.shade.size(), "an actor record's block");
        }
        if (su.mover) {
            std::vector<uint32_t> mp;
            r.records(&su.md, 1, FILE_MOVER, "a mover block", nullptr, &mp);
            const int32_t n = su.md.w[6];
            if (!inrange(n, 0, MAXWALLS)) return r.fail("a mover block's count is out of range");
            // Round 0 reads xs and round 1 ys, each when its flag in the mover record was set, in
            // the order in which writegame stores them.
            for (size_t k = 0; k < 2 && k < mp.size(); k++) {
                if (!mp[k]) continue;
                std::vector<int32_t> &a = k ? su.ys : su.xs;
                a.assign((size_t)n, 0);
                std::vector<uint8_t> b((size_t)n * 4);
                if (r.raw(b.data(), 4, (size_t)n, "a mover block")) {
                    Unpack u{b.data()};
                    for (int32_t &v : a) u.n(v);
                }
            }
        }
        Refs refs{r, "an actor record"};
        userrefs(refs, su.u);
        s.users.push_back(std::move(su));
    }
    if (!r.ok()) return;

    r.records(s.so, MAX_SECTOR_OBJECTS, FILE_SECTOROBJECT, "the sector objects");
    for (SECTOR_OBJECT &so : s.so) {
        r.code(so.PreMoveAnimator, "a sector object"), r.code(so.PostMoveAnimator, "a sector object");
        r.code(so.Animator, "a sector object");
        void *none;
        Refs refs{r, "a sector object"};
        // Two references that hold nothing are still part of the file. With a void pointer as
        // target, Reader::typed accepts null and nothing else.
        refs.data(none), refs.data(none);
        for (int16_t sect : so.sector)
            if (!inrange(sect, -1, s.numsectors - 1)) return r.fail("a sector object's sectors are out of range");
    }

    r.records(&s.sinewave[0][0], MAX_SINE_WAVE * MAX_SINE_WAVE_SECTORS, FILE_SINEWAVE, "the sine waves");
    r.records(&s.sinewall[0][0], MAX_SINE_WALL * MAX_SINE_WALL_POINTS, FILE_SINEWALL, "the sine walls");
    r.records(s.spring, MAX_SPRING_BOARD, FILE_SPRINGBOARD, "the spring boards");
    for (int32_t &b : s.bounds) r.num(b, "the bounds");

    std::vector<uint32_t> haspoints;
    r.records(s.tracks, MAX_TRACKS, FILE_TRACK, "the tracks", nullptr, &haspoints);
    s.points.resize(MAX_TRACKS);
    for (int32_t t = 0; t < MAX_TRACKS && r.ok(); t++) {
        const int16_t n = s.tracks[t].NumPoints;
        if (!inrange(n, 0, MAXSPRITES)) return r.fail("a track's point count is out of range");
        // Mirrors the writer, which stores one point for a track that has none.
        s.points[t].resize(n > 0 ? (size_t)n : 1);
        r.records(s.points[t].data(), s.points[t].size(), sizeof(TrackPointRec), "the track points");
        // A track without points keeps an array only when it had one.
        if (n == 0 && !(t < (int32_t)haspoints.size() && haspoints[t])) s.points[t].clear();
    }

    r.num<int32_t>("the input"), r.num<int32_t>("the input"), r.num<int32_t>("the input");
    r.records(&s.loc, 1, sizeof(InputPacketRec), "the input");
    r.raw(s.levelname, 1, sizeof(s.levelname), "the level name");
    // The text is ended here whatever the file holds, as it is later used as a string.
    s.levelname[sizeof(s.levelname) - 1] = 0;
    r.num(s.screenpeek, "the view"), r.num(s.totalsynctics, "the clock");
    const int16_t animcnt = r.num<int16_t>("the animations");
    if (!r.ok()) return;
    if (!inrange(s.screenpeek, 0, s.np - 1)) return r.fail("its viewed player is out of range");
    if (!inrange(animcnt, 0, MAXANIM)) return r.fail("its animation count is out of range");
    for (int16_t i = 0; i < animcnt && r.ok(); i++) {
        SavedAnim sa{};
        uint8_t b[FILE_ANIM];
        if (!r.raw(b, FILE_ANIM, 1, "the animations")) return;
        Unpack u{b};
        visit(u, sa.a);
        // Read from the raw bytes, because the visitor has turned the first field into a null
        // pointer.
        sa.kind = (int32_t)(b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24);
        if (sa.kind == -2 || sa.kind == -3) {
            r.num(sa.owner, "the animations"), r.num(sa.offset, "the animations");
            // The owner must be a record of this same file. Its address does not exist yet, so the
            // offset is turned from file to memory layout here and commitgame adds it to the new
            // record's address.
            const bool actor = sa.kind == -2;
            const int32_t mem = sa.offset < 0 ? -1
                                : actor       ? fileoffset<UserRec>((size_t)sa.offset, false)
                                              : fileoffset<SectUserRec>((size_t)sa.offset, false);
            bool owned = false;
            if (actor)
                for (const SavedUser &su : s.users) owned |= su.index == sa.owner;
            else
                for (const auto &su : s.sectusers) owned |= su.first == sa.owner;
            if (!owned || mem < 0) return r.fail("an animation's target is out of range");
            sa.offset = mem;
        } else if (sa.kind == 0 || sa.kind == 1) {
            sa.kind = 0;
            r.field(sa.a.ptr, "an animation");
            if (r.ok() && !sa.a.ptr) return r.fail("an animation has no target");
        } else {
            return r.fail("an animation's target is damaged");
        }
        r.code(sa.a.callback, "an animation");
        // The only callback data the game passes is the sinking sector object.
        Refs refs{r, "an animation"};
        SECTOR_OBJECT *data = nullptr;
        refs.data(data);
        // That callback works on the sector object it is given, so the reference may not be empty
        // for it. For other callbacks null is accepted.
        if (r.ok() && sa.a.callback == CallbackSOsink && !data)
            return r.fail("a sinking floor's animation has no sector object");
        sa.a.callbackdata = data;
        s.anims.push_back(sa);
    }

    r.num(s.totalclock, "the clocks"), r.num(s.numframes, "the clocks"), r.num(s.randomseed, "the clocks");
    r.num(s.numpalookups, "the view settings"), r.num(s.normalvis, "the view settings");
    r.num(s.visibility, "the view settings"), r.num(s.parallaxtype, "the sky"), r.num(s.parallaxyoffs, "the sky");
    r.records(s.pskyoff, MAXPSKYTILES, 2, "the sky"), r.num(s.pskybits, "the sky");
    r.records(&s.border, 1, 6, "the border");
    for (uint8_t &m : s.moveskip) r.num(m, "the move counters");

    r.num(s.numinterp, "the interpolations"), r.num(s.startdyn, "the interpolations");
    r.records(s.oldipos, MAXINTERPOLATIONS, 4, "the interpolations");
    r.records(s.bakipos, MAXINTERPOLATIONS, 4, "the interpolations");
    if (!r.ok()) return;
    // The dynamic interpolations start somewhere within the used entries, at the earliest at 0 and
    // at the latest at the end, when there are none.
    if (!inrange(s.numinterp, 0, MAXINTERPOLATIONS) || !inrange(s.startdyn, 0, s.numinterp))
        return r.fail("its interpolation count is out of range");
    for (int32_t i = s.numinterp - 1; i >= 0 && r.ok(); i--) {
        r.field(s.curipos[i], "an interpolation");
        if (r.ok() && !s.curipos[i]) return r.fail("an interpolation has no field");
    }
    r.num(s.snuminterp, "the interpolations"), r.num(s.sstartdyn, "the interpolations");
    r.records(s.soldipos, SHORT_MAXINTERPOLATIONS, 2, "the interpolations");
    r.records(s.sbakipos, SHORT_MAXINTERPOLATIONS, 2, "the interpolations");
    if (!r.ok()) return;
    if (!inrange(s.snuminterp, 0, SHORT_MAXINTERPOLATIONS) || !inrange(s.sstartdyn, 0, s.snuminterp))
        return r.fail("its interpolation count is out of range");
    for (int32_t i = s.snuminterp - 1; i >= 0 && r.ok(); i--) {
        r.field(s.scuripos[i], "an interpolation");
        if (r.ok() && !s.scuripos[i]) return r.fail("an interpolation has no field");
    }

    for (int32_t l = 0; l < 4 && r.ok(); l++) {
        // Lists 0 and 1 hold walls, lists 2 and 3 sectors.
        const int32_t limit = l < 2 ? s.numwalls : s.numsectors;
        for (;;) {
            const int16_t pos = r.num<int16_t>("the replaced pictures");
            if (!r.ok() || pos == -1) break;
            if (pos != (int16_t)s.org[l].size() || pos >= MAXWALLS)
                return r.fail("its replaced pictures are out of order");
            ORG_TILE o{};
            r.records(&o, 1, FILE_ORGTILE, "the replaced pictures");
            if (!inrange(o.index, 0, limit - 1)) return r.fail("a replaced picture's wall or sector is out of range");
            s.org[l].push_back(o);
        }
    }

    r.records(s.mirrors, MAXMIRRORS, FILE_MIRROR, "the mirrors");
    r.num(s.mirrorcnt, "the mirrors"), r.num(s.mirrorinview, "the mirrors");
    if (r.ok() && !inrange(s.mirrorcnt, 0, MAXMIRRORS)) return r.fail("its mirror count is out of range");

    // Pairs each queue's buffer with its length, in the order of the heads in qhead, so that one
    // loop can read and check them. An empty slot is -1.
    struct Q {
        int16_t *slots;
        int32_t size;
    } const queues[6] = {{s.star, MAX_STAR_QUEUE},           {s.hole, MAX_HOLE_QUEUE},
                         {s.wallblood, MAX_WALLBLOOD_QUEUE}, {s.floorblood, MAX_FLOORBLOOD_QUEUE},
                         {s.generic, MAX_GENERIC_QUEUE},     {s.lotsurins, MAX_LOTSURINS_QUEUE}};
    for (int32_t q = 0; q < 6 && r.ok(); q++) {
        r.num(s.qhead[q], "the queues");
        r.records(queues[q].slots, (size_t)queues[q].size, 2, "the queues");
        if (!r.ok()) return;
        if (!inrange(s.qhead[q], 0, queues[q].size - 1)) return r.fail("a queue's head is out of range");
        for (int32_t k = 0; k < queues[q].size; k++)
            if (!inrange(queues[q].slots[k], -1, MAXSPRITES - 1)) return r.fail("a queue's sprite is out of range");
    }

    r.num(s.playclock, "the play clock"), r.num(s.totalkillable, "the kill count");
    r.records(&s.gnet, 1, 20, "the game rules");
    r.raw(s.levelsong, 1, 16, "the song");
    s.levelsong[15] = 0;
    r.raw(s.palette, 1, 768, "the palette"), r.raw(s.palette_data, 1, 768, "the palette");
    r.records(&s.gs, 1, 68, "the settings");
    r.records(s.picanm, MAXTILES, 4, "the picture animations"), r.num(s.levelsecrets, "the secrets");
    r.raw(s.map2dwall, 1, sizeof(s.map2dwall), "the map"), r.raw(s.map2dsprite, 1, sizeof(s.map2dsprite), "the map");
    r.raw(s.map2dsector, 1, sizeof(s.map2dsector), "the map");
    r.num(s.bunnycount, "the bunnies");
    r.raw(s.usermapname, 1, 80, "the map name");
    s.usermapname[79] = 0;
    r.num(s.godmode, "the cheats"), r.num(s.serpseen, "the bosses"), r.num(s.sumoseen, "the bosses");
    r.num(s.murgonseen, "the bosses");
    r.records(s.bosses, 3, 2, "the bosses");
    if (!r.ok()) return;
    for (int16_t b : s.bosses)
        if (!inrange(b, -1, MAXSPRITES - 1)) return r.fail("a boss sprite is out of range");
    s.sinkdepth.resize((size_t)s.numsectors);
    for (int32_t &d : s.sinkdepth) r.num(d, "the sinking floors");
    r.num(s.footmode, "the footprints"), r.num(s.leftfoot, "the footprints");
    r.num(s.waitactive, "the waking actors");
    if (!r.ok()) return;
    // One byte more than the last item means the file was not written by this layout, even if the
    // values so far looked right.
    if (std::fgetc(r.f) != EOF) r.fail("it holds more than a game");
}

// The checks across items, once the whole file has read well: every number that indexes an array is inside it,
// every sector object the game would move is whole, the world passes the map loader's geometry check and every
// position lies within reach of the map.
// The registered table a pointer lies in, or null.
static const saveable_data *tableof(const void *p)
{
    saveddatasym sym;
    return Saveable_FindDataSym(p, &sym) == 0 ? Saveable_DataEntry(&sym) : nullptr;
}

// Takes the Scratch as constant and reports through the reader, so LoadGame has one place to look
// for a fault. It runs after the whole file is read, because a value may refer to an item stored
// later, as an actor to its track. It may rely on the counts and lists that readgame has checked.
static void crosscheck(Reader &r, const Scratch &s)
{
    std::vector<bool> used(MAXSPRITES, false);
    for (const auto &e : s.sprites) used[e.first] = true;
    // Some numbers must name a sprite in use, not just a possible index, so the sprites in the
    // file are marked first. -1 is no sprite.
    auto sprite_or_none = [&](int32_t v) { return v == -1 || (inrange(v, 0, MAXSPRITES - 1) && used[v]); };
    auto sector_or_none = [&](int32_t v) { return inrange(v, -1, s.numsectors - 1); };
    auto tile = [](int32_t v) { return inrange(v, 0, MAXTILES - 1); };

    if (!inrange(s.level, 0, MAX_LEVELS - 1) || !inrange(s.skill, 0, 3))
        return r.fail("its level or skill is out of range");
    if (s.numpalookups != numpalookups) return r.fail("its shade table count is not the game's");

    // The world as the map loader takes it.
    char why[160];
    if (checkworldgeometry(s.sectors.data(), s.numsectors, s.walls.data(), s.numwalls, why, (int32_t)sizeof(why)) < 0)
        return r.fail(std::string("its world is broken (") + why + ")");
    // Positions stay within reach of the walls, so that no movement overflows.
    int64_t lox = INT32_MAX, hix = INT32_MIN, loy = INT32_MAX, hiy = INT32_MIN, loz = INT32_MAX, hiz = INT32_MIN;
    // The limits start at the opposite ends, so the first wall sets both. The sums are done in 64
    // bits, where adding the margin cannot overflow: for walls from x 0 to 1024 the accepted range
    // is -65536 to 66560.
    for (const wallrec &w : s.walls)
        lox = std::min<int64_t>(lox, w.x), hix = std::max<int64_t>(hix, w.x), loy = std::min<int64_t>(loy, w.y),
        hiy = std::max<int64_t>(hiy, w.y);
    for (const sectorrec &sec : s.sectors)
        loz = std::min<int64_t>({loz, sec.ceilingz, sec.floorz}),
        hiz = std::max<int64_t>({hiz, sec.ceilingz, sec.floorz});
    // Without walls or sectors the limits would still be the starting values, the wrong way round;
    // zero gives a sensible box around the origin.
    if (s.walls.empty()) lox = hix = loy = hiy = 0;
    if (s.sectors.empty()) loz = hiz = 0;
    const int64_t xymargin = 1 << 16, zmargin = 1 << 24;
    auto inmap = [&](int64_t x, int64_t y, int64_t z) {
        return x >= lox - xymargin && x <= hix + xymargin && y >= loy - xymargin && y <= hiy + xymargin &&
               z >= loz - zmargin && z <= hiz + zmargin;
    };

    for (const auto &e : s.sprites) {
        const spriterec &sp = e.second;
        if (!tile(sp.picnum)) return r.fail("a sprite's picture is out of range");
        if (!inrange(sp.owner, -1, MAXSPRITES - 1)) return r.fail("a sprite's owner is out of range");
        if (!inmap(sp.x, sp.y, sp.z)) return r.fail("a sprite lies outside the map");
    }

    for (int32_t i = 0; i < s.np; i++) {
        const PlayerRec &p = s.players[i];
        if (!sprite_or_none(p.PlayerSprite) || !inrange(p.Sector, 0, s.numsectors - 1) ||
            // a level starts with the last sector one past the first, so that the start counts as entered
            !inrange(p.LastSector, -1, s.numsectors) || !inrange(p.UnderSprite, -1, MAXSPRITES - 1))
            return r.fail("a player's sprite or sector is out of range");
        // The pointer and the number name the same sprite in two ways and must agree. A null
        // pointer is let through.
        if (p.SpriteP && (p.PlayerSprite < 0 || p.SpriteP != &sprite[p.PlayerSprite]))
            return r.fail("a player's sprite is out of range");
        if (!inrange(p.InventoryNum, 0, MAX_INVENTORY - 1) || !inrange(p.WeaponType, 0, MAX_WEAPONS - 1) ||
            !inrange(p.DeathType, 0, MAX_DEATH_TYPES - 1))
            return r.fail("a player's inventory, weapon or death is out of range");
        if (!inmap(p.PosX, p.PosY, p.PosZ)) return r.fail("a player lies outside the map");
    }

    for (const SavedUser &su : s.users) {
        const UserRec &u = su.u;
        // Five or eight rotations drawn from the group's five chains (eight reuse them), or none.
        if (!(inrange(u.RotNum, 0, 5) || u.RotNum == 8) || !inrange(u.Track, -1, MAX_TRACKS - 1) ||
            !sprite_or_none(u.Attach))
            return r.fail("an actor record's rotations, track or attachment are out of range");
        // The drawing takes the frame at the state's place in its chain from each rotation's chain: the state lies
        // in its first state's table, and every chain of the group is as long.
        if (u.State && u.StateStart) {
            // Both states must come from one registered table, and the current one may not lie
            // before the first. Comparing the pointers and taking their distance has a meaning
            // under that condition alone.
            const saveable_data *start = tableof(u.StateStart), *state = tableof(u.State);
            if (!start || start != state || u.State < u.StateStart)
                return r.fail("an actor record's state is not in its sequence");
            const size_t place = (size_t)(u.State - u.StateStart);
            if (u.Rot)
                for (const StateRec *chain : u.Rot->Rot) {
                    saveddatasym c;
                    if (!chain) continue;
                    const saveable_data *d = Saveable_FindDataSym(chain, &c) == 0 ? Saveable_DataEntry(&c) : nullptr;
                    // If the current state is the third of its chain, place is 2 and each rotation
                    // needs three states from its own start to the end of its table; otherwise the
                    // drawing would read past it.
                    if (!d || c.offset + (place + 1) * sizeof(StateRec) > d->size)
                        return r.fail("an actor record's state is past its rotations");
                }
        }
        // A track with no points allows point 0 and nothing else.
        if (u.Track >= 0 && !inrange(u.Point, 0, std::max<int32_t>(0, s.tracks[u.Track].NumPoints - 1)))
            return r.fail("an actor record's track point is out of range");
        if (u.SpriteNum != su.index || (u.SpriteP && u.SpriteP != &sprite[su.index]))
            return r.fail("an actor record names another sprite");
    }

    // Entries past the count are not in use and are not checked.
    for (int32_t i = 0; i < s.mirrorcnt; i++) {
        const MirrorRec &m = s.mirrors[i];
        if (!inrange(m.mirrorwall, -1, s.numwalls - 1) || !sector_or_none(m.mirrorsector) ||
            !inrange(m.camera, -1, MAXSPRITES - 1) || !inrange(m.camsprite, -1, MAXSPRITES - 1) ||
            !inrange(m.campic, -1, MAXTILES - 1))
            return r.fail("a mirror is out of range");
    }

    for (const SECTOR_OBJECT &so : s.so) {
        // A free object's other fields have no meaning, so no rule applies to them.
        if (so.xmid == 0x7FFFFFFF) continue;
        if (!inrange(so.num_sectors, 0, MAX_SO_SECTOR) || !inrange(so.num_walls, 0, MAX_SO_POINTS) ||
            !inrange(so.clipbox_num, 0, MAX_CLIPBOX))
            return r.fail("a sector object's counts are out of range");
        // Within the count each entry must be a real sector; the -1 that readgame let through is
        // for the unused entries after it.
        for (int32_t k = 0; k < so.num_sectors; k++)
            if (so.sector[k] < 0) return r.fail("a sector object's sectors are out of range");
        for (int16_t sp : so.sp_num)
            if (!sprite_or_none(sp)) return r.fail("a sector object's sprites are out of range");
        if (!sprite_or_none(so.sp_child) || !sprite_or_none(so.controller) || !sprite_or_none(so.match_event_sprite))
            return r.fail("a sector object's sprites are out of range");
        if (!sector_or_none(so.mid_sector) || !sector_or_none(so.op_main_sector) ||
            !inrange(so.morph_wall_point, -1, s.numwalls - 1) || !inrange(so.track, -1, MAX_TRACKS - 1))
            return r.fail("a sector object's sector, wall or track is out of range");
        // The point is checked against the length of the track; on a track without points it is
        // left alone.
        if (so.track >= 0 && s.tracks[so.track].NumPoints > 0 &&
            !inrange(so.point, 0, s.tracks[so.track].NumPoints - 1))
            return r.fail("a sector object's track point is out of range");
        if (!inmap(so.xmid, so.ymid, so.zmid)) return r.fail("a sector object lies outside the map");
    }
}

// Puts a checked file's game in place of the running one.
static void commitgame(Scratch &s)
{
    TerminateLevel();
    Terminate3DSounds();
    Terminate3DSounds();
    AnimClear();
    ClearInterpolations();
    // The old records are freed while User still points at them; sprite numbers mean another
    // game's sprites as soon as the new world is in.
    for (int32_t i = 0; i < MAXSPRITES; i++) FreeUser((int16_t)i);
    FreeAllSectUsers();
    FreeAllTracks();
    JS_UnInitLockouts();

    numplayers = s.np, myconnectindex = s.myconnect, connecthead = s.head;
    ChopTics = s.choptics;
    std::memcpy(connectpoint2, s.connect2, sizeof(connectpoint2));
    for (int32_t i = 0; i < s.np; i++) {
        PlayerRec *pp = &Player[i];
        pClearSpriteList(pp);
        // pClearSpriteList leaves an empty ring whose links point at the head inside this player.
        // The record read from the file has null links, so they are kept aside and put back after
        // the copy.
        PANEL_SPRITE_LIST keep = pp->PanelSpriteList;
        *pp = s.players[i];
        pp->PanelSpriteList = keep;
        // The panel sprites, appended in list order (the list was saved in its priority order).
        std::vector<PanelSpriteRec *> list;
        for (SavedPanel &sp : s.panels[i]) {
            PanelSpriteRec *psp = static_cast<PanelSpriteRec *>(std::calloc(1, sizeof(PanelSpriteRec)));
            // If memory runs out the list stays shorter, and links to the sprites that are not
            // there become null through at().
            if (!psp) break;
            *psp = sp.rec;
            PanelSpriteRec *head = reinterpret_cast<PanelSpriteRec *>(&pp->PanelSpriteList);
            // Adds the sprite at the tail of the ring: its successor is the head, its predecessor
            // the old tail. In an empty ring the old tail is the head itself, so the same lines
            // also set the head's Next.
            psp->NextSprite = head;
            psp->PrevSprite = reinterpret_cast<PanelSpriteRec *>(pp->PanelSpriteList.Prev);
            psp->PrevSprite->NextSprite = psp;
            pp->PanelSpriteList.Prev = reinterpret_cast<PANEL_SPRITE_LIST *>(psp);
            list.push_back(psp);
        }
        auto at = [&](int32_t pos) -> PanelSpriteRec * {
            if (pos == 9999) return reinterpret_cast<PanelSpriteRec *>(&pp->PanelSpriteList);
            return pos >= 0 && pos < (int32_t)list.size() ? list[pos] : nullptr;
        };
        // A partner may stand later in the list, so the links are set when the player's sprites
        // all have an address.
        for (size_t k = 0; k < list.size(); k++) list[k]->Partner = at(s.panels[i][k].partner);
        PanelSpriteRec **links[PLAYER_LINKS];
        size_t n = 0;
        // Collects the addresses of the link fields in the order of the lnk calls in the player's
        // visitor, since playerlinks has the positions in that order. The array's size,
        // PLAYER_LINKS, counts the same fields.
        links[n++] = &pp->CurWpn;
        for (PanelSpriteRec *&l : pp->Wpn) links[n++] = &l;
        links[n++] = &pp->Chops;
        for (PanelSpriteRec *&l : pp->InventorySprite) links[n++] = &l;
        links[n++] = &pp->InventorySelectionBox, links[n++] = &pp->MiniBarHealthBox, links[n++] = &pp->MiniBarAmmo;
        for (PanelSpriteRec *&l : pp->MiniBarHealthDigit) links[n++] = &l;
        for (PanelSpriteRec *&l : pp->MiniBarAmmoDigit) links[n++] = &l;
        for (size_t k = 0; k < n; k++) *links[k] = k < s.playerlinks[i].size() ? at(s.playerlinks[i][k]) : nullptr;
    }

    numsectors = s.numsectors, numwalls = s.numwalls;
    std::copy(s.sectors.begin(), s.sectors.end(), sector);
    for (auto &e : s.sectusers) *GetSectUser(e.first) = e.second;
    std::copy(s.walls.begin(), s.walls.end(), wall);
    // Marks each sprite as free before the saved ones are copied in. The free ones are not in the
    // file, and they must carry the sector and status of the two free chains they are linked in.
    for (spriterec &sp : sprite) {
        std::memset(&sp, 0, sizeof(sp));
        sp.statnum = MAXSTATUS, sp.sectnum = MAXSECTORS;
    }
    for (auto &e : s.sprites) sprite[e.first] = e.second;
    std::memcpy(headspritesect, s.headsect, sizeof(s.headsect)),
        std::memcpy(prevspritesect, s.prevsect, sizeof(s.prevsect));
    std::memcpy(nextspritesect, s.nextsect, sizeof(s.nextsect)),
        std::memcpy(headspritestat, s.headstat, sizeof(s.headstat));
    std::memcpy(prevspritestat, s.prevstat, sizeof(s.prevstat)),
        std::memcpy(nextspritestat, s.nextstat, sizeof(s.nextstat));

    for (SavedUser &su : s.users) {
        UserRec *u = AllocUser(su.index);
        *u = su.u;
        // The copy has brought the file's values along; the blocks are allocated anew below, and a
        // failed allocation leaves null.
        u->WallShade = nullptr, u->MoverData = nullptr;
        if (!su.shade.empty() || su.u.WallCount == 0) {
            // A light keeps its (possibly empty) block so that it still reads as a light.
            if (!su.shade.empty() || su.u.WallShade) {
                u->WallShade = static_cast<uint8_t *>(std::malloc(su.shade.empty() ? 1 : su.shade.size()));
                if (u->WallShade && !su.shade.empty()) std::memcpy(u->WallShade, su.shade.data(), su.shade.size());
            }
        }
        if (su.mover) {
            u->MoverData = static_cast<MoverDataRec *>(std::calloc(1, sizeof(MoverDataRec)));
            if (u->MoverData) {
                std::memcpy(u->MoverData->w, su.md.w, sizeof(su.md.w));
                // An array that was absent or empty stays null, as does one for which there is no
                // memory.
                auto copy = [](const std::vector<int32_t> &a) -> int32_t * {
                    if (a.empty()) return nullptr;
                    int32_t *p = static_cast<int32_t *>(std::malloc(a.size() * sizeof(int32_t)));
                    if (p) std::memcpy(p, a.data(), a.size() * sizeof(int32_t));
                    return p;
                };
                u->MoverData->xs = copy(su.xs), u->MoverData->ys = copy(su.ys);
            }
        }
    }

    for (int32_t i = 0; i < MAX_SECTOR_OBJECTS; i++) {
        SectorObject[i] = s.so[i];
        // The sector pointers come back from the sector numbers.
        for (int32_t k = 0; k < MAX_SO_SECTOR; k++)
            SectorObject[i].sectp[k] = s.so[i].xmid != 0x7FFFFFFF && k < s.so[i].num_sectors && s.so[i].sector[k] >= 0
                                           ? &sector[s.so[i].sector[k]]
                                           : nullptr;
    }
    std::memcpy(SineWaveFloor, s.sinewave, sizeof(s.sinewave)), std::memcpy(SineWall, s.sinewall, sizeof(s.sinewall));
    std::memcpy(SpringBoard, s.spring, sizeof(s.spring));
    x_min_bound = s.bounds[0], y_min_bound = s.bounds[1], x_max_bound = s.bounds[2], y_max_bound = s.bounds[3];
    for (int32_t t = 0; t < MAX_TRACKS; t++) {
        Track[t] = s.tracks[t];
        // Set to null first, so that a track without points does not keep a pointer from the
        // record.
        Track[t].TrackPoint = nullptr;
        if (s.points[t].empty()) continue;
        // One zeroed point past the last, as the track set-up leaves it.
        TrackPointRec *p = static_cast<TrackPointRec *>(std::calloc(s.points[t].size() + 1, sizeof(TrackPointRec)));
        if (p) std::memcpy(p, s.points[t].data(), s.points[t].size() * sizeof(TrackPointRec));
        Track[t].TrackPoint = p;
    }

    loc = s.loc;
    std::memcpy(LevelName, s.levelname, sizeof(LevelName));
    screenpeek = s.screenpeek, totalsynctics = s.totalsynctics;
    AnimCnt = (int16_t)s.anims.size();
    for (size_t i = 0; i < s.anims.size(); i++) {
        SavedAnim &sa = s.anims[i];
        Anim[i] = sa.a;
        // The stored offset is already one in memory; added to the address of the record just
        // allocated it gives the field. Animations of kind 0 had their pointer resolved by
        // readgame.
        if (sa.kind == -2)
            Anim[i].ptr = reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(User[sa.owner]) + sa.offset);
        if (sa.kind == -3)
            Anim[i].ptr = reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(SectUser[sa.owner]) + sa.offset);
    }

    totalclock = s.totalclock, numframes = s.numframes, randomseed = s.randomseed;
    numpalookups = s.numpalookups, NormalVisibility = s.normalvis, visibility = s.visibility;
    parallaxtype = s.parallaxtype, parallaxyoffs = s.parallaxyoffs;
    std::memcpy(pskyoff, s.pskyoff, sizeof(pskyoff)), pskybits = s.pskybits;
    BorderInfo = s.border;
    MoveSkip2 = s.moveskip[0], MoveSkip4 = s.moveskip[1], MoveSkip8 = s.moveskip[2];

    numinterpolations = s.numinterp, startofdynamicinterpolations = s.startdyn;
    std::memcpy(oldipos, s.oldipos, sizeof(oldipos)), std::memcpy(bakipos, s.bakipos, sizeof(bakipos));
    // These pointers lead into the game's fixed arrays, whose addresses do not change with a load,
    // so they can be copied as they are.
    std::memcpy(curipos, s.curipos, sizeof(curipos));
    short_numinterpolations = s.snuminterp, short_startofdynamicinterpolations = s.sstartdyn;
    std::memcpy(short_oldipos, s.soldipos, sizeof(short_oldipos)),
        std::memcpy(short_bakipos, s.sbakipos, sizeof(short_bakipos));
    std::memcpy(short_curipos, s.scuripos, sizeof(short_curipos));

    ORG_TILE *lists[4] = {&orgwalllist, &orgwalloverlist, &orgsectorceilinglist, &orgsectorfloorlist};
    for (int32_t l = 0; l < 4; l++)
        for (const ORG_TILE &o : s.org[l])
            if (ORG_TILE *n = InitOrgTile(lists[l])) n->index = o.index, n->orgpicnum = o.orgpicnum;

    std::memcpy(mirror, s.mirrors, sizeof(mirror));
    mirrorcnt = s.mirrorcnt, mirrorinview = s.mirrorinview;
    StarQueueHead = s.qhead[0], HoleQueueHead = s.qhead[1], WallBloodQueueHead = s.qhead[2];
    FloorBloodQueueHead = s.qhead[3], GenericQueueHead = s.qhead[4], LoTsurinsQueueHead = s.qhead[5];
    std::memcpy(StarQueue, s.star, sizeof(StarQueue)), std::memcpy(HoleQueue, s.hole, sizeof(HoleQueue));
    std::memcpy(WallBloodQueue, s.wallblood, sizeof(WallBloodQueue));
    std::memcpy(FloorBloodQueue, s.floorblood, sizeof(FloorBloodQueue));
    std::memcpy(GenericQueue, s.generic, sizeof(GenericQueue)),
        std::memcpy(LoTsurinsQueue, s.lotsurins, sizeof(LoTsurinsQueue));

    PlayClock = s.playclock, TotalKillable = s.totalkillable, gNet = s.gnet;
    std::memcpy(LevelSong, s.levelsong, sizeof(s.levelsong));
    std::memcpy(palette, s.palette, 768), std::memcpy(palette_data, s.palette_data, 768);
    // The sound settings are the running program's, not the file's.
    GameSettingsRec kept = gs;
    gs = s.gs;
    gs.SoundVolume = kept.SoundVolume, gs.MusicVolume = kept.MusicVolume;
    gs.FxOn = kept.FxOn, gs.MusicOn = kept.MusicOn, gs.Ambient = kept.Ambient;
    std::memcpy(picanm, s.picanm, sizeof(s.picanm));
    LevelSecrets = s.levelsecrets;
    std::memcpy(show2dwall, s.map2dwall, sizeof(show2dwall)),
        std::memcpy(show2dsprite, s.map2dsprite, sizeof(show2dsprite));
    std::memcpy(show2dsector, s.map2dsector, sizeof(show2dsector));
    Bunny_Count = s.bunnycount;
    std::memcpy(UserMapName, s.usermapname, sizeof(s.usermapname));
    GodMode = s.godmode, serpwasseen = s.serpseen, sumowasseen = s.sumoseen, murgonwasseen = s.murgonseen;
    std::memcpy(BossSpriteNum, s.bosses, sizeof(s.bosses));
    int32_t *sink = SinkDepths();
    // Clears the depths beyond the sectors of this level, for which the file holds nothing.
    std::fill(sink, sink + MAXSECTORS, 0);
    std::copy(s.sinkdepth.begin(), s.sinkdepth.end(), sink);
    FootMode = s.footmode, left_foot = s.leftfoot, wait_active_check_offset = s.waitactive;
    Level = s.level, Skill = s.skill;
}

// Opens the slot and reads it whole into memory; the stream reads from that copy. A file larger than any save is
// not read at all.
static FILE *openslot(int16_t save_num, std::vector<uint8_t> &bytes, std::string &why)
{
    FILE *f = std::fopen(slotname(save_num).c_str(), "rb");
    if (!f) {
        why = "it cannot be opened";
        return nullptr;
    }
    // A failed seek gives -1 and is reported like a failed read. The size is tested before memory
    // is reserved for it.
    const long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    if (size < 0 || size > MAX_SAVE_BYTES || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        why = size > MAX_SAVE_BYTES ? "it is larger than any save" : "it cannot be read";
        return nullptr;
    }
    bytes.reserve((size_t)size + 1);
    uint8_t chunk[65536];
    size_t n;
    // The limit is tested in the loop as well, so reading stops at most one chunk past it even if
    // the file is longer now than when it was measured.
    while (bytes.size() <= (size_t)MAX_SAVE_BYTES && (n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (bytes.size() > (size_t)MAX_SAVE_BYTES) {
        why = "it is larger than any save";
        return nullptr;
    }
    if (bytes.empty()) bytes.push_back(0);  // fmemopen needs a buffer; a lone byte reads as a short file
    // The stream reads directly from bytes, so the vector must outlive the stream and must not be
    // changed until it is closed.
    return fmemopen(bytes.data(), bytes.size(), "rb");
}

// Takes the first item off the stream, which must stand at the beginning. Both the load and the
// menu's list go on from there.
static bool versionmatches(FILE *f)
{
    uint8_t b[4];
    if (dfread(b, 4, 1, f) != 1) return false;
    return (int32_t)(b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24) == GameVersion;
}

// The screen as the saved game showed it: the local player's tint from its record (its working palette, or the
// overlay of the OpenGL modes), else the game palette. The diving and night-vision tints are in the record already
// (starting them again would restart a tint or replace a damage flash the saved game was showing), and the palette a
// tint decays towards is the game palette, as it was when the tint began.
static void showsavedtint(PlayerRec *pp)
{
    // Modes from 3 up are the OpenGL ones, where the tint is an overlay; the others change the
    // palette itself. The untinted screen is set first, so a player without a fade ends with the
    // plain picture.
    const bool gl = getrendermode() >= 3;
    if (gl) setpalettefade(0, 0, 0, 0);
    else COVERsetbrightness(gs.Brightness, palette_data);
    GetPaletteFromVESA(ppalette[pp - Player]);
    if (pp->FadeAmt == 0) return;
    if (gl) {
        const uint8_t *color = &palette_data[pp->StartColor * 3];
        // The ramp is indexed by the distance of the fade from 32: an amount of 10 or of -10 gives
        // entry 22. The result is held within 0 to 31, so an amount above 32 uses entry 0.
        const int32_t i = 32 - (pp->FadeAmt < 0 ? -pp->FadeAmt : pp->FadeAmt);
        setpalettefade(color[0], color[1], color[2], (uint8_t)faderamp[i < 0 ? 0 : i > 31 ? 31 : i]);
    } else {
        set_pal(pp->TempPal);
    }
}

// Returns 0 with the saved game running, or -1 with a console message and the running game as it
// was. Opening, version check, reading and cross-check come before commitgame, after which there
// is no way back.
int32_t LoadGame(int16_t save_num)
{
    Saveable_Init();
    std::vector<uint8_t> bytes;
    std::string why;
    FILE *f = openslot(save_num, bytes, why);
    if (!f) {
        CON_Message("\"%s\" not loaded: %s.", slotname(save_num).c_str(), why.c_str());
        return -1;
    }
    if (!versionmatches(f)) {
        std::fclose(f);
        CON_Message(FOREIGN_SAVE);
        return -1;
    }
    // The parentheses zero the whole record, arrays included, so whatever a reader that stopped
    // early did not fill has a defined value.
    std::unique_ptr<Scratch> s(new Scratch());
    Reader r(f);
    readgame(r, *s);
    std::fclose(f);
    // The cross-check indexes by values that readgame has tested, so it may not run on a file that
    // failed there.
    if (r.ok()) crosscheck(r, *s);
    if (!r.ok()) {
        if (r.fault == FOREIGN_SAVE) CON_Message(FOREIGN_SAVE);
        else CON_Message("\"%s\" is damaged (%s): not loaded.", slotname(save_num).c_str(), r.fault.c_str());
        return -1;
    }

    commitgame(*s);

    // Tiles and sounds are loaded again when the save is of another level than the one cached
    // last. The names are compared without regard to case.
    if (strcasecmp(LevelName, CacheLastLevel) != 0) {
        SetupPreCache();
        DoTheCache();
    }
    // The simulation's own counters (the random seed, the move-skip phases, the play clock, the frame clock) go on
    // as saved, so the game continues exactly as it would have.
    // The frame clock goes on from the saved value, as the game would have.
    ototalclock = totalclock;
    InitNetVars();
    SetupAspectRatio();
    SetRedrawScreen(&Player[myconnectindex]);
    COVERsetbrightness(gs.Brightness, palette_data);
    // The view goes back to the local player, whoever was being watched when the game was saved.
    screenpeek = (int16_t)myconnectindex;
    PlayingLevel = Level;
    // The level's own track first, its song file only when the track cannot play (the table has no row for
    // the last level number).
    PlaySong(LevelSong, RedBookSong[Level < 30 ? Level : 29], 1, 1);
    // The ambient sounds were stopped with the old level and are not in the file, so they are
    // started again when the player's setting asks for them.
    if (gs.Ambient) StartAmbientSound();
    for (int32_t i = 0; i < numplayers; i++) {
        PlayerRec *pp = &Player[i];
        // A voice handle belongs to the sound system of the run that saved it. Kept, it could be
        // taken for a voice playing now.
        pp->PlayerTalking = 0;
        pp->TalkVocnum = pp->TalkVocHandle = -1;
        // The palette flashes keep no flag of their own: a tint is its fade amount, colour and working palette,
        // saved with the player, so it carries on from where it was saved like the rest of the game.
    }
    NewGame = 0;
    // This comes after the brightness call above, which sets the plain palette and would wipe the
    // tint out again.
    showsavedtint(&Player[myconnectindex]);
    return 0;
}

// The slot's header straight from its file: the list never reads more than the header, whatever the file holds.
struct SlotHeader {
    char descr[80];
    int16_t level, skill;
    bool current;  // made by this build: its thumbnail and game can be read
};

// On success the stream is left open right before the picture, which ScreenLoad can read next, and
// the caller has to close it. On failure it is closed here and null comes back.
static FILE *readheader(int16_t save_num, SlotHeader &h)
{
    FILE *f = std::fopen(slotname(save_num).c_str(), "rb");
    if (!f) return nullptr;
    uint8_t b[8];
    // Each item is a block of the stream of its own, read as it was written.
    if (!versionmatches(f) || dfread(h.descr, 1, 80, f) != 80 || dfread(b, 2, 1, f) != 1 ||
        dfread(b + 2, 2, 1, f) != 1) {
        std::fclose(f);
        return nullptr;
    }
    // The description is ended here, as the file may hold 80 bytes without a zero.
    h.descr[79] = 0;
    h.level = (int16_t)(b[0] | b[1] << 8);
    h.skill = (int16_t)(b[2] | b[3] << 8);
    // Another fingerprint is no failure of the header: the list can still show the slot, and
    // current tells the caller to leave the rest of the file alone.
    h.current =
        dfread(b + 4, 4, 1, f) == 1 && (b[4] | b[5] << 8 | b[6] << 16 | (uint32_t)b[7] << 24) == savefingerprint();
    return f;
}

// Fills 80 bytes. If the slot has no readable header, descr keeps what it held, so the caller
// decides what an empty slot shows.
void LoadGameDescr(int16_t save_num, char *descr)
{
    SlotHeader h;
    if (FILE *f = readheader(save_num, h)) {
        std::memcpy(descr, h.descr, 80);
        std::fclose(f);
    }
}

// The stream must stand at the picture. A short read leaves the tile as it was, and a tile that is
// not in memory is skipped.
void ScreenLoad(FILE *fil)
{
    std::vector<uint8_t> thumb(SAVE_TILE_BYTES);
    if (dfread(thumb.data(), SAVE_TILE_BYTES, 1, fil) != 1) return;
    if (waloff[SAVE_TILE]) std::memcpy(reinterpret_cast<void *>(waloff[SAVE_TILE]), thumb.data(), SAVE_TILE_BYTES);
}

// A save of another build shows its description, level and skill but no picture.
int32_t LoadGameFullHeader(int16_t save_num, char *descr, int16_t *level, int16_t *skill)
{
    SlotHeader h;
    FILE *f = readheader(save_num, h);
    if (!f) return -1;
    std::memcpy(descr, h.descr, 80);
    *level = h.level, *skill = h.skill;
    int32_t result = -1;
    if (h.current) {
        // The tile is set up before the picture is copied into it. The set-up's result is what the
        // caller gets.
        result = ScreenLoadSaveSetup(&Player[myconnectindex]);
        ScreenLoad(f);
    }
    std::fclose(f);
    // A save of another build gives -1 although the description, level and skill have been filled
    // in, so the caller may still show them.
    return result;
}
