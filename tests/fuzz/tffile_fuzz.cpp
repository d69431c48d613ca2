// The transfer-function file reader on any bytes, for the number of taxa its
// first line names: a model or a message, never a crash; a model read writes
// out and reads back unchanged.
#include "fuzztarget.h"

#include "multivariate/tffile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

ORVO_FUZZ_TARGET(tffile)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::int32_t columns = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 6 && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
        columns = columns * 10 + (bytes[i] - '0');
    const auto first = multivariate::tffile::read(bytes, columns, "fuzz", '.');
    if (!first.error.empty())
        return 0;
    const std::string written = multivariate::tffile::write(first.tf, '.');
    const auto second = multivariate::tffile::read(written, columns, "fuzz", ',');
    if (!second.error.empty() || multivariate::tffile::write(second.tf, '.') != written)
        std::abort();
    return 0;
}
