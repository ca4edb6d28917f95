/*
 * Builds the add/remove timeline task from its two groups, kept texts and trigger time.
 */
#include "AddRemoveObjectTask.h"

AddRemoveObjectTask::AddRemoveObjectTask(String groupBefore, String groupAfter, String text3, String text4,
                                         String text7, float time)
{
    this->groupBefore = groupBefore;
    this->groupAfter = groupAfter;
    this->text3 = text3;
    this->text4 = text4;
    this->text7 = text7;
    this->time = time;
    // Starts as if last applied in the before form.
    state = 1;
    type = AddRemoveObject;
}
