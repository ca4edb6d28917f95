#include "GadgetWindowSystem.h"

#include "ScreenModeTable.h"

GadgetSpec const* GadgetWindowSystem::gadgetAt(WindowSpec const& spec, int x, int y)
{
    GadgetSpec const* hit = nullptr;
    for (GadgetSpec const& g : spec.gadgets)
        if (g.kind != GadgetKind::Text && x >= g.left && x < g.left + g.width && y >= g.top && y < g.top + g.height)
            hit = &g;
    return hit;
}

std::vector<uint32_t> GadgetWindowSystem::listedModes(Hook* filter)
{
    std::vector<uint32_t> listed;
    for (uint32_t id : ScreenModeTable::ids())
        if (!filter || !filter->entry || filter->entry(filter, 0, id) != 0)
            listed.push_back(id);
    return listed;
}
