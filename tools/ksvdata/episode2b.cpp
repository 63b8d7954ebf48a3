// Levels 9-12 of the level table, each written as a plan on the level builder.
#include "levelbuilder.h"
#include "levelgroups.h"

namespace fixtures {

// pending: the plans of levels 9-12 (an empty plan until each is written)
LevelPlan episode2bplan(int)
{
    return LevelPlan{};
}

}  // namespace fixtures
