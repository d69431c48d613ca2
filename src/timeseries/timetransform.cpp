/*
 * Converts text dates and clock times from the sheet into elapsed times shown in the window's own
 * grid. execute searches the selection for columns with text, keeps their positions and common row
 * range, and resets the lists. goButtonClick relies on that: it reads the sheet again at those
 * positions, casts the list rows to options and passes both to convert, whose values fill the
 * grid. Since positions and not texts are kept between the two, an edit in the same rows is picked
 * up by the next click.
 */
#include "timeseries/timetransform.h"

#include "base/format.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

namespace tt = timeseries::timetrans;

namespace {

// The starting row matters: goButtonClick casts the current row straight to an enum, and row 0 is
// a valid item of each list before the user picks one.
QListWidget* listBox(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* list = ui::named(new QListWidget(parent), name);
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setCurrentRow(0);
    return list;
}

// The order must follow Format, because the row index is cast to it; row 2 has to be HourMin, for
// instance.
const QStringList kFormats = {"Year/Month/Day: 2014/8/14", "Day/Month/Year: 14/8/2014", "Hours:minutes: 16:45",
                              "Hours:mins:secs: 16:45:32.76"};

// The selected columns holding text and the rows from the first to the last
// text among them.
struct TextColumns {
    std::vector<int> columns;
    int top = -1, bottom = -1;
    std::string error;
};

TextColumns textColumns(const shell::Document& doc)
{
    const shell::SelectionState& sel = doc.selection;
    // The selection is clipped to the sheet's data cells. If no data row is left, lastRow falls
    // below firstRow and no text is found.
    const int firstCol = std::max(sel.left(), shell::kFirstDataCol);
    const int lastCol = std::min(sel.right(), doc.sheet.colCount() - 1);
    const int firstRow = std::max(sel.top(), shell::kFirstDataRow);
    const int lastRow = std::min(sel.bottom(), doc.sheet.rowCount() - 1);
    TextColumns found;
    for (int c : sel.columnsTakingPart(firstCol, lastCol)) {
        bool any = false;
        for (int r = firstRow; r <= lastRow; ++r)
            if (!doc.sheet.text(c, r).empty()) {
                any = true;
                // The row range is shared by the columns: texts in rows 3 to 7 of one and 5 to 9
                // of another give rows 3 to 9 for both. This keeps the two lists equal in length,
                // as convert needs. A blank inside the range stays in, and convert refuses it as
                // an illegal date or time.
                found.top = found.top < 0 ? r : std::min(found.top, r);
                found.bottom = std::max(found.bottom, r);
            }
        if (any)
            found.columns.push_back(c);
    }
    return found;
}

} // namespace

TtimetransForm::TtimetransForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    auto* page = new QWidget(client());
    // A widget can hold only one layout, so a new one is made only when the client area has none.
    if (client()->layout())
        client()->layout()->addWidget(page);
    else
        (new QVBoxLayout(client()))->addWidget(page);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel("First column contains:", page), 0, 0);
    col1ListBox = listBox("col1ListBox", kFormats, page);
    grid->addWidget(col1ListBox, 1, 0);
    grid->addWidget(new QLabel("Second column contains:", page), 0, 1);
    col2ListBox = listBox("col2ListBox", kFormats, page);
    grid->addWidget(col2ListBox, 1, 1);
    grid->addWidget(new QLabel("Output unit:", page), 2, 0);
    outListBox = listBox("outListBox", {"Years", "Days", "Hours", "Minutes", "seconds"}, page);
    grid->addWidget(outListBox, 3, 0);
    grid->addWidget(new QLabel("Starting (zero) time:", page), 2, 1);
    startListBox =
        listBox("startListBox",
                {"Smallest given time", "Start of first day", "Start of first year", "Year 0", "Julian day"}, page);
    grid->addWidget(startListBox, 3, 1);
    goButton = ui::pushButton("Convert", "goButton", page);
    grid->addWidget(goButton, 4, 0);
    timeGrid = new ui::ResultGrid(page);
    timeGrid->setObjectName("timeGrid");
    timeGrid->setFixedRow(false);
    timeGrid->setFixedColumn(false);
    timeGrid->setDefaultColWidth(200);
    timeGrid->setDefaultRowHeight(20);
    grid->addWidget(timeGrid, 0, 2, 5, 1);
    setPageSource(client(), timeGrid);
    connect(goButton, &QPushButton::clicked, this, &TtimetransForm::goButtonClick);
}

void TtimetransForm::execute()
{
    run(ui::selection(
            [] { return ui::mainForm() ? std::optional(textColumns(ui::mainForm()->document())) : std::nullopt; },
            [](TextColumns found) {
                // Columns without text were dropped earlier, so this counts usable columns, not
                // selected ones. The closing step reads columns[0], so an empty list has to be
                // refused here.
                if (found.columns.empty() || found.columns.size() > 2)
                    found.error = "One or two columns required";
                return found;
            }),
        ui::asIs, [this](TextColumns found) {
            const std::vector<int>& columns = found.columns;
            m_numcols = static_cast<int>(columns.size());
            m_left = columns[0];
            // The second selected column holding text, wherever it stands.
            m_second = m_numcols == 2 ? columns[1] : columns[0] + 1;
            m_top = found.top;
            m_rows = found.bottom - found.top + 1;
            // With a single column convert ignores the second format, so its list is disabled.
            col2ListBox->setEnabled(m_numcols == 2);
            col1ListBox->setCurrentRow(0);
            // Row 3 is hours, minutes and seconds. Together with row 0 in the first list it pairs
            // a date with a time, which convert requires of two columns.
            col2ListBox->setCurrentRow(3);
            outListBox->setCurrentRow(0);
            startListBox->setCurrentRow(0);
        });
}

void TtimetransForm::goButtonClick()
{
    // m_numcols is 0 until execute has taken up a selection, so a click before that does nothing.
    if (!ui::mainForm() || m_numcols == 0)
        return;
    // The texts of the rows found by execute, as the sheet holds them now.
    struct Input {
        std::vector<std::string> first, second;
        bool two = false;
        tt::Options options;
    };
    const auto read = [this]() -> std::optional<Input> {
        const shell::Document& doc = ui::mainForm()->document();
        auto column = [&](int c) {
            std::vector<std::string> texts;
            // The sheet may have become smaller since execute, so a cell now outside it is read as
            // empty text and not looked up.
            for (int r = m_top; r < m_top + m_rows; ++r)
                texts.emplace_back(c < doc.sheet.colCount() && r < doc.sheet.rowCount() ? doc.sheet.text(c, r)
                                                                                        : std::string_view{});
            return texts;
        };
        Input in;
        in.options.first = static_cast<tt::Format>(col1ListBox->currentRow());
        in.options.second = static_cast<tt::Format>(col2ListBox->currentRow());
        in.options.unit = static_cast<tt::Unit>(outListBox->currentRow());
        in.options.zero = static_cast<tt::Zero>(startListBox->currentRow());
        in.two = m_numcols == 2;
        in.first = column(m_left);
        if (in.two)
            in.second = column(m_second);
        return in;
    };
    run(
        ui::asked(read), [](const Input& in) { return tt::convert(in.first, in.second, in.two, in.options); },
        [this](const tt::Result& r) {
            timeGrid->beginUpdate();
            timeGrid->setSize(1, static_cast<int>(r.values.size()));
            for (std::size_t i = 0; i < r.values.size(); ++i)
                timeGrid->setCell(0, static_cast<int>(i), base::formatDefault(r.values[i]));
            timeGrid->endUpdate();
        });
}
