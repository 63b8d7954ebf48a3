// Shorthands for the state and rotation tables of the actors and the player: five rows of a table built by one row
// macro, and a rotation group over five rows (or one state table for all five directions).
#pragma once

#define ROWS5(M)                                                                                                       \
    {                                                                                                                  \
        M(0), M(1), M(2), M(3), M(4)                                                                                   \
    }
#define GROUP5(t)                                                                                                      \
    {                                                                                                                  \
        {                                                                                                              \
            t[0], t[1], t[2], t[3], t[4]                                                                               \
        }                                                                                                              \
    }
#define GROUP1(t)                                                                                                      \
    {                                                                                                                  \
        {                                                                                                              \
            t, t, t, t, t                                                                                              \
        }                                                                                                              \
    }
