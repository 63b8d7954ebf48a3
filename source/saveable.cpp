// Save-game registry: each game module lists its functions and tables so that saves can name them by index.
#include "saveable.h"

#include "actor.h"
#include "ai.h"
#include "bunny.h"
#include "coolie.h"
#include "eel.h"
#include "enemyninja.h"
#include "lava.h"
#include "ripper.h"
#include "ripper2.h"
#include "girlninj.h"
#include "goro.h"
#include "coolg.h"
#include "hornet.h"
#include "jweapon.h"
#include "miscactr.h"
#include "morph.h"
#include "murgon.h"
#include "player.h"
#include "panel.h"
#include "rotator.h"
#include "sector.h"
#include "slidor.h"
#include "sobjmove.h"
#include "spike.h"
#include "skel.h"
#include "skull.h"
#include "serp.h"
#include "sprite.h"
#include "sumo.h"
#include "track.h"
#include "vator.h"
#include "weapon.h"
#include "zombie.h"

// Gathers the address of each game module's record, which points to that module's code and data
// lists, into one table. The declaration in saveable.h gives no array bound, so code in other
// files cannot take its sizeof and has to walk it until the null. A new module therefore goes
// before that null, since an entry after it would never be reached. That declaration also gives
// this const array external linkage; without the include it would be private to this file.
const saveable_module *const saveable_modules[] = {
    &saveable_sprite,
    &saveable_player,
    &saveable_panel,
    &saveable_weapon,
    &saveable_jweapon,
    &saveable_sector,
    &saveable_vator,
    &saveable_spike,
    &saveable_rotator,
    &saveable_slidor,
    &saveable_actor,
    &saveable_ai,
    &saveable_coolie,
    &saveable_ninja,
    &saveable_ripper,
    &saveable_ripper2,
    &saveable_eel,
    &saveable_lava,
    &saveable_girlninj,
    &saveable_goro,
    &saveable_skel,
    &saveable_zombie,
    &saveable_bunny,
    &saveable_coolg,
    &saveable_hornet,
    &saveable_skull,
    &saveable_miscactr,
    &saveable_serp,
    &saveable_sumo,
    &saveable_murgon,
    &saveable_track,
    &saveable_sobjmove,
    &saveable_morph,
    nullptr,
};
