// Levels 21-28 of the level table, each written as a plan on the level builder.
#include "levelbuilder.h"
#include "levelgroups.h"

namespace fixtures {

// pending: the plans of levels 21-28 (an empty plan until each is written)
LevelPlan extraplan(int)
{
    return LevelPlan{};
}

}  // namespace fixtures
