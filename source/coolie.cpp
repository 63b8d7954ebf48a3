// The coolie module: the shared set-up every enemy kind's own set-up ends with.
#include "coolie.h"

#include "build.h"
#include "engine.h"

#include "ai.h"
#include "sprite.h"

#include <cstdlib>

#define ST1 2307 // the marker picture; with hitag 0 it marks a liquid's depth

// Kinds that are no enemy to kill: the pachinko light, the trash can, the bunny, the civilians, the pachinko machines.
static bool Harmless(int16_t id)
{
    switch (id) {
    case 623: case 2540: case 4550: case 4590: case 4594: case 4600: case 4604: case 4768: case 4792: case 4816:
    case 4840: case 5023: case 5032:
        return true;
    default:
        return false;
    }
}

// The depth of the liquid below: the sector record's, else the map's depth marker standing in that sector.
static int32_t DepthBelow(const UserRec *u)
{
    if (!u->LoSector) return 0;
    const int16_t sect = (int16_t)(u->LoSector - sector);
    if (sect < 0 || sect >= numsectors) return 0;
    if (SectUser[sect] && (sector[sect].extra & 0x1)) return SectUser[sect]->Depth;
    int32_t depth = 0;
    for (int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == ST1 && sprite[i].hitag == 0) depth = sprite[i].lotag;
    return depth;
}

void EnemyDefaults(int16_t spritenum, const ActionSetRec *action, const PersonalityRec *person)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return;
    spriterec *sp = &sprite[spritenum];

    if (!Harmless(u->ID)) TotalKillable++;

    sp->cstat &= ~0x1000;
    sp->clipdist = 64;
    sp->cstat |= 0x101;
    sp->extra |= 0x800;
    if (u->State) sp->picnum = u->State->Pic;
    change_sprite_stat(spritenum, STAT_ENEMY);

    u->RotNum = 5;
    u->spal = sp->pal;
    u->ZClip = 0x3000;
    u->StepHeight = 0x2000;
    u->FloorDist = 0x1000;
    u->CeilingDist = (int16_t)(SpriteHeight(sp) - u->ZClip);
    u->Radius = 400;
    u->MaxHealth = u->Health;
    u->PainThreshold = (int16_t)((u->Health >> 4) - 1);
    u->Personality = person;
    u->ActorActionSet = action;

    DoActorZrange(spritenum);
    // Placed standing in marked liquid: it stands on the bottom, the marked depth down.
    const int32_t depth = DepthBelow(u);
    if (depth && std::llabs((int64_t)sp->z - u->LoZ) <= 0x7FF) {
        sp->z += depth << 8;
        u->LoZ = u->OldZ = sp->z;
    }

    if (action) {
        NewStateGroup(spritenum, action->Run);
        u->ActorActionFunc = DoActorDecide;
        int8_t n = 0;
        while (n < 6 && action->Attack[n]) n++;
        u->WeaponNum = n;
    }
}

// The coolie's own functions and tables join this list with the coolie.
static const void *const saveable_coolie_code[] = {
    SAVE_CODE(EnemyDefaults),
    nullptr, // pending: SetupCoolie
    nullptr, // pending: SpawnCoolg
    nullptr, // pending: CooliePain
    nullptr, // pending: NullCoolie
    nullptr, // pending: DoCoolieMove
    nullptr, // pending: InitCoolieCharge
    nullptr, // pending: DoCoolieWaitBirth
};

const saveable_module saveable_coolie = {saveable_coolie_code, sizeof(saveable_coolie_code) / sizeof(saveable_coolie_code[0]),
                                         nullptr, 0};
