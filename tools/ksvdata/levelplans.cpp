// The level table's plans: each level number to the group that writes it.
#include "levelgroups.h"

namespace fixtures {

LevelPlan levelplan(int level)
{
    if (level >= 0 && level <= 4) return episode1plan(level);
    if (level >= 5 && level <= 8) return episode2aplan(level);
    if (level >= 9 && level <= 12) return episode2bplan(level);
    if (level >= 13 && level <= 16) return episode2cplan(level);
    if (level >= 17 && level <= 20) return episode2dplan(level);
    if (level >= 21 && level <= LEVELPLAN_LAST) return extraplan(level);
    return LevelPlan{};
}

}  // namespace fixtures
