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

// An attack of three frames from pic, the shot (fire) on the third, a pause, a new decision on decidepic and the run
// step on endpic: row rr of a 7-state attack table, as coolg and the eel take it.
#define ATTACK7_ROW(tbl, rr, pic, decidepic, endpic, idle, fire, move)                                                 \
    {                                                                                                                  \
        {(int16_t)(pic), 24, idle, &tbl[rr][1]}, {(int16_t)((pic) + 1), 24, idle, &tbl[rr][2]},                        \
            {(int16_t)((pic) + 2), 24, idle, &tbl[rr][3]}, {(int16_t)((pic) + 2), SF_QUICK_CALL, fire, &tbl[rr][4]},   \
            {(int16_t)((pic) + 2), 12, idle, &tbl[rr][5]},                                                             \
            {(int16_t)(decidepic), SF_QUICK_CALL, InitActorDecide, &tbl[rr][6]},                                       \
        {                                                                                                              \
            endpic, 12, move, &tbl[rr][6]                                                                              \
        }                                                                                                              \
    }
