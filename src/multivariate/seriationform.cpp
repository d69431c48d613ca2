/*
 * Runs the seriation window: a selection is fetched, its missing cells become absences, and the
 * seriation runs as a task whose result fills the grid, the criterion and the Monte Carlo labels.
 * Changing the constraint seriates the held selection again. The grid's cell painter and the SVG
 * export both read m_result, so showResult() stores it before touching the grid.
 */
#include "multivariate/seriationform.h"

#include "ui/radiogroup.h"
#include "numlib/reportwriter.h"
#include "shell/formats/filereaders.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ser = multivariate::seriation;

TseriationForm::TseriationForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    auto* body = new QWidget(client());
    client()->layout()->addWidget(body);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    seriGrid = ui::named(new ui::ResultGrid(body), "seriGrid");
    seriGrid->setDefaultColWidth(20);
    seriGrid->setDefaultRowHeight(20);
    seriGrid->setRow0Height(64);
    // Each data cell is covered by a black square for a presence, white otherwise.
    seriGrid->setCellPainter([this](QPainter& painter, const QRect& rect, int c, int r) {
        // Skips the header row and column and anything outside the result. Before the first result
        // M and N are 0, so nothing is painted.
        if (c < 1 || r < 1 || r > m_result.M || c > m_result.N)
            return;
        // Leaves a margin inside the cell: a 20 by 20 rectangle gets a 17 by 17 square, offset by
        // 1.
        const QRectF square(rect.x() + 1, rect.y() + 1, rect.width() - 3, rect.height() - 3);
        painter.fillRect(square, m_result.serdata[r][c] > 0 ? QColor(0xFF000000u) : QColor(0xFFFFFFFFu));
    });
    row->addWidget(seriGrid, 1);
    setPageSource(client(), seriGrid);

    auto* options = new QVBoxLayout;
    row->addLayout(options);
    // Constrained is the first choice, and the callback recomputes when the choice changes.
    QGroupBox* group = ui::radioGroup("Constraints", "GroupBox1", body,
                                      {{"Constrained", "constrainedRadio", &constrainedRadio},
                                       {"Unconstrained", "unconstrainedRadio", &unconstrainedRadio}},
                                      0, this, [this] { compute(); });
    for (QRadioButton* radio : {constrainedRadio, unconstrainedRadio})
        registerComputeControl(radio);
    options->addWidget(group);
    auto* numbers = new QGridLayout;
    options->addLayout(numbers);
    critLabel = ui::valueRow(numbers, 0, "Criterion:", "critLabel", body);
    critLabel->clear();
    // The caption was made by valueRow(), so it is fetched back from the layout to be given its
    // object name.
    numbers->itemAtPosition(0, 0)->widget()->setObjectName("Label1");
    auto* montecarlo = ui::named(new QLabel("Monte Carlo:", body), "Label2");
    numbers->addWidget(montecarlo, 1, 0, 1, 2);
    // Slot 0 holds the heading, 1 to 4 the captions and 5 to 8 the values, so caption 1 + k
    // belongs to value 5 + k.
    monteCarlo[0] = montecarlo;
    const char* captions[] = {"Mean:", "StdDev:", "Z:", "p(random):"};
    const char* names[] = {"meanLabel", "stdLabel", "zLabel", "pLabel"};
    for (int k = 0; k < 4; ++k) {
        QLabel* caption = nullptr;
        monteCarlo[5 + k] = ui::valueRow(numbers, 2 + k, captions[k], names[k], body, &caption);
        // The object names continue after Label2: k = 0 names the caption Label3, and k = 3 names
        // it Label6.
        caption->setObjectName(QString("Label%1").arg(3 + k));
        monteCarlo[1 + k] = caption;
    }
    // The whole block stays hidden until a constrained result arrives; showResult() switches it.
    for (QLabel* label : monteCarlo)
        label->setVisible(false);
    saveButton = ui::pushButton("Save as SVG", "saveButton", body);
    registerComputeControl(saveButton);
    connect(saveButton, &QPushButton::clicked, this, &TseriationForm::saveButtonClick);
    options->addWidget(saveButton);
    options->addStretch(1);
}

TseriationForm::~TseriationForm() = default;

void TseriationForm::execute()
{
    // The three arguments are the stages of a run: fetching and preparing the record, building the
    // seriation from the options chosen now, and showing the result.
    run(ui::selection(ui::fetch::arrayTwoByTwo,
                      [](numlib::TmyarrayP& record) {
                          // Missing cells must be replaced here, while the record can still be
                          // modified; from the next step on it is shared as const. A 0 counts as
                          // an absence.
                          for (int i = 1; i <= record->numrows; ++i)
                              for (int j = 1; j <= record->numcolumns; ++j)
                                  if (record->arr[i][j] == MISSING)
                                      record->arr[i][j] = 0;
                          return std::shared_ptr<const numlib::Tmyarray>(std::move(record));
                      }),
        ui::fresh([this](ui::RunOptions& options) { return seriation(options); }),
        [this](ser::Result result, const std::shared_ptr<const numlib::Tmyarray>& record) {
            showResult(std::move(result), record);
        });
}

void TseriationForm::compute()
{
    rerun();
}

std::optional<TseriationForm::Seriate> TseriationForm::seriation(ui::RunOptions& options) const
{
    // Read from the radio buttons now and captured by value below, so the task itself never
    // touches a widget.
    const ser::Options o{constrainedRadio->isChecked()};
    // A constrained seriation draws from the platform generator: while a task
    // holds it, the kit says so here and nothing changes.
    if (o.constrained && !ui::generatorsFree())
        return std::nullopt;
    // Set exactly when random tables will be drawn; an unconstrained seriation needs no generator.
    options.random = o.constrained;
    // The record reaches the task as a shared const pointer, and ser::Input takes its fields in
    // declaration order: table, rows, columns, row names, column names.
    return Seriate([o](const std::shared_ptr<const numlib::Tmyarray>& record, const base::ProgressCallback&) {
        const numlib::Tmyarray& rec = *record;
        return ser::compute(ser::Input{rec.arr, rec.numrows, rec.numcolumns, rec.rownames, rec.colnames}, o);
    });
}

void TseriationForm::showResult(ser::Result result, std::shared_ptr<const numlib::Tmyarray> record)
{
    // Record and result are replaced together, so the window does not pair a new table with an old
    // selection.
    m_record = std::move(record);
    m_result = std::move(result);
    const ser::Result& r = m_result;
    seriGrid->beginUpdate();
    seriGrid->clearCells();
    // One extra column and row hold the names; grid calls take the column first, whereas serdata
    // takes the row first.
    seriGrid->setSize(r.N + 1, r.M + 1);
    seriGrid->setColWidth(0, 64);
    for (int j = 1; j <= r.N; ++j) {
        // Column j has its name at entry j - 1. compute() pads both name lists, so the index is
        // valid even when the selection had fewer names.
        seriGrid->setCell(j, 0, std::string_view(r.colnames[static_cast<std::size_t>(j - 1)]));
        seriGrid->setRow0TextAngle(j, 90);
        seriGrid->setCellAlignment(j, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int i = 1; i <= r.M; ++i) {
        seriGrid->setCell(0, i, std::string_view(r.rownames[static_cast<std::size_t>(i - 1)]));
        // The 0 or 1 is stored as the cell's text although the painter covers it with a square.
        for (int j = 1; j <= r.N; ++j)
            seriGrid->setCell(j, i, std::to_string(r.serdata[i][j]));
    }
    seriGrid->endUpdate();
    critLabel->setText(QString::fromStdString(numlib::num(r.crit, 6)));
    // After an unconstrained run the old texts remain in the labels, but the loop below hides
    // them.
    if (r.montecarlo) {
        const double values[] = {r.mean, r.sd, r.z, r.p};
        for (int k = 0; k < 4; ++k)
            monteCarlo[5 + k]->setText(QString::fromStdString(numlib::num(values[k], 6)));
    }
    for (QLabel* label : monteCarlo)
        label->setVisible(r.montecarlo);
}

void TseriationForm::saveButtonClick()
{
    // Without a record nothing has been seriated yet, so there is no table to write.
    if (!m_record)
        return;
    const auto answer = ui::Dialogs::saveFile("Save as SVG", "SVG (*.svg)", QString());
    // No answer means that no file was chosen, and nothing is written.
    if (!answer)
        return;
    shell::writeFileReplacing(answer->path.toStdString(), ser::svgText(m_result));
}
