#pragma once
// The start of the stratigraphy demo programs: the common demo start with
// this folder's windows registered.

#include "common/demo.h"

#include "stratigraphy/registration.h"

namespace stratdemo {

struct Demo : testutil::Demo {
    Demo(int& argc, char** argv) : testutil::Demo(argc, argv, stratigraphy::registerWindows) {}
};

} // namespace stratdemo
