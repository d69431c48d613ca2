#include "ui/refusals.h"

#include "numlib/numcore.h"
#include "ui/dialogs.h"

namespace ui {

void showError(std::string_view text)
{
    Dialogs::error(QString::fromStdString(numlib::shownErrorText(std::string(text))));
}

bool refused(std::string_view error)
{
    if (error.empty())
        return false;
    showError(error);
    return true;
}

} // namespace ui
