#include "GadgetWindowSystem.h"

#include "ScreenModeTable.h"

GadgetSpec const* GadgetWindowSystem::gadgetAt(WindowSpec const& spec, int x, int y)
{
    GadgetSpec const* hit = nullptr;
    for (GadgetSpec const& g : spec.gadgets) {
        Area a = area(g);
        if (g.kind != GadgetKind::Text && x >= a.left && x < a.left + a.width && y >= a.top && y < a.top + a.height)
            hit = &g;
    }
    return hit;
}

GadgetWindowSystem::Area GadgetWindowSystem::area(GadgetSpec const& gadget)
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
