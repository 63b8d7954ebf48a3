// The custom game script, the voxel list and the parental-lock list.
#pragma once

void LoadKVXFromScript(const char *filename);
void LoadPLockFromScript(const char *filename);
void LoadCustomInfoFromScript(const char *filename);
