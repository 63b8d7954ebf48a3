// Demo playback and sync files.
#pragma once

void DemoPlaySetup(void);
void DemoPlayBack(void);
void DemoTerm(void);
