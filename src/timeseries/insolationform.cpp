#include "timeseries/insolationform.h"

#include "base/format.h"
#include "timeseries/insolation.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <numbers>

namespace ins = timeseries::insolation;

namespace {

constexpr std::int64_t kMaxRows = 1000000;

} // namespace

TinsolationForm::TinsolationForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    auto* control = new QWidget;
    TabControl1()->addTab(control, "Control");
    auto* grid = new QGridLayout(control);

    auto* output = ui::groupBox("Output", "outputBox", control);
    auto* outLayout = new QVBoxLayout(output);
    RadioButton1 = ui::radioButton("Daily insolation/true longitude", "RadioButton1", output);
    RadioButton2 = ui::radioButton("Daily insolation/mean longitude", "RadioButton2", output);
    RadioButton3 = ui::radioButton("Insolation in a given month", "RadioButton3", output, true);
    RadioButton4 = ui::radioButton("Mean annual insolation", "RadioButton4", output);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
        outLayout->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applyMode();
        });
    }
    grid->addWidget(output, 0, 0, 1, 2);

    int row = 1;
    auto addEdit = [&](const QString& caption, const QString& name, const QString& text, QLabel** label = nullptr) {
        auto* l = new QLabel(caption, control);
        auto* edit = ui::lineEdit(name, control, text);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
        if (label)
            *label = l;
        return edit;
    };
    startEdit = addEdit("Start time (myr):", "startEdit", "-2");
    endEdit = addEdit("End time (myr):", "endEdit", "0");
    stepEdit = addEdit("Step size (years):", "stepEdit", "1000");
    latEdit = addEdit("Earth latitude (degrees):", "latEdit", "0");
    longEdit = addEdit("True longitude (degrees):", "longEdit", "0", &Label5);
    Label5->setObjectName("Label5");
    meanlongEdit = addEdit("Mean longitude (degrees):", "meanlongEdit", "0", &Label6);
    Label6->setObjectName("Label6");

    ListBox1 = ui::named(new QListWidget(control), "ListBox1");
    ListBox1->addItems({"0:   21. March", "30:  21. April", "60:  21. May", "90:  21. June", "120: 21. July",
                        "150: 21. August", "180: 21. September", "210: 21. October", "240: 21. November",
                        "270: 21. December", "300: 21. January", "330: 21. February"});
    grid->addWidget(ListBox1, row, 0, 1, 2);
    ++row;

    datesBox = ui::groupBox("Approximate dates", "datesBox", control);
    auto* datesLayout = new QGridLayout(datesBox);
    const char* months[12] = {"December", "January", "February", "March",     "April",   "May",
                              "June",     "July",    "August",   "September", "October", "November"};
    for (int i = 0; i < 12; ++i) {
        const QString caption = QString("21. %1 - 20. %2").arg(months[i], months[(i + 1) % 12]);
        monthButtons[i] = ui::radioButton(caption, QString("RadioButton%1").arg(i + 5), datesBox, i == 0);
        datesLayout->addWidget(monthButtons[i], i % 6, i / 6);
    }
    grid->addWidget(datesBox, 0, 2, row, 1);

    computeButton = ui::pushButton("Compute", "computeButton", control);
    grid->addWidget(computeButton, row, 0);
    statusLabel = ui::named(new QLabel(control), "statusLabel");
    grid->addWidget(statusLabel, row, 1);
    registerComputeControl(computeButton);
    connect(computeButton, &QPushButton::clicked, this, &TinsolationForm::computeButtonClick);

    Grid1 = addGridPage("Output", "Grid1");
    Grid1->setDefaultColWidth(120);
    Grid1->setSize(2, 1);
    Grid1->setCell(0, 0, "kyr");
    Grid1->setCell(1, 0, "W/m2");
    applyMode();
}

void TinsolationForm::applyMode()
{
    const bool m1 = RadioButton1->isChecked();
    const bool m2 = RadioButton2->isChecked();
    const bool m3 = RadioButton3->isChecked();
    longEdit->setEnabled(m1);
    Label5->setEnabled(m1);
    meanlongEdit->setEnabled(m2);
    Label6->setEnabled(m2);
    ListBox1->setEnabled(m2);
    datesBox->setEnabled(m3);
}

void TinsolationForm::execute()
{
    startEdit->setText("-2");
    show();
    if (!m_asked) {
        m_asked = true;
        ui::Dialogs::information("Please open the orbital parameters file (see ORVO manual)");
        if (const auto name = ui::Dialogs::openFile("Orbital parameters file", "All files (*)"))
            insolationfilename = *name;
    }
}

void TinsolationForm::computeButtonClick()
{
    // The orbital file is read on the GUI thread, only when a run can start;
    // the task computes on its own copy of what was read.
    struct Input {
        timeseries::orbital::OrbitalData data;
        ins::SeriesOptions options;
    };
    const auto read = [this]() -> std::optional<Input> {
        std::optional<ins::SeriesOptions> o = readOptions();
        if (!o)
            return std::nullopt;
        showComputing();
        return Input{m_data, *o};
    };
    run(
        ui::asked(read),
        [](const Input& in, const base::ProgressCallback& progress) {
            return ins::computeSeries(in.data, in.options, progress);
        },
        [this](ins::Series s) {
            Grid1->beginUpdate();
            Grid1->setSize(2, static_cast<int>(s.kyr.size()) + 1);
            Grid1->setCell(0, 0, "kyr");
            Grid1->setCell(1, 0, "W/m2");
            for (std::size_t i = 0; i < s.kyr.size(); ++i) {
                Grid1->setCell(0, static_cast<int>(i) + 1, QString::fromStdString(base::formatGeneral(s.kyr[i], 15)));
                Grid1->setCell(1, static_cast<int>(i) + 1, QString::fromStdString(base::formatGeneral(s.w[i], 6)));
            }
            Grid1->endUpdate();
            statusLabel->setText("Done");
        },
        ui::RunOptions{.progress = true});
}

std::optional<ins::SeriesOptions> TinsolationForm::readOptions()
{
    auto fail = [this](const QString& text) -> std::optional<ins::SeriesOptions> {
        ui::Dialogs::error(text);
        statusLabel->setText("Done");
        return std::nullopt;
    };
    const auto step = base::tryParseReal(stepEdit->text().toStdString());
    if (!step)
        return fail("Invalid numerical value for step size");
    if (*step < 1.0)
        return fail("Step size must be at least 1 year");
    const auto start = base::tryParseReal(startEdit->text().toStdString());
    if (!start)
        return fail("Invalid numerical value for start time");
    const auto end = base::tryParseReal(endEdit->text().toStdString());
    if (!end)
        return fail("Invalid numerical value for end time");
    if (*start < -250.0 || *end < -250.0)
        return fail("Oldest possible age is -250 myr");
    if (*start > 0.0 || *end > 0.0)
        return fail("The future is not implemented in ORVO (use negative time values)");
    // Times run upward from the start: a later start would leave the loaded data.
    if (*start > *end)
        return fail("Start time must not be later than end time");
    const double rows = std::trunc(std::fabs(*end * 1e6 - *start * 1e6) / std::fabs(*step) + 1.0);
    if (rows > static_cast<double>(kMaxRows))
        return fail("Too many time steps (at most 1000000)");

    // The file is read here, on the GUI thread, once the status shows.
    statusLabel->setText("Reading file");
    statusLabel->repaint();
    const std::string error = m_data.load(*start, *end, insolationfilename.toStdString());
    if (!error.empty())
        return fail(QString::fromStdString(error));

    ins::SeriesOptions o;
    o.startYears = *start * 1e6;
    o.stepYears = *step;
    o.count = static_cast<std::int64_t>(rows);
    o.mode = RadioButton1->isChecked()   ? ins::Mode::TrueLongitude
             : RadioButton2->isChecked() ? ins::Mode::MeanLongitude
             : RadioButton3->isChecked() ? ins::Mode::Month
                                         : ins::Mode::AnnualMean;
    if (o.mode != ins::Mode::AnnualMean) {
        const auto lat = base::tryParseReal(latEdit->text().toStdString());
        if (!lat)
            return fail("Invalid numerical value for latitude");
        o.phi = *lat * std::numbers::pi / 180.0;
    }
    if (o.mode == ins::Mode::TrueLongitude || o.mode == ins::Mode::MeanLongitude) {
        const auto lon =
            base::tryParseReal((o.mode == ins::Mode::TrueLongitude ? longEdit : meanlongEdit)->text().toStdString());
        if (!lon)
            return fail("Invalid numerical value for longitude");
        o.longitude = *lon;
    }
    for (int i = 0; i < 12; ++i)
        if (monthButtons[i]->isChecked())
            o.month = i + 1;
    return o;
}

void TinsolationForm::showComputing()
{
    statusLabel->setText("Computing");
    // A cancelled or failed run leaves no table behind: the label is cleared.
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ui::AnalysisForm::busyChanged, this, [this, connection](bool busy) {
        if (busy)
            return;
        disconnect(*connection);
        if (statusLabel->text() == "Computing")
            statusLabel->clear();
    });
}
