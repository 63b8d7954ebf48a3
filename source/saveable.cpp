// Save-game registry: each game module lists its functions and tables so that saves can name them by index.
#include "saveable.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "enemyninja.h"
#include "jweapon.h"
#include "miscactr.h"
#include "player.h"
#include "panel.h"
#include "sector.h"
#include "serp.h"
#include "sprite.h"
#include "sumo.h"
#include "vator.h"
#include "weapon.h"
#include "zilla.h"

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
    &saveable_miscactr,
    &saveable_serp,
    &saveable_sumo,
    &saveable_murgon,
    nullptr,
};
