#include "univariate/combineErrorsform.h"

#include "base/format.h"
#include "graph/ui/graphprefform.h"
#include "graph/core/boxhistogram.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/tasks.h"
#include "univariate/imageplotbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString num(double x, int digits)
{
    return QString::fromStdString(std::isfinite(x) ? base::formatGeneral(x, digits) : std::string("NA"));
}

} // namespace

TcombineErrorsForm::TcombineErrorsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Combine errors");
    setHelpPage("combineerrors.html");
    resize(600, 440);

    auto* body = new QWidget(client());
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    PaintBox1 = new univariate::ImagePlotBox(body);
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->resizeBitmap(QSize(392, 360));
    PaintBox1->setMinimumSize(200, 200);
    row->addWidget(PaintBox1, 1);

    auto* panel = new QWidget(body);
    panel->setObjectName("Panel1");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 0, 0, 0);
    flipCheck = new QCheckBox("Flip axes", panel);
    flipCheck->setObjectName("flipCheck");
    grid->addWidget(flipCheck, 0, 0, 1, 2);
    auto addRow = [&](int r, const char* caption, QWidget* w) {
        auto* label = new QLabel(caption, panel);
        label->setBuddy(w);
        grid->addWidget(label, r, 0);
        grid->addWidget(w, r, 1);
    };
    binsSpin = new QSpinBox(panel);
    binsSpin->setObjectName("binsSpin");
    binsSpin->setRange(1, 1000);
    addRow(1, "Bins:", binsSpin);
    startEdit = new QLineEdit(panel);
    startEdit->setObjectName("startEdit");
    addRow(2, "Start:", startEdit);
    endEdit = new QLineEdit(panel);
    endEdit->setObjectName("endEdit");
    addRow(3, "End:", endEdit);
    meanLabel = new QLabel(panel);
    meanLabel->setObjectName("meanLabel");
    meanLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(4, "Weighted mean:", meanLabel);
    stdLabel = new QLabel(panel);
    stdLabel->setObjectName("stdLabel");
    stdLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(5, "Standard error:", stdLabel);
    graphsetButton = new QPushButton("Graph settings", panel);
    graphsetButton->setObjectName("graphsetButton");
    connect(graphsetButton, &QPushButton::clicked, this, [this] {
        if (grc)
            graph::opengraphsettings(*grc);
    });
    grid->addWidget(graphsetButton, 6, 0, 1, 2);
    grid->setRowStretch(7, 1);
    row->addWidget(panel);
    client()->layout()->addWidget(body);
    setPageSource(client(), PaintBox1, PaintBox1);

    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(binsSpin, &QSpinBox::valueChanged, this, [this](int v) {
        numbins = v;
        columnsplot();
    });
    connect(startEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto v = combineerrors::typedstart(text.toStdString(), m_data, endbin)) {
            startbin = *v;
            columnsplot();
        }
    });
    connect(endEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto v = combineerrors::typedend(text.toStdString(), m_data, startbin)) {
            endbin = *v;
            columnsplot();
        }
    });
}

TcombineErrorsForm::~TcombineErrorsForm()
{
    graph::freegraph(grc);
}

void TcombineErrorsForm::execute()
{
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    combineerrors::Data data;
    if (const std::string message = combineerrors::fetch(*fetched, data); !message.empty()) {
        ui::Dialogs::error(QString::fromStdString(message));
        return;
    }
    arr = std::move(fetched);
    m_data = std::move(data);
    numbins = graph::scottbins(m_data.vec1);
    startbin = MISSING;
    endbin = MISSING;
    ui::runOperation(this, [this] { plot(true); });
    show();
}

void TcombineErrorsForm::columnsplot()
{
    ui::runOperation(this, [this] { plot(false); });
}

void TcombineErrorsForm::plot(bool announce)
{
    if (!arr)
        return;
    if (!grc) {
        grc = graph::newgraph(nullptr, PaintBox1, this);
        grc->grid = false;
        grc->axes = true;
        grc->frame = true;
        grc->xlabels = false;
        grc->doublescale = true;
    } else {
        graph::cleargraph(*grc);
    }
    combineerrors::buildplot(*grc, m_data, numbins, startbin, endbin, flipCheck->isChecked(), announce);
    const combineerrors::Weighted w = combineerrors::weightedmean(m_data);
    meanLabel->setText(num(w.mean, 5));
    stdLabel->setText(num(w.se, 5));
    graph::setscale(*grc);
    graph::drawgraph(*grc);

    const QSignalBlocker b1(binsSpin), b2(startEdit), b3(endEdit);
    binsSpin->setValue(numbins);
    // Only edits the user is not typing in take the current edges.
    if (!startEdit->hasFocus())
        startEdit->setText(num(startbin, 4));
    if (!endEdit->hasFocus())
        endEdit->setText(num(endbin, 4));
}
