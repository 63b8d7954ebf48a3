// The weapon in the player's hands: the weapon keys, selection and fall-back, and the state tables of its animations.
#pragma once

#include "panel.h"

struct PlayerRec;

// The order in which WeaponOK looks for a replacement weapon.
extern const uint8_t wpn_order[10];

// Bring a weapon up (or change its mode); refused while predicting, not owned or while another goes down.
// Per-tick functions a weapon sprite may hold (the savegame names them by their place in the panel's list).
void SpecialUziRetractFunc(PanelSpriteRec *psp);
void FistBlur(PanelSpriteRec *psp);
void SwordBlur(PanelSpriteRec *psp);
void InitWeaponFist(PlayerRec *pp);
void InitWeaponStar(PlayerRec *pp);
void InitWeaponShotgun(PlayerRec *pp);
void InitWeaponUzi(PlayerRec *pp);
void InitWeaponMicro(PlayerRec *pp);
void InitWeaponGrenade(PlayerRec *pp);
void InitWeaponMine(PlayerRec *pp);
void InitWeaponRail(PlayerRec *pp);
void InitWeaponHothead(PlayerRec *pp);
void InitWeaponHeart(PlayerRec *pp);
void InitWeaponSword(PlayerRec *pp);
// Raises the second uzi beside the first; null when it cannot.
PanelSpriteRec *InitWeaponUzi2(PanelSpriteRec *uzi1);
// True when the weapon in hand may fire; otherwise another weapon is chosen and false returned.
bool WeaponOK(PlayerRec *pp);
// Starts lowering the weapon in hand.
void RetractCurWpn(PlayerRec *pp);
// Puts the weapon in hand into its idle state.
void pWeaponForceRest(PlayerRec *pp);

// The rest states of the flame weapon by WpnFlameType, its attack states and its turn states.
extern const PanelStateRec *const HotheadRestStates[3];
extern const PanelStateRec *const HotheadAttackStates[3];
extern const PanelStateRec *const HotheadTurnStates[3];

// The panel state tables of the ranged weapons (their sizes let the save list cover each whole table).
extern const PanelStateRec ps_PresentStar[1];
extern const PanelStateRec ps_StarHide[1];
extern const PanelStateRec ps_StarRest[1];
extern const PanelStateRec ps_ThrowStar[17];
extern const PanelStateRec ps_RetractStar[1];
extern const PanelStateRec ps_ShotgunShell[7];
extern const PanelStateRec ps_PresentShotgun[1];
extern const PanelStateRec ps_ShotgunRest[1];
extern const PanelStateRec ps_ShotgunHide[1];
extern const PanelStateRec ps_ShotgunRecoil[9];
extern const PanelStateRec ps_ShotgunRecoilAuto[8];
extern const PanelStateRec ps_ShotgunFire[5];
extern const PanelStateRec ps_ShotgunAutoFire[5];
extern const PanelStateRec ps_ShotgunReload[6];
extern const PanelStateRec ps_RetractShotgun[1];
extern const PanelStateRec ps_ShotgunFlash[4];
extern const PanelStateRec ps_PresentRail[1];
extern const PanelStateRec ps_RailRest[5];
extern const PanelStateRec ps_RailHide[1];
extern const PanelStateRec ps_RailRecoil[3];
extern const PanelStateRec ps_RailFire[30];
extern const PanelStateRec ps_RailFireEMP[9];
extern const PanelStateRec ps_RetractRail[1];
extern const PanelStateRec ps_PresentHothead[1];
extern const PanelStateRec ps_HotheadHide[1];
extern const PanelStateRec ps_RetractHothead[1];
extern const PanelStateRec ps_HotheadRest[1];
extern const PanelStateRec ps_HotheadRestRing[1];
extern const PanelStateRec ps_HotheadRestNapalm[1];
extern const PanelStateRec ps_HotheadAttack[6];
extern const PanelStateRec ps_HotheadRing[6];
extern const PanelStateRec ps_HotheadNapalm[6];
extern const PanelStateRec ps_HotheadTurn[3];
extern const PanelStateRec ps_HotheadTurnRing[3];
extern const PanelStateRec ps_HotheadTurnNapalm[3];
extern const PanelStateRec ps_OnFire[8];
extern const PanelStateRec ps_PresentMicro[1];
extern const PanelStateRec ps_MicroRest[1];
extern const PanelStateRec ps_MicroHide[1];
extern const PanelStateRec ps_InitNuke[8];
extern const PanelStateRec ps_MicroRecoil[4];
extern const PanelStateRec ps_MicroFire[7];
extern const PanelStateRec ps_MicroSingleFire[6];
extern const PanelStateRec ps_RetractMicro[1];
extern const PanelStateRec ps_MicroHeatFlash[9];
extern const PanelStateRec ps_MicroNukeFlash[9];
extern const PanelStateRec ps_PresentHeart[2];
extern const PanelStateRec ps_HeartRest[4];
extern const PanelStateRec ps_HeartHide[2];
extern const PanelStateRec ps_HeartAttack[8];
extern const PanelStateRec ps_RetractHeart[2];
extern const PanelStateRec ps_HeartBlood[7];
extern const PanelStateRec ps_HeartBloodSmall[7];
extern const PanelStateRec ps_PresentGrenade[1];
extern const PanelStateRec ps_GrenadeRest[1];
extern const PanelStateRec ps_GrenadeHide[1];
extern const PanelStateRec ps_GrenadeFire[5];
extern const PanelStateRec ps_GrenadeRecoil[5];
extern const PanelStateRec ps_RetractGrenade[1];
extern const PanelStateRec ps_PresentMine[1];
extern const PanelStateRec ps_MineRest[3];
extern const PanelStateRec ps_MineHide[1];
extern const PanelStateRec ps_MineThrow[7];
extern const PanelStateRec ps_RetractMine[1];

extern const PanelStateRec ps_PresentUzi[1];
extern const PanelStateRec ps_UziHide[1];
extern const PanelStateRec ps_RetractUzi[1];
extern const PanelStateRec ps_PresentUziReload[1];
extern const PanelStateRec ps_FireUzi[14];
extern const PanelStateRec ps_PresentUzi2[1];
extern const PanelStateRec ps_Uzi2Hide[1];
extern const PanelStateRec ps_RetractUzi2[1];
extern const PanelStateRec ps_FireUzi2[12];
extern const PanelStateRec ps_UziNull[1];
extern const PanelStateRec ps_Uzi2Null[1];
extern const PanelStateRec ps_Uzi2Suicide[1];
extern const PanelStateRec ps_UziShell[7];
extern const PanelStateRec ps_Uzi2Shell[7];
extern const PanelStateRec ps_UziEject[6];
extern const PanelStateRec ps_UziClip[1];
extern const PanelStateRec ps_UziReload[2];
extern const PanelStateRec ps_UziDoneReload[1];
extern const PanelStateRec ps_PresentFist[1];
extern const PanelStateRec ps_FistRest[1];
extern const PanelStateRec ps_FistHide[1];
extern const PanelStateRec ps_PresentFist2[1];
extern const PanelStateRec ps_Fist2Rest[1];
extern const PanelStateRec ps_Fist2Hide[1];
extern const PanelStateRec ps_RetractFist[1];
extern const PanelStateRec ps_FistSwing[10];
extern const PanelStateRec ps_Fist2Swing[10];
extern const PanelStateRec ps_Fist3Swing[10];
extern const PanelStateRec ps_Kick[10];
extern const PanelStateRec ps_PresentSword[1];
extern const PanelStateRec ps_SwordRest[1];
extern const PanelStateRec ps_SwordHide[1];
extern const PanelStateRec ps_RetractSword[1];
extern const PanelStateRec ps_SwordSwing[10];
extern const PanelStateRec ps_ChopsAttack1[6];
extern const PanelStateRec ps_ChopsAttack2[6];
extern const PanelStateRec ps_ChopsAttack3[15];
extern const PanelStateRec ps_ChopsAttack4[7];
extern const PanelStateRec ps_ChopsWait[1];
extern const PanelStateRec ps_ChopsRetract[1];
// The four idle-hands routines, one chosen at random each time the hands come up again.
extern const PanelStateRec *const psp_ChopsAttack[4];

// The tilts added to a punch's or a sword stroke's direction (one drawn per swing), and a common offset to both.
extern const int16_t FistAngTable[3];
extern const int16_t SwordAngTable[3];
extern int16_t FistAng, SwordAng;

// The left-hand uzi that reloads after the pair's reload; it takes the place of old (which the caller removes).
PanelSpriteRec *InitWeaponUziSecondaryReload(PanelSpriteRec *old);
// The end of an uzi reload: the left hand reloads next, or a fresh uzi comes up.
void pUziDoneReload(PanelSpriteRec *psp);

// The number of entries of each table above, for checks over the whole tables.
struct PanelTableInfo {
    const char *name;
    const PanelStateRec *table;
    int count;
};
extern const PanelTableInfo WeaponPanelTables[];
extern const int NumWeaponPanelTables;

// The table holding the state and the entry's index in it ("none" and -1 for a state of no weapon table).
const char *WeaponStateName(const PanelStateRec *st, int *entry);

// The rail gun's hum (a sound handle).
extern int32_t railvochandle;
