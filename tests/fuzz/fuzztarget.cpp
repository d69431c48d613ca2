/*
 * Collects the fuzz targets in a list created on first use, so static initialisers in other files
 * can register in any order.
 */
#include "fuzztarget.h"

#include "fuzzregistry.h"

namespace orvofuzz {

std::vector<Target>& targets()
{
    static std::vector<Target> list;
    return list;
}

bool registerTarget(const char* name, TargetFunction function)
{
    targets().push_back({name, function});
    return true;
}

} // namespace orvofuzz
