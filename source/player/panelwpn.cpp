// The weapon in the player's hands: the weapon keys, selection and fall-back, and the list of its state tables.
#include "panelwpn.h"
#include "panelwpnanim.h"

#include "settings.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "inv.h"
#include "jweapon.h"
#include "melee.h"
#include "player.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"
#include "vis.h"
#include "damage.h"
#include "explosion.h"
#include "playerlaunch.h"

#include "build.h"
#include "enginemath.h"
#include "fx_man.h"
#include "mmulti.h"

// Decides which weapon the player holds and moves the panel sprites that show it. WeaponOperate
// turns a weapon key into a call of one InitWeapon function, and WeaponOK reaches the same
// functions through DamageData when ammunition runs short. Those functions check ownership, get
// the weapon's sprite from WeaponSprite and normally pass it to SwitchTo, which lowers the old
// weapon with RetractCurWpn before the new one becomes CurWpn. Lowering sets P_HOLSTERED, and
// while that flag stands a new selection is refused unless the weapon was put away at death.
// WpnUziType tells RetractCurWpn whether both uzis go down or just the second.
int32_t railvochandle = 0;

// Each entry serves both as a bit number in WpnFlags and as an index into WpnAmmo. WeaponOK walks
// exactly ten entries, so a change of length must be made there too.
const uint8_t wpn_order[10] = {2, 3, 4, 5, 6, 7, 8, 9, 1, 0};

// ---------------------------------------------------------------------------------------------------------------
// The state tables by name (the animators and the tables live with their weapon family)

#define TABLE(t)                                                                                                       \
    {                                                                                                                  \
#t, t, (int)(sizeof(t) / sizeof(t[0]))                                                                         \
    }
// The count comes from sizeof, so a table can be listed here only if its declaration in the header
// gives its size.
const PanelTableInfo WeaponPanelTables[] = {
    TABLE(ps_PresentStar),     TABLE(ps_StarHide),          TABLE(ps_StarRest),
    TABLE(ps_ThrowStar),       TABLE(ps_RetractStar),       TABLE(ps_ShotgunShell),
    TABLE(ps_PresentShotgun),  TABLE(ps_ShotgunRest),       TABLE(ps_ShotgunHide),
    TABLE(ps_ShotgunRecoil),   TABLE(ps_ShotgunRecoilAuto), TABLE(ps_ShotgunFire),
    TABLE(ps_ShotgunAutoFire), TABLE(ps_ShotgunReload),     TABLE(ps_RetractShotgun),
    TABLE(ps_ShotgunFlash),    TABLE(ps_PresentRail),       TABLE(ps_RailRest),
    TABLE(ps_RailHide),        TABLE(ps_RailRecoil),        TABLE(ps_RailFire),
    TABLE(ps_RailFireEMP),     TABLE(ps_RetractRail),       TABLE(ps_PresentHothead),
    TABLE(ps_HotheadHide),     TABLE(ps_RetractHothead),    TABLE(ps_HotheadRest),
    TABLE(ps_HotheadRestRing), TABLE(ps_HotheadRestNapalm), TABLE(ps_HotheadAttack),
    TABLE(ps_HotheadRing),     TABLE(ps_HotheadNapalm),     TABLE(ps_HotheadTurn),
    TABLE(ps_HotheadTurnRing), TABLE(ps_HotheadTurnNapalm), TABLE(ps_OnFire),
    TABLE(ps_PresentMicro),    TABLE(ps_MicroRest),         TABLE(ps_MicroHide),
    TABLE(ps_InitNuke),        TABLE(ps_MicroRecoil),       TABLE(ps_MicroFire),
    TABLE(ps_MicroSingleFire), TABLE(ps_RetractMicro),      TABLE(ps_MicroHeatFlash),
    TABLE(ps_MicroNukeFlash),  TABLE(ps_PresentHeart),      TABLE(ps_HeartRest),
    TABLE(ps_HeartHide),       TABLE(ps_HeartAttack),       TABLE(ps_RetractHeart),
    TABLE(ps_HeartBlood),      TABLE(ps_HeartBloodSmall),   TABLE(ps_PresentGrenade),
    TABLE(ps_GrenadeRest),     TABLE(ps_GrenadeHide),       TABLE(ps_GrenadeFire),
    TABLE(ps_GrenadeRecoil),   TABLE(ps_RetractGrenade),    TABLE(ps_PresentMine),
    TABLE(ps_MineRest),        TABLE(ps_MineHide),          TABLE(ps_MineThrow),
    TABLE(ps_RetractMine),     TABLE(ps_PresentUzi),        TABLE(ps_UziHide),
    TABLE(ps_RetractUzi),      TABLE(ps_PresentUziReload),  TABLE(ps_FireUzi),
    TABLE(ps_PresentUzi2),     TABLE(ps_Uzi2Hide),          TABLE(ps_RetractUzi2),
    TABLE(ps_FireUzi2),        TABLE(ps_UziNull),           TABLE(ps_Uzi2Null),
    TABLE(ps_Uzi2Suicide),     TABLE(ps_UziShell),          TABLE(ps_Uzi2Shell),
    TABLE(ps_UziEject),        TABLE(ps_UziClip),           TABLE(ps_UziReload),
    TABLE(ps_UziDoneReload),   TABLE(ps_PresentFist),       TABLE(ps_FistRest),
    TABLE(ps_FistHide),        TABLE(ps_PresentFist2),      TABLE(ps_Fist2Rest),
    TABLE(ps_Fist2Hide),       TABLE(ps_RetractFist),       TABLE(ps_FistSwing),
    TABLE(ps_Fist2Swing),      TABLE(ps_Fist3Swing),        TABLE(ps_Kick),
    TABLE(ps_PresentSword),    TABLE(ps_SwordRest),         TABLE(ps_SwordHide),
    TABLE(ps_RetractSword),    TABLE(ps_SwordSwing),        TABLE(ps_ChopsAttack1),
    TABLE(ps_ChopsAttack2),    TABLE(ps_ChopsAttack3),      TABLE(ps_ChopsAttack4),
    TABLE(ps_ChopsWait),       TABLE(ps_ChopsRetract),
};
#undef TABLE
// Derived from the initializer, so adding or removing a table needs no change here.
const int NumWeaponPanelTables = (int)(sizeof(WeaponPanelTables) / sizeof(WeaponPanelTables[0]));

// Finds the table by testing whether the pointer lies inside its address range. For &ps_FireUzi[5]
// the result is "ps_FireUzi" with entry 5; a null pointer falls in no range and gives "none" with
// -1.
const char *WeaponStateName(const PanelStateRec *st, int *entry)
{
    for (const PanelTableInfo &t : WeaponPanelTables)
        if (st >= t.table && st < t.table + t.count) {
            *entry = (int)(st - t.table);
            return t.name;
        }
    *entry = -1;
    return "none";
}

// ---------------------------------------------------------------------------------------------------------------
// Selection

// How one weapon comes into the hands.
struct WEAPON_SEL {
    // Index into Wpn and WpnAmmo, and bit number in WpnFlags.
    int16_t num;
    // The rest position on the panel; WeaponSprite spawns here and then shifts the sprite down.
    int16_t x, y;
    // Copied into the sprite by SwitchTo, except that idle is passed separately because the flame
    // weapon picks its rest state by mode.
    const PanelStateRec *raise, *idle, *fire, *lower;
    int16_t sound;
    uint32_t soundflags;
};

static const WEAPON_SEL SelStar = {WPN_STAR,       240, 208, ps_PresentStar, ps_StarRest, ps_ThrowStar,
                                   ps_RetractStar, 279, 9};
static const WEAPON_SEL SelShotgun = {WPN_SHOTGUN,       202, 200, ps_PresentShotgun, ps_ShotgunRest, ps_ShotgunFire,
                                      ps_RetractShotgun, 240, 1};
static const WEAPON_SEL SelMicro = {WPN_MICRO,       160, 205, ps_PresentMicro, ps_MicroRest, ps_MicroFire,
                                    ps_RetractMicro, 241, 1};
static const WEAPON_SEL SelGrenade = {WPN_GRENADE,       180, 200, ps_PresentGrenade, ps_GrenadeRest, ps_GrenadeFire,
                                      ps_RetractGrenade, 242, 1};
static const WEAPON_SEL SelMine = {WPN_MINE,       210, 200, ps_PresentMine, ps_MineRest, ps_MineThrow,
                                   ps_RetractMine, 279, 9};
static const WEAPON_SEL SelRail = {WPN_RAIL,       166, 200, ps_PresentRail, ps_RailRest, ps_RailFire,
                                   ps_RetractRail, 243, 1};
static const WEAPON_SEL SelHothead = {WPN_HOTHEAD,       216, 200, ps_PresentHothead, ps_HotheadRest, ps_HotheadAttack,
                                      ps_RetractHothead, 102, 9};
static const WEAPON_SEL SelHeart = {WPN_HEART,       170, 212, ps_PresentHeart, ps_HeartRest, ps_HeartAttack,
                                    ps_RetractHeart, 27,  13};

// The weapon number must be between 0 and 31, since it is a shift count on a 32-bit mask.
static bool Owned(const PlayerRec *pp, int w) { return (pp->WpnFlags & (1u << w)) != 0; }

// The weapon's sprite, spawned just below its rest position when it has none.
static PanelSpriteRec *WeaponSprite(PlayerRec *pp, const WEAPON_SEL &w)
{
    // The sprite is kept in Wpn after the first selection, so later selections reuse it with
    // whatever position and state it has by then.
    if (!pp->Wpn[w.num]) {
        PanelSpriteRec *psp = pSpawnSprite(pp, w.raise, 128, w.x, w.y);
        pp->Wpn[w.num] = psp;
        // Moves it down by the height of the first raising picture, so that the raise has a
        // distance to cover.
        AddY(psp, tilesizy[w.raise->Pic]);
    }
    return pp->Wpn[w.num];
}

// Makes the sprite the weapon in hand: the old one goes down while this one comes up. The sound plays unless the
// caller plays it itself (-1).
static void SwitchTo(PlayerRec *pp, PanelSpriteRec *psp, const WEAPON_SEL &w, const PanelStateRec *idle,
                     bool sound = true)
{
    PlayerUpdateWeapon(pp, w.num);
    // Must come before RetractCurWpn: with any other value an uzi in hand would stay up and lose
    // just its partner.
    pp->WpnUziType = 2;
    // Works on CurWpn, so it has to run before the new sprite is stored there. It also sets
    // P_HOLSTERED when a weapon goes down.
    RetractCurWpn(pp);
    pp->CurWpn = psp;
    psp->Flags |= PANF_SECTOR_SHADE;
    psp->RaiseState = w.raise;
    psp->IdleState = idle;
    psp->FireState = w.fire;
    psp->LowerState = w.lower;
    pSetState(psp, w.raise);
    if (sound) WeaponSound(pp, w.sound, w.soundflags);
    // A set latch bit means the key counts as ready, so a fire key still held down works for the
    // new weapon without being released. This also undoes the clearing done in WeaponOK.
    pp->KeyLatch |= FIRE_BIT;
}

// The plain selection: nothing when refused; true when the weapon has just become the one in hand.
static bool SelectPlain(PlayerRec *pp, const WEAPON_SEL &w)
{
    // Ownership is tested before WeaponSprite runs, so no sprite is ever spawned here for a weapon
    // the player lacks.
    if (Prediction || !Owned(pp, w.num) || (pp->Flags & P_HOLSTERED)) return false;
    PanelSpriteRec *psp = WeaponSprite(pp, w);
    if (psp == pp->CurWpn) return false;
    SwitchTo(pp, psp, w, w.idle);
    return true;
}

static const WEAPON_SEL SelFist = {WPN_FIST, 302, 200, ps_PresentFist, ps_FistRest, ps_FistSwing, ps_RetractFist, 0, 9};
static const WEAPON_SEL SelSword = {WPN_SWORD,       332, 200, ps_PresentSword, ps_SwordRest, ps_SwordSwing,
                                    ps_RetractSword, 238, 9};
// Idle and fire share one table: entry 0 is the idle state and the firing sequence starts at entry
// 1, so inserting an entry at the front would shift both.
static const WEAPON_SEL SelUzi = {WPN_UZI,       260, 208, ps_PresentUzi, &ps_FireUzi[0], &ps_FireUzi[1],
                                  ps_RetractUzi, 239, 1};

// A weapon put away at death comes back when selected again: nothing else happens.
static bool ReraiseAfterDeath(PlayerRec *pp, PanelSpriteRec *old, uint32_t alsoclear)
{
    // A missing sprite or one not hidden by death returns false, and the caller goes on with a
    // normal selection.
    if (!old || !(old->Flags & PANF_DEATH_HIDE)) return false;
    old->Flags &= ~PANF_DEATH_HIDE;
    // Clearing P_HOLSTERED lets later selections through again; alsoclear names further flags to
    // drop with it, such as P_WEAPON_LOCKED for the sword.
    pp->Flags &= ~(P_HOLSTERED | alsoclear);
    if (pp->CurWpn) pSetState(pp->CurWpn, pp->CurWpn->RaiseState);
    return true;
}

void InitWeaponFist(PlayerRec *pp)
{
    if (Prediction) return;
    // Without fists, or while a weapon is going down, the request passes to the sword.
    // WpnFirstType is changed as well, so that key 1 remembers the sword from then on.
    if (!Owned(pp, WPN_FIST) || (pp->Flags & P_HOLSTERED)) {
        pp->WpnFirstType = WPN_SWORD;
        InitWeaponSword(pp);
        return;
    }
    PanelSpriteRec *psp = WeaponSprite(pp, SelFist);
    if (psp == pp->CurWpn) return;
    // The sound is suppressed, so the 0 in SelFist is never played; the remark below takes its
    // place.
    SwitchTo(pp, psp, SelFist, SelFist.idle, false);
    pp->PunchCount = 0;
    // A remark as the fists come up, drawn from the game generator on every machine.
    const int v = krand1() & 1023;
    // Of the 1024 values, 901 to 1023 give the first remark (123 chances), 801 to 900 and 701 to
    // 800 give the others (100 each), and the remaining 701 stay silent.
    if (v >= 901) WeaponSound(pp, 247, 9);
    else if (v > 800) WeaponSound(pp, 261, 9);
    else if (v > 700) WeaponSound(pp, 262, 9);
}

void InitWeaponSword(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_SWORD)) return;
    // Has to precede SelectPlain, which refuses as long as P_HOLSTERED is set; this call is what
    // clears it after a death.
    if (ReraiseAfterDeath(pp, pp->Wpn[WPN_SWORD], P_WEAPON_LOCKED)) return;
    if (!SelectPlain(pp, SelSword)) return;
    // From here on the code runs for the local player alone, so the draw must not come from
    // krand1, whose sequence all machines have to step through together.
    if (pp != &Player[myconnectindex]) return;
    const int v = StdRandomRange(1024);
    if (v >= 901) WeaponSound(pp, 247, 9);
    else if (v > 800) WeaponSound(pp, 261, 9);
    else if (v > 700) WeaponSound(pp, 262, 9);
    else if (v > 600) PlayerSound(361, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}

// Handles both a fresh selection and a change between one and two uzis. When the uzi is already in
// hand, WpnUziType holds the wanted mode: 1 for a single uzi, 0 for the pair.
void InitWeaponUzi(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_UZI) || (pp->Flags & P_HOLSTERED)) return;
    pp->WeaponType = WPN_UZI;
    PanelSpriteRec *psp = WeaponSprite(pp, SelUzi);
    if (psp == pp->CurWpn) {
        // Since WpnUziType is 1 here and not 2, RetractCurWpn leaves the first uzi up and lowers
        // its partner alone.
        if (psp->Partner && pp->WpnUziType == 1) RetractCurWpn(pp);
        else if ((psp->Flags & PANF_UZI_HAS_SECOND) && pp->WpnUziType == 0 && !(psp->Flags & PANF_UZI_RELOADING))
            InitWeaponUzi2(psp);
        // A newly taken second uzi is raised at once, unless the first is reloading. The taken
        // flag is dropped in both cases.
        if ((pp->Flags & P_UZI_TAKEN) && !(psp->Flags & PANF_UZI_HAS_SECOND)) {
            pp->Flags &= ~P_UZI_TAKEN;
            if (!(psp->Flags & PANF_UZI_RELOADING)) InitWeaponUzi2(psp);
        }
        return;
    }
    pp->Flags &= ~P_UZI_TAKEN;
    SwitchTo(pp, psp, SelUzi, SelUzi.idle);
    // SwitchTo has left WpnUziType at 2, which InitWeaponUzi2 accepts and turns into 0. It still
    // refuses while P_HOLSTERED is set by a weapon on its way down.
    if (pp->Flags & P_TWO_UZI) InitWeaponUzi2(psp);
}

PanelSpriteRec *InitWeaponUzi2(PanelSpriteRec *uzi1)
{
    PlayerRec *pp = uzi1->Owner;
    // Refuses in single mode, when a second uzi is still attached, or while a weapon is being
    // lowered, so a pair never gets a third sprite.
    if (pp->WpnUziType == 1 || (pp->CurWpn && pp->CurWpn->Partner) || (pp->Flags & P_HOLSTERED)) return nullptr;
    uzi1->Flags |= PANF_UZI_HAS_SECOND;
    pp->WpnUziType = 0;
    PanelSpriteRec *psp = pSpawnSprite(pp, ps_PresentUzi2, 128, 60, 208);
    AddY(psp, Height(psp));
    // The two sprites point at each other; RetractCurWpn relies on this link to lower the second
    // together with the first.
    uzi1->Partner = psp;
    psp->Partner = uzi1;
    psp->RaiseState = ps_PresentUzi2;
    psp->IdleState = &ps_FireUzi2[0];
    psp->FireState = &ps_FireUzi2[1];
    psp->LowerState = ps_RetractUzi2;
    psp->Flags |= PANF_SECTOR_SHADE | PANF_UZI_SECOND;
    PlaceOverlay(psp->Overlay[0], 32, -73);
    psp->Overlay[0].Pic = 2040;
    return psp;
}

void InitWeaponStar(PlayerRec *pp)
{
    // Fewer than three stars count as none for selection, so two left in the pack do not bring the
    // weapon up.
    if (Prediction || !Owned(pp, WPN_STAR) || pp->WpnAmmo[WPN_STAR] < 3) return;
    if (ReraiseAfterDeath(pp, pp->Wpn[WPN_STAR], 0)) return;
    if (!SelectPlain(pp, SelStar)) return;
    if (pp == &Player[myconnectindex] && !useDarts && StdRandomRange(1000) > 900)
        PlayerSound(362, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}

void InitWeaponShotgun(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_SHOTGUN) || (pp->Flags & P_HOLSTERED)) return;
    // Set even when the shotgun is already in hand, because the return for that case comes further
    // down.
    pp->WeaponType = WPN_SHOTGUN;
    PanelSpriteRec *psp = WeaponSprite(pp, SelShotgun);
    if (psp == pp->CurWpn) return;
    psp->WeaponNumber = WPN_SHOTGUN;
    SwitchTo(pp, psp, SelShotgun, SelShotgun.idle);
}

void InitWeaponRail(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_RAIL) || (pp->Flags & P_HOLSTERED)) return;
    pp->WeaponType = WPN_RAIL;
    PanelSpriteRec *psp = WeaponSprite(pp, SelRail);
    if (psp == pp->CurWpn) return;
    psp->WeaponNumber = WPN_RAIL;
    SwitchTo(pp, psp, SelRail, SelRail.idle);
    // The handle is kept in a global so that the hum can be reached after this function ends.
    railvochandle = PlaySound(270, &pp->PosX, &pp->PosY, &pp->PosZ, 9);
    // Takes no handle, so it belongs directly after the PlaySound whose owner it sets.
    Set3DSoundOwner(pp->PlayerSprite);
}

void InitWeaponHothead(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_HOTHEAD) || (pp->Flags & P_HOLSTERED)) return;
    PanelSpriteRec *psp = WeaponSprite(pp, SelHothead);
    if (psp == pp->CurWpn) return;
    // Guards the three-entry HotheadRestStates against an index out of range; a mode of 3 or more
    // is shown as mode 0.
    const int t = pp->WpnFlameType < 3 ? pp->WpnFlameType : 0;
    psp->WeaponNumber = WPN_HOTHEAD;
    SwitchTo(pp, psp, SelHothead, HotheadRestStates[t]);
    psp->MoveAngle = 768;
    psp->MoveSpeed = 512;
    // The overlay picture follows the mode: 2055, 2056 or 2057 for modes 0, 1 and 2.
    psp->Overlay[0].Pic = (int16_t)(2055 + t);
    psp->Overlay[0].OffsetX = 0;
    psp->Overlay[0].OffsetY = 0;
}

void InitWeaponMicro(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_MICRO) || (pp->Flags & P_HOLSTERED)) return;
    PanelSpriteRec *psp = WeaponSprite(pp, SelMicro);
    if (psp == pp->CurWpn) {
        // With the launcher already up, a pending nuke starts arming at once. WpnNukeInit is
        // cleared as it is used, so the sequence is entered once per request.
        if (pp->WpnNukeInit && pp->WpnRocketType == 2 && !pp->WpnMicroState && pp->WpnRocketNuke &&
            !pp->WpnNukeArming) {
            pp->WpnNukeInit = 0;
            pp->WpnMicroState = 1;
            pSetState(psp, ps_InitNuke);
        }
        return;
    }
    // Coming from another weapon, the sprite has to play its raising state first, so ps_InitNuke
    // is not entered here; WpnNukeInit stays set to mark the arming as pending.
    if (pp->WpnRocketType == 2 && !pp->WpnMicroState && !pp->WpnNukeArming) {
        pp->WpnMicroState = 1;
        pp->WpnNukeInit = 1;
    }
    SwitchTo(pp, psp, SelMicro, SelMicro.idle);
}

void InitWeaponGrenade(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_GRENADE) || (pp->Flags & P_HOLSTERED)) return;
    PanelSpriteRec *psp = WeaponSprite(pp, SelGrenade);
    if (psp == pp->CurWpn) return;
    SwitchTo(pp, psp, SelGrenade, SelGrenade.idle);
    // The launcher swings in from the lower left.
    psp->SpinAngle = 1800;
    AddY(psp, 34);
    AddX(psp, -45);
    psp->MoveAngle = 384;
    psp->MoveSpeed = 680;
}

void InitWeaponMine(PlayerRec *pp)
{
    if (Prediction) return;
    // Tested before ownership, so the message appears for an empty stock whether or not the weapon
    // is owned.
    if (pp->WpnAmmo[WPN_MINE] < 1) {
        PutStringInfo(pp, "Out of Sticky Bombs!");
        return;
    }
    SelectPlain(pp, SelMine);
}

void InitWeaponHeart(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_HEART) || (pp->Flags & P_HOLSTERED)) return;
    PanelSpriteRec *psp = WeaponSprite(pp, SelHeart);
    if (psp == pp->CurWpn) return;
    WeaponSound(pp, SelHeart.sound, SelHeart.soundflags);
    // The sound was started just above, so SwitchTo is told not to play it a second time.
    SwitchTo(pp, psp, SelHeart, SelHeart.idle, false);
}

// ---------------------------------------------------------------------------------------------------------------
// The weapon keys, fall-back, lowering

static int CurWeaponNum(const PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    return u ? u->WeaponNum : -1;
}

int WeaponOperate(PlayerRec *pp)
{
    InventoryKeys(pp);
    // Any uzi mode above 2 stops all weapon handling, including the fire pause; only the inventory
    // keys have been served by then.
    if (pp->WpnUziType > 2) return 1;
    if (pp->FirePause > 0) {
        // Counts down by 3 per call and stops at zero, so a pause of 7 goes 4, 1, 0. The exact
        // zero matters, since firing below tests for equality.
        pp->FirePause = (int16_t)(pp->FirePause - 3);
        if (pp->FirePause < 0) pp->FirePause = 0;
    }
    // The driver of a vehicle does not ride it (riding is for those carried along): the gun belongs to the object
    // under the player's control, driven on the spot or from a station.
    const SECTOR_OBJECT *sop = pp->SectObjControl;
    // While such an object is controlled, the fire key works its gun and the function returns, so
    // weapon keys have no effect.
    if (sop && sop->track >= 96 && sop->track <= 99 && (sop->flags & 0x800)) {
        if (FireHeld(pp) && (pp->KeyLatch & FIRE_BIT) && pp->FirePause == 0) InitSobjGun(pp);
        return 0;
    }

    // The low four bits carry one weapon command from 1 to 15, with 0 for no key.
    const int k = (int)(pp->Input.bits & 0xF);
    if (k == 0) {
        // The latch is set again only when no weapon key is down. A held key therefore acts once,
        // and sliding from key 2 to key 3 without a gap does nothing for key 3.
        pp->KeyLatch |= 1u;
    } else if (pp->KeyLatch & 1u) {
        pp->KeyLatch &= ~1u;
        // Mode 2 makes the coming change lower the uzis completely. Key 4 is left out because its
        // own case needs the present mode in order to toggle it.
        if (k != 4) pp->WpnUziType = 2;
        const int cur = CurWeaponNum(pp);
        switch (k) {
        case 1:
            // With fists or sword in hand the key swaps them; from any other weapon it returns to
            // the one used last, where WpnFirstType 0 means fists.
            if (cur == WPN_FIST || cur == WPN_SWORD) {
                if (pp->WpnFirstType == 0) {
                    pp->WpnFirstType = WPN_SWORD;
                    InitWeaponSword(pp);
                } else {
                    pp->WpnFirstType = 0;
                    InitWeaponFist(pp);
                }
            } else if (pp->WpnFirstType == 0) {
                InitWeaponFist(pp);
            } else {
                InitWeaponSword(pp);
            }
            break;
        case 2: InitWeaponStar(pp); break;
        case 3:
            if (cur == WPN_SHOTGUN) {
                // Toggles between 0 and 1 on a repeated press; with the shotgun up,
                // InitWeaponShotgun then leaves the sprite alone.
                pp->WpnShotgunType = (uint8_t)((pp->WpnShotgunType + 1) % 2);
                WeaponSound(pp, 240, 1);
            }
            InitWeaponShotgun(pp);
            break;
        case 4:
            if (cur == WPN_UZI) {
                if (pp->Flags & P_TWO_UZI) pp->WpnUziType = pp->WpnUziType == 0 ? 1 : 0;
                else pp->WpnUziType = 1;
            }
            InitWeaponUzi(pp);
            break;
        case 5:
            if (cur == WPN_MICRO) {
                // Cycles 0, 1, 2, 0. Mode 2 needs a nuke, so without one the step from 1 goes
                // straight back to 0.
                pp->WpnRocketType = (uint8_t)((pp->WpnRocketType + 1) % 3);
                if (pp->WpnRocketType == 2 && pp->WpnRocketNuke == 0) pp->WpnRocketType = 0;
                pp->WpnNukeInit = pp->WpnRocketType == 2 ? 1 : 0;
            }
            InitWeaponMicro(pp);
            break;
        case 6: InitWeaponGrenade(pp); break;
        case 7: InitWeaponMine(pp); break;
        case 8: InitWeaponRail(pp); break;
        case 9:
            if (cur == WPN_HOTHEAD || cur == WPN_NAPALM || cur == WPN_RING) {
                pp->WpnFlameType = (uint8_t)((pp->WpnFlameType + 1) % 3);
                // The picture is changed here because InitWeaponHothead returns early when the
                // weapon is already in hand.
                if (pp->Wpn[WPN_HOTHEAD]) pp->Wpn[WPN_HOTHEAD]->Overlay[0].Pic = (int16_t)(2055 + pp->WpnFlameType);
                WeaponSound(pp, 508, 9);
            }
            InitWeaponHothead(pp);
            break;
        case 10: InitWeaponHeart(pp); break;
        // Commands 14 and 15 choose fists or sword directly, without the toggling of key 1. Values
        // 11 to 13 have no case of their own.
        case 14:
            pp->WpnFirstType = 0;
            InitWeaponFist(pp);
            break;
        case 15:
            pp->WpnFirstType = WPN_SWORD;
            InitWeaponSword(pp);
            break;
        default: break;
        }
    }

    // Runs on every call that gets this far, key or no key: unless the launcher is in hand in nuke
    // mode, the arming state is reset and its sound stopped.
    if (!(pp->WpnRocketType == 2 && pp->CurWpn && pp->CurWpn == pp->Wpn[WPN_MICRO])) {
        pp->WpnMicroState = 0;
        FX_StopSound(pp->WpnSoundHandle);
    }
    return 0;
}

// Besides testing ammunition, this changes state: when the weapon has run short it may select
// another one. A player without a live record, or with a number outside the table, passes as true.
bool WeaponOK(PlayerRec *pp)
{
    const int w = CurWeaponNum(pp);
    if (w < 0 || w >= MAX_WEAPONS) return true;
    const DamageDataRec &d = DamageData[w];
    // A max_ammo of -1 marks a weapon that uses no ammunition.
    if (d.max_ammo == -1 || d.min_ammo <= pp->WpnAmmo[w]) return true;

    if (w == WPN_UZI) pp->WpnUziType = 2;
    // An empty launcher with a nuke left is not exchanged: it is initialised again with the nuke
    // pending, and the caller is told it may go on.
    if (w == WPN_MICRO && pp->WpnRocketNuke) {
        if (!pp->WpnNukeArming) pp->WpnNukeInit = 1;
        if (DamageData[WPN_MICRO].init_func) DamageData[WPN_MICRO].init_func(pp);
        return true;
    }
    // Drops the held fire key for the switch; SwitchTo sets the bit again once a new weapon really
    // comes up.
    pp->KeyLatch &= ~FIRE_BIT;

    // Remains the choice when the walk through wpn_order finds nothing suitable.
    int choice = WPN_SWORD;
    for (int i = 0; i < 10; i++) {
        const int c = wpn_order[i];
        if (Owned(pp, c) && pp->WpnAmmo[c] >= d.min_ammo) {
            choice = c;
            break;
        }
    }
    UserRec *u = LiveUser(pp->PlayerSprite);
    // Written before the init function runs, so the record names the new weapon even if that
    // function refuses.
    if (u) u->WeaponNum = (int8_t)choice;
    if (choice == WPN_HOTHEAD) {
        pp->WeaponType = WPN_HOTHEAD;
        // Falling back to the flame weapon starts it in its first mode, not in the one used last.
        pp->WpnFlameType = 0;
    }
    if (DamageData[choice].init_func) DamageData[choice].init_func(pp);
    return false;
}

void RetractCurWpn(PlayerRec *pp)
{
    PanelSpriteRec *cur = pp->CurWpn;
    if (!cur) return;
    // An uzi goes down only in mode 2. In the other modes it stays in hand, P_HOLSTERED is not
    // set, and just the partner or loose parts below are sent away.
    if (cur != pp->Wpn[WPN_UZI] || pp->WpnUziType == 2) {
        pSetState(cur, cur->LowerState);
        pp->Flags |= P_HOLSTERED;
    }
    if (cur->Partner) {
        pSetState(cur->Partner, cur->Partner->LowerState);
        return;
    }
    // The uzi's clip and reloading hand keep their picture and slide away on their own.
    PanelSpriteRec *head = PanelListHead(pp);
    // The list is circular, with the head as its end mark, so the walk stops on returning to it.
    for (PanelSpriteRec *o = head->NextSprite; o != head; o = o->NextSprite) {
        if (o->Partner != cur) continue;
        // The picture must be saved before StatePic is overwritten. With no state and no partner
        // left, the part is moved by its TickFunc alone and no longer depends on the weapon.
        o->FixedPic = o->StatePic;
        o->StatePic = -1;
        o->CurState = nullptr;
        o->Partner = nullptr;
        o->TickFunc = SpecialUziRetractFunc;
    }
}

void pWeaponForceRest(PlayerRec *pp)
{
    // Jumps straight to the idle state, cutting off whatever animation was running. Just the
    // sprite in hand is changed, not its partner.
    if (pp->CurWpn) pSetState(pp->CurWpn, pp->CurWpn->IdleState);
}
