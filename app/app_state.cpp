/*
 * Defines the shared state; both cell sizes stay zero until ComputeCellSize runs.
 */
#include "app/app_state.h"

int16_t CurrentLayer = kFirstLayer;
bool QuitRequested = false;
int16_t CellWidth = 0;
int16_t CellHeight = 0;
