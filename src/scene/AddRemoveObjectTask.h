#pragma once
// Task that shows one group and hides another: groupBefore is shown before
// the trigger time, groupAfter from it on.

#include "Engine3dTask.h"

class AddRemoveObjectTask : public Engine3dTask {
public:
    AddRemoveObjectTask(String groupBefore, String groupAfter, String text3, String text4, String text7, float time);
};
