#include "multivariate/mantelform.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mantel = multivariate::mantel;

TmantelForm::TmantelForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    auto* bar = new QWidget(client());
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Similarity index 1", bar), 0, 0);
    corrCombo1 = ui::comboBox("corrCombo1", numlib::kDistanceNamesWithGeo, bar);
    grid->addWidget(corrCombo1, 0, 1);
    grid->addWidget(new QLabel("Similarity index 2", bar), 1, 0);
    corrCombo2 = ui::comboBox("corrCombo2", numlib::kDistanceNamesWithGeo, bar);
    grid->addWidget(corrCombo2, 1, 1);
    m_label3 = new QLabel("Similarity index 3", bar);
    grid->addWidget(m_label3, 2, 0);
    corrCombo3 = ui::comboBox("corrCombo3", numlib::kDistanceNamesMantelThird, bar);
    grid->addWidget(corrCombo3, 2, 1);
    for (QComboBox* box : {corrCombo1, corrCombo2, corrCombo3})
        box->setMaxVisibleItems(26);
    m_label3->setEnabled(false);
    corrCombo3->setEnabled(false);
    grid->addWidget(new QLabel("Permutation N:", bar), 0, 2);
    NEdit = ui::countBox("NEdit", "9999", bar);
    grid->addWidget(NEdit, 0, 3);
    recomputeButton = ui::pushButton("Compute", "recomputeButton", bar);
    grid->addWidget(recomputeButton, 1, 3);
    grid->setColumnStretch(4, 1);
    static_cast<QVBoxLayout*>(client()->layout())->addWidget(bar);
    HTMLText1 = addClientReport("HTMLText1");
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TmantelForm::compute);
}

void TmantelForm::execute()
{
    struct Checked {
        mantel::Input in;
        int blocks = 0;
        std::string error;
    };
    const auto blocks = [](const numlib::Tmyarray& rec) {
        Checked c;
        TarrayI labels = rec.group1nums;
        labels.resize(static_cast<std::size_t>(rec.numrows) + 1, MISSING_LABEL);
        c.error = mantel::check(rec.numrows, rec.numgroups, rec.numgroups1, labels);
        if (!c.error.empty())
            return c;
        // Blocks by position: the first M rows, the next M, the last M.
        const auto rows = mantel::blockrows(labels, rec.numrows);
        c.in.M = rows[0];
        c.in.datatypes = rec.datatypes;
        c.blocks = rows[2] > 0 ? 3 : 2;
        for (int b = 0; b < c.blocks; ++b) {
            const int first = b * c.in.M + 1, last = (b + 1) * c.in.M;
            mantel::Block block;
            block.N = mantel::findN(rec.arr, first, last, rec.numcolumns);
            block.data = TarrayDD(c.in.M + 1, block.N + 1);
            for (int i = first; i <= last; ++i)
                for (int j = 1; j <= block.N; ++j)
                    block.data[i - first + 1][j] = rec.arr[i][j];
            c.in.blocks.push_back(std::move(block));
        }
        return c;
    };
    // The blocks are kept for Compute; the report shown stays until then.
    run(ui::selection(ui::fetch::array, blocks), ui::asIs, [this](Checked checked) {
        m_input = std::move(checked.in);
        m_label3->setEnabled(checked.blocks == 3);
        corrCombo3->setEnabled(checked.blocks == 3);
    });
}

void TmantelForm::compute()
{
    if (m_input.blocks.empty())
        return;
    struct Job {
        mantel::Input input;
        mantel::Options options;
        std::shared_ptr<const numlib::MixedChoices> mixed; // asked before the task starts
    };
    run(
        ui::asked([this](ui::RunOptions& options) -> std::optional<Job> {
            const auto count = ui::readCount(NEdit, mantel::kPermutationRange);
            if (!count)
                return std::nullopt;
            Job job{m_input, mantel::Options{*count}, nullptr};
            const QComboBox* combos[] = {corrCombo1, corrCombo2, corrCombo3};
            for (std::size_t b = 0; b < job.input.blocks.size(); ++b)
                job.input.blocks[b].index = combos[b]->currentIndex();
            options.random = true;
            options.progress = true;
            if (mantel::usesmixed(job.input.blocks))
                options.mixed = ui::MixedQuestion{job.input.datatypes};
            job.mixed = ui::mixedAnswer(options);
            return job;
        }),
        [](const Job& job, const base::ProgressCallback& progress) {
            mantel::Input input = job.input;
            input.mixed = *job.mixed;
            return mantel::compute(input, job.options, progress);
        },
        [this](mantel::Result result) {
            m_result = std::move(result);
            HTMLText1->setText(mantel::report(m_result));
        });
}
