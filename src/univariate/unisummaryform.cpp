#include "univariate/unisummaryform.h"

#include "shell/document/selection.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "univariate/unisummary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TunisummaryForm::TunisummaryForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Univariate statistics");
    resize(640, 500);
    setHelpPage("unisummary.html");

    auto* panel = new QWidget(client());
    panel->setObjectName("optionsPanel");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 4);
    bootCheck = new QCheckBox("Bootstrap", panel);
    bootCheck->setObjectName("bootCheck");
    row->addWidget(bootCheck);
    row->addSpacing(12);
    auto* typeLabel = new QLabel("Bootstrap type:", panel);
    row->addWidget(typeLabel);
    bootComb = new QComboBox(panel);
    bootComb->setObjectName("bootComb");
    for (const char* name : unisummary::kBootTypeNames)
        bootComb->addItem(name);
    bootComb->setCurrentIndex(0);
    typeLabel->setBuddy(bootComb);
    row->addWidget(bootComb);
    row->addSpacing(12);
    auto* countLabel = new QLabel("Bootstrap N:", panel);
    row->addWidget(countLabel);
    bootnEdit = new QLineEdit("9999", panel);
    bootnEdit->setObjectName("bootnEdit");
    bootnEdit->setAlignment(Qt::AlignRight);
    bootnEdit->setMaximumWidth(90);
    // Typing accepts digits only; compute checks the range.
    bootnEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), bootnEdit));
    countLabel->setBuddy(bootnEdit);
    row->addWidget(bootnEdit);
    row->addSpacing(12);
    Button1 = new QPushButton("Recompute", panel);
    Button1->setObjectName("Button1");
    row->addWidget(Button1);
    row->addStretch(1);
    client()->layout()->addWidget(panel);

    univarGrid = new ui::ResultGrid(client());
    univarGrid->setObjectName("univarGrid");
    univarGrid->setDefaultColWidth(100);
    univarGrid->setDefaultRowHeight(20);
    univarGrid->setSize(1, unisummary::kSummaryRows);
    client()->layout()->addWidget(univarGrid);
    setPageSource(client(), univarGrid);

    for (QWidget* w : std::initializer_list<QWidget*>{Button1, bootCheck, bootComb, bootnEdit})
        registerComputeControl(w);
    connect(bootCheck, &QCheckBox::toggled, this, [this] { compute(); });
    connect(Button1, &QPushButton::clicked, this, &TunisummaryForm::compute);
}

void TunisummaryForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    if (fetched->numcolumns < 1) {
        ui::Dialogs::error("No data selected");
        return;
    }
    if (fetched->numcolumns == 1) {
        numlib::TcolumnsP groups;
        shell::getgroups_ascolumns(fetched, groups);
        m_columns = std::move(groups);
    } else {
        m_columns = std::move(fetched);
    }
    show();
    compute();
}

void TunisummaryForm::compute()
{
    if (!m_columns || processing())
        return;
    unisummary::SummaryOptions options;
    options.bootstrap = bootCheck->isChecked();
    options.type = static_cast<unisummary::BootType>(std::clamp(bootComb->currentIndex(), 0, 2));
    if (options.bootstrap) {
        const auto B = ui::readCount(bootnEdit, 1, unisummary::kMaxBootstrap, "Bootstrap N");
        if (!B)
            return;
        options.B = *B;
    }
    // The task gets its own copy of the values: the window's record may go
    // away while it runs.
    std::vector<unisummary::SummaryColumn> input;
    input.reserve(m_columns->columnlist.size());
    for (const auto& col : m_columns->columnlist)
        input.push_back({col->name, col->vec});

    if (!options.bootstrap) {
        ui::runOperation(this, [this, &input, &options] { fillgrid(unisummary::compute(input, options)); });
        return;
    }
    ui::runTask(
        this,
        [input = std::move(input), options](const base::ProgressCallback& progress) {
            return unisummary::compute(input, options, progress);
        },
        [this](const unisummary::SummaryResult& result) {
            if (!result.cancelled)
                fillgrid(result);
        },
        {.random = true, .progress = true});
}

void TunisummaryForm::fillgrid(const unisummary::SummaryResult& result)
{
    const numlib::TextGrid cells = unisummary::grid(result);
    const int rows = static_cast<int>(cells.size());
    const int cols = rows > 0 ? static_cast<int>(cells[0].size()) : 0;
    univarGrid->beginUpdate();
    univarGrid->clearCells();
    univarGrid->setSize(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            univarGrid->setCell(c, r, std::string_view(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
    univarGrid->endUpdate();
}
