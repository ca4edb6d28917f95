/*
 * Backend-independent hit testing over a layout's gadgets, and filtering of the screen-mode table
 * through a hook.
 */
#include "GadgetWindowSystem.h"

#include "ScreenModeTable.h"

GadgetLayout const* GadgetWindowSystem::gadgetAt(WindowLayout const& layout, int x, int y)
{
    GadgetLayout const* hit = nullptr;
    for (GadgetLayout const& g : layout.gadgets) {
        Area a = area(g);
        // The loop keeps the last hit instead of stopping, so the later gadget in creation order
        // wins where areas overlap.
        if (g.kind != GadgetKind::Text && x >= a.left && x < a.left + a.width && y >= a.top && y < a.top + a.height)
            hit = &g;
    }
    return hit;
}

GadgetWindowSystem::Area GadgetWindowSystem::area(GadgetLayout const& gadget)
{
    if (gadget.kind == GadgetKind::CheckBox)
        return {gadget.left, gadget.top, checkBoxWidth, checkBoxHeight};
    return {gadget.left, gadget.top, gadget.width, gadget.height};
}

std::vector<uint32_t> GadgetWindowSystem::listedModes(Hook* filter)
{
    std::vector<uint32_t> listed;
    for (uint32_t id : ScreenModeTable::ids())
        if (!filter || !filter->entry || filter->entry(filter, 0, id) != 0)
            listed.push_back(id);
    return listed;
}
