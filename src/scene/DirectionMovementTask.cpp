/*
 * Builds the direction-movement task by copying its texts and values; its trigger time stays 0.
 */
#include "DirectionMovementTask.h"

DirectionMovementTask::DirectionMovementTask(String text1, String text2, float value1, String text3, float value2,
                                             float value3, float value4)
{
    directionText1 = text1;
    directionText2 = text2;
    directionValue1 = value1;
    directionText3 = text3;
    directionValue2 = value2;
    directionValue3 = value3;
    directionValue4 = value4;
    directionWord = 0;
    // Starts in the after form's value, unlike the add/remove task's 1.
    state = 0;
    type = DirectionMovement;
}
