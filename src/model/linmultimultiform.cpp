/*
 * Asks how many of the selected columns are dependent, has the regression computed and shows the
 * overall test in labels above a grid with the detailed tables. The question comes between
 * fetching the data and fitting, so a cancelled or invalid answer ends the run before anything is
 * computed. Once the new tables are in place the window is widened to fit them.
 */
#include "model/linmultimultiform.h"

#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/screenarea.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>

namespace mm = model::linmultimulti;

TlinmultimultiForm::TlinmultimultiForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    auto* top = ui::named(new QWidget(client()), "Panel1");
    auto* grid = new QGridLayout(top);
    grid->addWidget(new QLabel("<b>Overall MANOVA</b>", top), 0, 0, 1, 2);
    lambdaLabel = ui::valueRow(grid, 1, "Wilks' lambda:", "lambdaLabel", top);
    FLabel = ui::valueRow(grid, 2, "F:", "FLabel", top);
    df1Label = ui::valueRow(grid, 3, "df1:", "df1Label", top);
    df2Label = ui::valueRow(grid, 4, "df2:", "df2Label", top);
    pregLabel = ui::valueRow(grid, 5, "p(regression)", "pregLabel", top);
    registerResultWidgets({lambdaLabel, FLabel, df1Label, df2Label, pregLabel});
    grid->setColumnStretch(2, 1);
    // The client area must have a QVBoxLayout; the cast does not check it.
    auto* layout = static_cast<QVBoxLayout*>(client()->layout());
    layout->addWidget(top);
    Grid1 = ui::named(new ui::ResultGrid(client()), "Grid1");
    Grid1->setFixedRow(false);
    Grid1->setFixedColumn(false);
    // The stretch factor gives the grid the height that the label panel doesn't need.
    layout->addWidget(Grid1, 1);
    setPageSource(client(), Grid1);
    describe(description);
}

void TlinmultimultiForm::execute()
{
    // The record with the number of dependent columns asked for it.
    struct Answered {
        // Held by pointer, so the fit can fill missing cells in the record even though it receives
        // the answer as const.
        numlib::TmyarrayP arr;
        std::int32_t depn = 0;
        std::string error;
    };
    const auto ask = [](numlib::TmyarrayP& fetched) -> std::optional<Answered> {
        const std::optional<QString> answer = ui::Dialogs::inputText(mm::kCaption, mm::kPrompt, QString());
        // A blank answer ends the run quietly just as cancelling does; only text that is not a
        // valid count brings up a message.
        if (!answer || answer->trimmed().isEmpty())
            return std::nullopt;
        const base::WholeOption count = mm::dependentCount(fetched->numcolumns);
        const std::optional<std::int64_t> depn = count.parse(answer->toStdString());
        if (!depn) {
            ui::Dialogs::error(QString::fromStdString(base::invalidValue(count.name, count.expected())));
            return std::nullopt;
        }
        // Must come before the record is moved into the answer, because fetched no longer owns it
        // afterwards.
        std::string error = mm::check(*fetched, static_cast<std::int32_t>(*depn));
        return Answered{std::move(fetched), static_cast<std::int32_t>(*depn), std::move(error)};
    };
    // A fit that fails is shown once and leaves the window as it was.
    run(
        // One column leaves no count to ask for: it is refused before the question.
        ui::selection(ui::fetch::arrayTwoByTwo, ask), [](const Answered& a) { return mm::compute(*a.arr, a.depn); },
        [this](mm::Result r) {
            lambdaLabel->setText(QString::fromStdString(r.lambdaLabel));
            FLabel->setText(QString::fromStdString(r.FLabel));
            df1Label->setText(QString::fromStdString(r.df1Label));
            df2Label->setText(QString::fromStdString(r.df2Label));
            pregLabel->setText(QString::fromStdString(r.pregLabel));
            Grid1->beginUpdate();
            Grid1->setCells(r.grid);
            for (int row : r.titleRows) {
                // Each title stands in the first cell and is spread over all 7 columns of the
                // result grid.
                Grid1->setCellSpan(0, row, 7);
                Grid1->setCellBold(0, row, true);
                Grid1->setCellAlignment(0, row, Qt::AlignCenter);
            }
            Grid1->endUpdate();
            widenToColumns();
        });
}

// Only ever widens: a window that is already wide enough keeps its size, and the height is not
// changed.
void TlinmultimultiForm::widenToColumns()
{
    // Brings the layout up to date first, since the widths read below depend on it.
    layout()->activate();
    const int columns = Grid1->horizontalHeader()->length() +
                        (Grid1->verticalHeader()->isVisible() ? Grid1->verticalHeader()->width() : 0) +
                        2 * Grid1->frameWidth() + Grid1->verticalScrollBar()->sizeHint().width();
    // What the window needs besides the grid. If the grid is 480 wide in a window of 500, chrome
    // is 20, and columns that take 700 ask for 720.
    const int chrome = width() - Grid1->width();
    // The available width less the window's frame, so the frame fits on the screen too.
    const int most = ui::availableArea(this).width() - (frameGeometry().width() - width());
    const int wanted = std::min(columns + chrome, most);
    if (wanted > width())
        resize(wanted, height());
}
