// Levels 17-20 of the level table, each written as a plan on the level builder.
#include "levelbuilder.h"
#include "levelgroups.h"

namespace fixtures {

// pending: the plans of levels 17-20 (an empty plan until each is written)
LevelPlan episode2dplan(int)
{
    return LevelPlan{};
}

}  // namespace fixtures
