#pragma once
// A direction-movement record on the timeline; applying the tasks leaves it
// alone. It has no trigger time (kept at 0).

#include "Engine3dTask.h"

class DirectionMovementTask : public Engine3dTask {
public:
    DirectionMovementTask(String text1, String text2, float value1, String text3, float value2, float value3,
                          float value4);
};
