#pragma once
// The targets linked into the replay driver.

#include "fuzztarget.h"

#include <string>
#include <vector>

namespace orvofuzz {

struct Target {
    std::string name;
    TargetFunction function;
};

std::vector<Target>& targets();

} // namespace orvofuzz
