/*
 * Runs the coordinate window in two steps. execute fetches the selected array and keeps it in the
 * form; goButtonClick then converts that kept array with whichever formats are chosen, as often as
 * the button is pressed. Fetching new data resets both lists to their first format but converts
 * nothing by itself.
 */
#include "geometry/coordtransform.h"

#include "geometry/coordtrans.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>

#include <optional>
#include <utility>

namespace mapct = geometry::coordtrans;

TcoordtransForm::TcoordtransForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    auto* top = new QWidget(client());
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Convert from", top), 0, 0);
    grid->addWidget(new QLabel("Convert to", top), 0, 1);
    fromListBox = ui::named(new QListWidget(top), "fromListBox");
    toListBox = ui::named(new QListWidget(top), "toListBox");
    for (QListWidget* list : {fromListBox, toListBox}) {
        // Filled in enum order, so a list's row number serves directly as the format code.
        for (const char* caption : mapct::formatcaptions)
            list->addItem(caption);
        list->setMaximumHeight(150);
    }
    grid->addWidget(fromListBox, 1, 0);
    grid->addWidget(toListBox, 1, 1);
    goButton = ui::pushButton("Convert", "goButton", top);
    grid->addWidget(goButton, 1, 2, Qt::AlignBottom);
    client()->layout()->addWidget(top);

    outGrid = ui::named(new ui::ResultGrid(client()), "outGrid");
    outGrid->setDefaultColWidth(90);
    // Row 0 holds the headers and column 0 the row names.
    outGrid->setFixedRow(true);
    outGrid->setFixedColumn(true);
    client()->layout()->addWidget(outGrid);
    setPageSource(client(), outGrid);

    connect(goButton, &QPushButton::clicked, this, &TcoordtransForm::goButtonClick);
}

void TcoordtransForm::execute()
{
    const auto refusal = [](const numlib::Tmyarray& a) {
        return std::string(a.numcolumns < 2 ? mapct::kAtLeastTwoColumns : "");
    };
    run(ui::selection(ui::fetch::array, ui::keeping(refusal)), ui::asIs, [this](ui::Kept<numlib::TmyarrayP> kept) {
        // The form holds on to the record because the button needs it later; M and numcols
        // describe it and must change along with it.
        arr = std::move(kept.record);
        M = arr->numrows;
        numcols = arr->numcolumns;
        fromListBox->setCurrentRow(0);
        toListBox->setCurrentRow(0);
    });
}

void TcoordtransForm::goButtonClick()
{
    // Nothing has been fetched yet, so there is nothing to convert.
    if (!arr)
        return;
    // The chosen formats, or nothing after a refusal (its text shown).
    const auto formats = [this]() -> std::optional<std::pair<int, int>> {
        // Qt reports -1 when no item is current, and checkformats refuses that. The column count
        // is also checked here, because the source format can change between clicks.
        const int from = fromListBox->currentRow();
        const int to = toListBox->currentRow();
        if (ui::refused(mapct::checkformats(from, to, numcols)))
            return std::nullopt;
        return std::pair{from, to};
    };
    run(ui::asked(formats), [this](const std::pair<int, int>& chosen) {
        const auto [from, to] = chosen;
        const std::vector<StringList> rows = mapct::convert(arr->arr, M, from, to);
        const StringList headers = mapct::outputheaders(to);
        // One more than the headers, for the row names.
        const int cols = static_cast<int>(headers.size()) + 1;
        outGrid->setSize(cols, M + 1);
        outGrid->clearCells();
        for (int c = 1; c < cols; ++c)
            outGrid->setCell(c, 0, headers[c - 1]);
        for (int r = 1; r <= M; ++r) {
            // There may be fewer row names than rows; the remaining name cells stay as clearCells
            // left them.
            if (r - 1 < static_cast<int>(arr->rownames.size()))
                outGrid->setCell(0, r, arr->rownames[r - 1]);
            // Grid cells start at 1 beside the names, while rows and headers start at 0.
            for (int c = 1; c < cols; ++c)
                outGrid->setCell(c, r, rows[r - 1][c - 1]);
        }
    });
}
