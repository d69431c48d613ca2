/*
 * Builds the window that turns typed settings and an orbital parameters file into a table of time
 * against insolation. The constructor makes the controls and binds the edits to fields of a
 * Request. A click on Compute has readOptions check the input and load the file into m_data, after
 * which a task computes the series and its result fills Grid1. The status label carries state
 * between these steps: showComputing compares its text with "Computing" to tell an unfinished run
 * from a finished one.
 */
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

#include <memory>

namespace ins = timeseries::insolation;

TinsolationForm::TinsolationForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    // Nothing is shown before the first Compute: a failure then has nothing to mark.
    showsNoResults();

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
        // A change of mode toggles two buttons, one off and one on. Acting on the one turned on
        // runs applyMode once per change.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applyMode();
        });
    }
    grid->addWidget(output, 0, 0, 1, 2);

    int row = 1;
    // Takes the next grid row and advances the captured row counter, so the order of the calls
    // below is the order on screen. The label is handed back where applyMode must grey it together
    // with its edit.
    auto addEdit = [&](const QString& caption, const QString& name, QLabel** label = nullptr) {
        auto* l = new QLabel(caption, control);
        auto* edit = ui::lineEdit(name, control);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
        if (label)
            *label = l;
        return edit;
    };
    startEdit = addEdit("Start time (myr):", "startEdit");
    endEdit = addEdit("End time (myr):", "endEdit");
    stepEdit = addEdit("Step size (years):", "stepEdit");
    latEdit = addEdit("Earth latitude (degrees):", "latEdit");
    longEdit = addEdit("True longitude (degrees):", "longEdit", &Label5);
    Label5->setObjectName("Label5");
    meanlongEdit = addEdit("Mean longitude (degrees):", "meanlongEdit", &Label6);
    // Read in this order: the step, the span, then what the mode uses.
    using Request = ins::Request;
    m_span.real(stepEdit, &Request::step, ins::kStep);
    m_span.real(startEdit, &Request::start, ins::kStart);
    m_span.real(endEdit, &Request::end, ins::kEnd);
    // The latitude and the two longitudes have bindings of their own so that readOptions can skip
    // them: a bad number in the mean longitude edit does not stop a run by month.
    m_latitude.real(latEdit, &Request::latitude, ins::kLatitude);
    m_trueLongitude.real(longEdit, &Request::trueLongitude, ins::kTrueLongitude);
    m_meanLongitude.real(meanlongEdit, &Request::meanLongitude, ins::kMeanLongitude);
    Label6->setObjectName("Label6");

    ListBox1 = ui::named(new QListWidget(control), "ListBox1");
    // Item i stands for 30 * i degrees counted from 21 March, so 21 June, item 3, is at 90.
    ListBox1->addItems({"0:   21. March", "30:  21. April", "60:  21. May", "90:  21. June", "120: 21. July",
                        "150: 21. August", "180: 21. September", "210: 21. October", "240: 21. November",
                        "270: 21. December", "300: 21. January", "330: 21. February"});
    grid->addWidget(ListBox1, row, 0, 1, 2);
    ++row;

    // The month buttons need a parent of their own: Qt makes radio buttons exclusive among
    // siblings, so a shared parent would let the choice of a month uncheck the output mode.
    datesBox = ui::groupBox("Approximate dates", "datesBox", control);
    auto* datesLayout = new QGridLayout(datesBox);
    // Starts at December because choices() turns button i into month i + 1: month 1 runs from 21
    // December to 20 January. The modulo closes the circle, i = 11 giving 21 November to 20
    // December.
    const char* months[12] = {"December", "January", "February", "March",     "April",   "May",
                              "June",     "July",    "August",   "September", "October", "November"};
    for (int i = 0; i < 12; ++i) {
        const QString caption = QString("21. %1 - 20. %2").arg(months[i], months[(i + 1) % 12]);
        monthButtons[i] = ui::radioButton(caption, QString("RadioButton%1").arg(i + 5), datesBox, i == 0);
        // Six buttons to a column: i = 7, July, lands in row 1 of column 1.
        datesLayout->addWidget(monthButtons[i], i % 6, i / 6);
    }
    // By now row is 8, past the mode box, six edits and the list, so the box spans rows 0 to 7 and
    // the Compute button goes below it.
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
    // The buttons got their first state before their signals were connected, so the enabled states
    // are set once by hand. This has to follow the creation of the widgets that applyMode touches.
    applyMode();
}

// Enables the inputs that belong to the checked mode. With RadioButton4 checked the three flags
// are false, and both longitudes, the list and the months are greyed.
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
    m_span.put(startEdit, "-2");
    show();
    if (!m_asked) {
        // Set before the dialogs open, so the question comes once per window even when it is
        // cancelled; a cancelled dialog leaves insolationfilename as it was.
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
        // m_data is copied, not moved: the form keeps its own for the next load while the task
        // works on the copy.
        return Input{m_data, *o};
    };
    run(
        ui::asked(read),
        [](const Input& in, const base::ProgressCallback& progress) {
            return ins::computeSeries(in.data, in.options, progress);
        },
        [this](ins::Series s) {
            Grid1->beginUpdate();
            // One row more than the points, for the headings: point i goes to row i + 1.
            Grid1->setSize(2, static_cast<int>(s.kyr.size()) + 1);
            Grid1->setCell(0, 0, "kyr");
            Grid1->setCell(1, 0, "W/m2");
            for (std::size_t i = 0; i < s.kyr.size(); ++i) {
                Grid1->setCell(0, static_cast<int>(i) + 1, QString::fromStdString(base::formatGeneral(s.kyr[i], 15)));
                Grid1->setCell(1, static_cast<int>(i) + 1, QString::fromStdString(base::formatGeneral(s.w[i], 6)));
            }
            Grid1->endUpdate();
            // With this text in place the handler in showComputing finds no "Computing" to clear.
            // Had that handler run first, this would fill the cleared label, so either order ends
            // in "Done".
            statusLabel->setText("Done");
        },
        ui::RunOptions{.progress = true});
}

// Fills in just the mode and the month; the typed numbers keep their defaults until the bindings
// read them. The month is set in every mode, and AnnualMean is what remains when none of the first
// three buttons is checked.
ins::Request TinsolationForm::choices() const
{
    ins::Request r;
    r.mode = RadioButton1->isChecked()   ? ins::Mode::TrueLongitude
             : RadioButton2->isChecked() ? ins::Mode::MeanLongitude
             : RadioButton3->isChecked() ? ins::Mode::Month
                                         : ins::Mode::AnnualMean;
    for (int i = 0; i < 12; ++i)
        if (monthButtons[i]->isChecked())
            r.month = i + 1;
    return r;
}

// Checks from cheap to costly: the span is read and planned before the file is loaded, since load
// needs start and end. An empty return means that no run is to start.
std::optional<ins::SeriesOptions> TinsolationForm::readOptions()
{
    auto fail = [this](const std::string& text) -> std::optional<ins::SeriesOptions> {
        // Empty text marks a refusal by a binding's read, for which no dialog is opened here.
        if (!text.empty())
            ui::Dialogs::error(QString::fromStdString(text));
        statusLabel->setText("Done");
        return std::nullopt;
    };
    std::optional<ins::Request> request = m_span.read(choices());
    if (!request)
        return fail({});
    // At this point the latitude and longitudes are still defaults, so this plan serves to check
    // the span, and its options are dropped.
    if (const ins::Planned span = ins::plan(*request); !span.error.empty())
        return fail(span.error);

    // The file is read here, on the GUI thread, once the status shows.
    statusLabel->setText("Reading file");
    // load blocks the event loop, so without an immediate repaint the new text would not appear
    // until the file had been read.
    statusLabel->repaint();
    const std::string error = m_data.load(request->start, request->end, insolationfilename.toStdString());
    if (!error.empty())
        return fail(error);

    // The annual mean uses none of these values. For the other modes a refused latitude empties
    // request, which is why the later steps test it before they look at the mode.
    if (request->mode != ins::Mode::AnnualMean)
        request = m_latitude.read(*request);
    if (request && request->mode == ins::Mode::TrueLongitude)
        request = m_trueLongitude.read(*request);
    if (request && request->mode == ins::Mode::MeanLongitude)
        request = m_meanLongitude.read(*request);
    if (!request)
        return fail({});
    // Planned a second time because the options must carry the latitude and longitude read since
    // the first plan.
    return ins::plan(*request).options;
}

// The handler has to disconnect itself, but its connection exists only once connect has returned;
// the shared pointer lets the lambda reach the value stored afterwards.
void TinsolationForm::showComputing()
{
    statusLabel->setText("Computing");
    // A cancelled or failed run leaves no table behind: the label is cleared.
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ui::AnalysisForm::busyChanged, this, [this, connection](bool busy) {
        if (busy)
            return;
        // Without this, every run would leave one more handler behind on busyChanged.
        disconnect(*connection);
        if (statusLabel->text() == "Computing")
            statusLabel->clear();
    });
}
