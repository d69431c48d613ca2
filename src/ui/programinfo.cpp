/*
 * Returns the version and build date fixed by macros at compile time.
 */
#include "ui/programinfo.h"

namespace ui {

const char* programVersion()
{
    return ORVO_VERSION;
}

const char* buildDate()
{
    return ORVO_BUILD_DATE;
}

} // namespace ui
