// Save-game registry: each game module lists its functions and tables so that saves can name them by index.
#include "saveable.h"

#include "actor.h"
#include "ai.h"
#include "bunny.h"
#include "coolie.h"
#include "coolg.h"
#include "enemyninja.h"
#include "hornet.h"
#include "jweapon.h"
#include "player.h"
#include "panel.h"
#include "sector.h"
#include "skull.h"
#include "sprite.h"
#include "vator.h"
#include "weapon.h"

const saveable_module *const saveable_modules[] = {
    &saveable_sprite,
    &saveable_player,
    &saveable_panel,
    &saveable_weapon,
    &saveable_jweapon,
    &saveable_sector,
    &saveable_vator,
    &saveable_actor,
    &saveable_ai,
    &saveable_coolie,
    &saveable_ninja,
    &saveable_bunny,
    &saveable_coolg,
    &saveable_hornet,
    &saveable_skull,
    nullptr,
};
