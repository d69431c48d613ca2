/*
 * Resamples the main window's data at a regular spacing and writes the result out. execute reads
 * and prepares the array, fills the fields and shows the window. The two Apply buttons ask for the
 * same thing in different ways: one takes a point count, the other a spacing, each works out the
 * missing value, and both end in compute. The prepared series is kept between these steps, so
 * compute first asks whether the data has changed since it was read.
 */
#include "shell/mainwindow/reginterpolform.h"

#include "base/format.h"
#include "shell/document/document.h"
#include "shell/mainwindow/mainform.h"
#include "ui/dialogs.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using reginterpol::Method;

TreginterpolForm::TreginterpolForm(QWidget* owner) : DataToolForm(owner)
{
    setWindowTitle("Regular interpolation");
    resize(360, 250);

    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(text, this); };
    left->addWidget(label("N:"), 0, 0);
    nLabel = label("");
    nLabel->setObjectName("nLabel");
    left->addWidget(nLabel, 0, 1);
    left->addWidget(label("Mean spacing:"), 1, 0);
    dtLabel = label("");
    dtLabel->setObjectName("dtLabel");
    left->addWidget(dtLabel, 1, 1);
    left->addWidget(label("New N:"), 2, 0);
    nEdit = new QLineEdit(this);
    nEdit->setObjectName("nEdit");
    nEdit->setMinimumWidth(80);
    left->addWidget(nEdit, 2, 1);
    nButton = new QPushButton("Apply", this);
    nButton->setObjectName("nButton");
    left->addWidget(nButton, 2, 2);
    left->addWidget(label("New spacing:"), 3, 0);
    dtEdit = new QLineEdit(this);
    dtEdit->setObjectName("dtEdit");
    dtEdit->setMinimumWidth(80);
    left->addWidget(dtEdit, 3, 1);
    dtButton = new QPushButton("Apply", this);
    dtButton->setObjectName("dtButton");
    left->addWidget(dtButton, 3, 2);
    left->setRowStretch(4, 1);
    body->addLayout(left);

    methodGroup = new QGroupBox("Interpolation method", this);
    methodGroup->setObjectName("methodGroup");
    auto* radios = new QVBoxLayout(methodGroup);
    auto radio = [&](Method m, const char* name) {
        // The caption is looked up by the enum's numeric value, so kMethodNames must keep the
        // order of Method. The shared parent makes the buttons exclusive.
        auto* r = new QRadioButton(reginterpol::kMethodNames[static_cast<std::size_t>(m)], methodGroup);
        r->setObjectName(name);
        radios->addWidget(r);
        return r;
    };
    nearestRadio = radio(Method::Nearest, "nearestRadio");
    linearRadio = radio(Method::Linear, "linearRadio");
    quadRadio = radio(Method::Quadratic, "quadRadio");
    sincRadio = radio(Method::Antialiasing, "sincRadio");
    linearRadio->setChecked(true);
    body->addWidget(methodGroup);
    outer->addLayout(body);

    auto* bar = new QHBoxLayout;
    closeButton = new QPushButton("Close", this);
    closeButton->setObjectName("closeButton");
    bar->addWidget(closeButton);
    bar->addStretch(1);
    outer->addLayout(bar);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(nButton, &QPushButton::clicked, this, &TreginterpolForm::nButtonClick);
    connect(dtButton, &QPushButton::clicked, this, &TreginterpolForm::dtButtonClick);
}

// Nothing is stored until both the read and the preparation succeed. After a failure the form
// keeps its earlier series and field texts, and this call does not show it.
void TreginterpolForm::execute()
{
    numlib::TmyarrayP arr;
    if (!::mainForm()->getarray(arr, false))
        return;
    reginterpol::Series series = reginterpol::prepare(*arr);
    if (!series.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(series.error));
        return;
    }
    m_arr = std::move(arr);
    m_series = std::move(series);
    // Goes together with storing the new series, because compute relies on dataChanged to tell
    // whether that series is still current.
    noteRevision();
    const QString m = QString::number(m_series.M);
    nLabel->setText(m);
    nEdit->setText(m);
    const QString dt = QString::fromStdString(base::formatGeneral(m_series.meandt, 4));
    dtLabel->setText(dt);
    dtEdit->setText(dt);
    show();
}

void TreginterpolForm::nButtonClick()
{
    // Fewer than two points span no distance, so there is nothing to divide into steps.
    if (m_series.M < 2)
        return;
    const auto n = base::tryParseInteger(nEdit->text().toStdString());
    // One point has no spacing: a count below 2 is refused.
    if (!n || *n < 2) {
        ui::Dialogs::error(reginterpol::kInvalidN);
        return;
    }
    const TarrayE& x = m_series.xvals;
    // xvals is counted from 1, so x[M] - x[1] is the full span, and n points leave n - 1 gaps.
    // Points running from 0 to 8 with a new count of 17 give 8 / 16 = 0.5.
    compute(*n, (x[static_cast<std::size_t>(m_series.M)] - x[1]) / (*n - 1));
}

void TreginterpolForm::dtButtonClick()
{
    if (m_series.M < 2)
        return;
    const auto dt = base::tryParseReal(dtEdit->text().toStdString());
    // The negated comparison also refuses NaN, which a test for dt <= 0 would let through.
    if (!dt || !(*dt > 0.0)) {
        ui::Dialogs::error(kInvalidNumber);
        return;
    }
    compute(reginterpol::pointsForSpacing(m_series, *dt), *dt);
}

void TreginterpolForm::compute(std::int64_t newM, double newdt)
{
    // newM and newdt were derived from the old series, so they are dropped here. execute reloads
    // the data and overwrites both fields, and the user has to press Apply again.
    if (dataChanged()) {
        execute();
        return;
    }
    const Method method = nearestRadio->isChecked() ? Method::Nearest
                          : quadRadio->isChecked()  ? Method::Quadratic
                          : sincRadio->isChecked()  ? Method::Antialiasing
                                                    : Method::Linear;
    reginterpol::Output out;
    // When the operation does not complete, or reports an error below, the window stays open with
    // its settings and nothing is written.
    if (!ui::runOperation(nullptr, [&] { out = reginterpol::compute(m_series, method, newM, newdt, document().sheet); }))
        return;
    if (!out.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(out.error));
        return;
    }
    writeResult(std::move(out.cells), out.rowCount);
    close();
}
