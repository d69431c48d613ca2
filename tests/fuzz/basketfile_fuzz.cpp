// The basket file reader on any bytes: graphs or a message, never a crash;
// what was read writes out and reads back unchanged.
#include "fuzztarget.h"

#include "graph/core/basketfile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

ORVO_FUZZ_TARGET(basketfile)
{
    const graph::BasketReadResult first =
        graph::readbasket(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<const graph::grcontext*> graphs;
    for (const auto& g : first.graphs)
        graphs.push_back(g.get());
    const std::string written = graph::writebasket(graphs);
    const graph::BasketReadResult second = graph::readbasket(written);
    if (!second.error.empty() || second.graphs.size() != first.graphs.size())
        std::abort();
    graphs.clear();
    for (const auto& g : second.graphs)
        graphs.push_back(g.get());
    if (graph::writebasket(graphs) != written)
        std::abort();
    return 0;
}
