// Marking, dragging and group edits of the 2D editor: the point and sector boxes, the left button's pick, drag
// and release, and the edits of marked sectors (turning, duplicating, deleting).
#pragma once

#include <cstdint>

// The right Shift box (points and sprites) and the right Alt box (sectors); read every pass.
void pointbox(void);
void sectorbox(void);
// The left button's release, then dragging while it is held (before the button-up pick of the key table).
void leftbuttondrag(void);
// Comma (dir -1) and full stop (dir 1) with sectors marked: a quarter turn once, or a step every pass with Shift.
void turnmarkedsectors(int32_t dir);
// Insert with marks: copies of the marked sprites, or of the marked sectors (which then take the marks).
void duplicatemarked(void);
// Right Ctrl + Delete: the sector under the cursor, or every marked sector when it is one of them.
void deletesectors2d(void);
// The marked sectors' borders with unmarked sectors cut (the group moves alone), and linked again.
void cutmarkedsectors(void);
void linkmarkedsectors(void);
