/*
 * Turns two fetched columns into a table of counts and means, with sums of squares added once a
 * computation has finished. execute stores the columns, clears the old sums, draws both pages
 * without sums and then starts the computation as a task. The two buttons rerun it on the stored
 * columns, one as a task and the other inside its own click. Both routes go through sumSquares and
 * end in fill, which redraws everything from m_columns and m_sums. An empty m_sums means there is
 * no result yet; otherwise it must hold one entry per column.
 */
#include "sampleform.h"

#include "base/format.h"
#include "numlib/numcore.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// A column without values has the mean 0.0 / 0, which is not finite and so shows as NA.
std::string number(double x)
{
    return std::isfinite(x) ? base::formatGeneral(x, 5) : "NA";
}

// The sum of the squares of every column, `repeats` times over, with a cancel
// point per repetition. An overflow ends the computation.
std::vector<double> sumSquares(const std::vector<std::vector<double>>& columns, int repeats,
                               const base::ProgressCallback& progress, const base::PumpCallback& pump)
{
    std::vector<double> sums(columns.size(), 0.0);
    for (int rep = 1; rep <= repeats; ++rep) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            double s = 0.0;
            for (double x : columns[c])
                s += x * x;
            // Assigned, not added, so the result does not depend on the count: 1, 2, 3, 4 gives 30
            // after one repetition or a thousand.
            sums[c] = s;
        }
        if (!base::reportProgress(progress, rep, repeats))
            break;
        // 20000 repetitions pump 20 times; a run of fewer than 1000 never pumps.
        if (rep % 1000 == 0)
            base::pumpEvents(pump);
    }
    // Checked once the repetitions are over: the square of 1E200 is already infinite in s, but
    // becomes an error only here.
    for (double s : sums)
        if (!std::isfinite(s))
            throw numlib::NumericError(numlib::kOverflow);
    return sums;
}

} // namespace

TsampleForm::TsampleForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addReportPage("Report", "HTMLText1");
    Grid1 = addGridPage("Table", "Grid1");

    auto* panel = new QWidget(client());
    panel->setObjectName("computePanel");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Repetitions:", panel));
    repeatEdit = new QLineEdit("1000", panel);
    repeatEdit->setObjectName("repeatEdit");
    repeatEdit->setAlignment(Qt::AlignRight);
    repeatEdit->setMaximumWidth(100);
    row->addWidget(repeatEdit);
    recomputeButton = new QPushButton("Recompute", panel);
    recomputeButton->setObjectName("recomputeButton");
    row->addWidget(recomputeButton);
    loopButton = new QPushButton("Loop", panel);
    loopButton->setObjectName("loopButton");
    row->addWidget(loopButton);
    row->addStretch(1);
    client()->layout()->addWidget(panel);

    registerComputeControl(recomputeButton);
    registerComputeControl(loopButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TsampleForm::recomputeButtonClick);
    connect(loopButton, &QPushButton::clicked, this, &TsampleForm::loopButtonClick);
}

void TsampleForm::execute()
{
    // Tested before the counter, so a refused call leaves executions unchanged.
    if (processing())
        return;
    ++executions;
    // Fetched into a local first, so a failed fetch or a wrong column count leaves the stored
    // columns, sums and pages as they were.
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    if (fetched->numcolumns != 2) {
        ui::Dialogs::error("Two columns must be selected");
        return;
    }
    m_columns = std::move(fetched);
    // The old sums belong to the previous columns; left in place, fill would show them beside the
    // new names.
    m_sums.clear();
    show();
    // N and Mean appear before the task starts and stay if it is cancelled or fails. This must
    // have finished before the next call, which returns at once while processing() is true.
    ui::runOperation(this, [this] { fill(); });
    recomputeButtonClick();
}

// Needs m_columns to be set. Cells are numbered from 1 to nall, and missing ones are dropped, so
// the returned columns may differ in length.
std::vector<std::vector<double>> TsampleForm::values() const
{
    std::vector<std::vector<double>> out;
    for (const auto& col : m_columns->columnlist) {
        std::vector<double> v;
        for (int i = 1; i <= col->nall; ++i)
            if (col->vec[static_cast<std::size_t>(i)] != MISSING)
                v.push_back(col->vec[static_cast<std::size_t>(i)]);
        out.push_back(std::move(v));
    }
    return out;
}

void TsampleForm::recomputeButtonClick()
{
    if (!m_columns || processing())
        return;
    const auto repeats = ui::readCount(repeatEdit, 1, 1'000'000'000, "Repetitions");
    if (!repeats)
        return;
    // values() runs here, before the task starts, and the worker gets its own data and count; only
    // the second function touches the form.
    ui::runTask(
        this,
        [data = values(), n = *repeats](const base::ProgressCallback& progress) {
            return sumSquares(data, n, progress, {});
        },
        [this](std::vector<double> sums) {
            m_sums = std::move(sums);
            fill();
        },
        {.progress = true});
}

void TsampleForm::loopButtonClick()
{
    if (!m_columns || processing())
        return;
    const auto repeats = ui::readCount(repeatEdit, 1, 1'000'000'000, "Repetitions");
    if (!repeats)
        return;
    ui::runOperation(this,
                     [this, n = *repeats] {
                         const auto progress = [this](std::int64_t done, std::int64_t total) {
                             // done is 64 bits wide because done * 100 reaches 1E11 at the largest
                             // count, too much for a 32-bit int; the quotient is at most 100.
                             setProgress(static_cast<int>(done * 100 / total));
                             return true;
                         };
                         // If sumSquares throws, neither the assignment nor fill happens, so the
                         // earlier sums and pages remain.
                         m_sums = sumSquares(values(), n, progress, ui::pump);
                         fill();
                     },
                     {.progress = true});
}

void TsampleForm::fill()
{
    const auto data = values();
    std::string report = "<b>Sample</b><br><ind x=\"120\"><b>N</b><ind x=\"180\"><b>Mean</b>";
    if (!m_sums.empty())
        report += "<ind x=\"280\"><b>Sum of squares</b>";
    report += "<br>";
    Grid1->beginUpdate();
    // Row 0 holds the headings, so two data columns need three rows; the fourth grid column exists
    // only with sums.
    Grid1->setSize(m_sums.empty() ? 3 : 4, static_cast<int>(data.size()) + 1);
    Grid1->setCell(1, 0, "N");
    Grid1->setCell(2, 0, "Mean");
    if (!m_sums.empty())
        Grid1->setCell(3, 0, "Sum of squares");
    for (std::size_t c = 0; c < data.size(); ++c) {
        const auto& col = *m_columns->columnlist[c];
        double sum = 0.0;
        for (double x : data[c])
            sum += x;
        const std::string n = std::to_string(data[c].size());
        const std::string mean = number(sum / static_cast<double>(data[c].size()));
        report += col.name + "<ind x=\"120\">" + n + "<ind x=\"180\">" + mean;
        const int r = static_cast<int>(c) + 1;
        Grid1->setCell(0, r, col.name);
        Grid1->setCell(1, r, n);
        Grid1->setCell(2, r, mean);
        if (!m_sums.empty()) {
            report += "<ind x=\"280\">" + number(m_sums[c]);
            Grid1->setCell(3, r, number(m_sums[c]));
        }
        report += "<br>";
    }
    Grid1->endUpdate();
    HTMLText1->setText(report);
}
