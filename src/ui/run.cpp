/*
 * Reads the main window's selection for the fetch tags and turns exceptions thrown around a run
 * into shown errors. The fetchBy overloads differ in the flag they pass to two shared readers,
 * which give null when there is no main window or the read fails. A throw before a run ends in
 * refuseThrown, one in a show or redraw in shown.
 */
#include "ui/run.h"

#include "base/refusals.h"
#include "ui/mainservices.h"

namespace ui {

namespace {

numlib::TmyarrayP selectedArray(bool acceptEmpty)
{
    numlib::TmyarrayP fetched;
    if (!mainForm() || !mainForm()->getarray(fetched, acceptEmpty))
        return nullptr;
    return fetched;
}

numlib::TcolumnsP selectedColumns(bool silent)
{
    numlib::TcolumnsP fetched;
    MainServices* main = mainForm();
    if (!main || !(silent ? main->getcolumnsSilent(fetched) : main->getcolumns(fetched)))
        return nullptr;
    return fetched;
}

} // namespace

namespace detail {

numlib::TcolumnsP fetchBy(fetch::Columns)
{
    return selectedColumns(false);
}

numlib::TcolumnsP fetchBy(fetch::ColumnsSilent)
{
    return selectedColumns(true);
}

numlib::TmyarrayP fetchBy(fetch::Array)
{
    return selectedArray(false);
}

numlib::TmyarrayP fetchBy(fetch::ArrayAcceptingEmpty)
{
    return selectedArray(true);
}

numlib::TmyarrayP fetchBy(fetch::ArrayTwoByTwo)
{
    numlib::TmyarrayP fetched = selectedArray(false);
    // A null fetch skips the size test, so no second refusal follows; a 1 x 5 matrix is refused.
    if (fetched && (fetched->numrows < 2 || fetched->numcolumns < 2) && refused(base::kTwoByTwoRequired))
        return nullptr;
    return fetched;
}

std::unique_ptr<ColumnsAndArray> fetchBy(fetch::ColumnsWithArray)
{
    numlib::TcolumnsP columns = selectedColumns(false);
    if (!columns)
        return nullptr;
    auto both = std::make_unique<ColumnsAndArray>();
    both->columns = std::move(columns);
    // May stay null while the columns are valid, so users of the pair must test it.
    both->array = selectedArray(true);
    return both;
}

} // namespace detail

void Runner::refuseThrown(std::exception_ptr failure)
{
    showError(failureText(failure).toStdString());
}

// On false, runOn and runHere return before their showWindow call.
bool Runner::shown(const std::function<void()>& stage, bool opened)
{
    try {
        stage();
        return true;
    } catch (...) {
        const std::string text = failureText(std::current_exception()).toStdString();
        showError(text);
        if (opened)
            hideWindow();
        else
            runFailed(text);
        return false;
    }
}

} // namespace ui
