/*
 * Hands UTF-8 error text to the error dialog; for an empty error refused() opens none.
 */
#include "ui/refusals.h"

#include "ui/dialogs.h"

namespace ui {

void showError(std::string_view text)
{
    Dialogs::error(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool refused(std::string_view error)
{
    if (error.empty())
        return false;
    showError(error);
    return true;
}

} // namespace ui
