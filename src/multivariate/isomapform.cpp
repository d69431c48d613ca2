#include "multivariate/isomapform.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/readcount.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace isomap = multivariate::isomap;

TisomapForm::TisomapForm(QWidget* owner)
    : EmbeddingKit(owner, "ISOMAP", "isomap.html", isomap::kMaxRows, isomap::kTooLarge)
{
    scatter.add(new QLabel("Embed neighbors:", scatter.page));
    embednEdit = scatter.add(ui::countBox("embednEdit", "", scatter.page));
    finish();
}

void TisomapForm::propose(const numlib::Tmyarray& record)
{
    embednEdit->setText(QString::number(isomap::proposek(record.numrows)));
}

void TisomapForm::recompute()
{
    if (!m_fetched)
        return;
    const auto k = ui::readCount(embednEdit, 1, 1000000, "Embed neighbors");
    if (!k)
        return;
    isomap::Options options;
    options.index = std::clamp(corrCombo->currentIndex(), 0, static_cast<int>(numlib::kDistanceNames.size()) - 1);
    options.k = *k;
    const auto record = m_fetched;
    isomap::Input input;
    input.arr = record->arr;
    input.M = record->numrows;
    input.N = record->numcolumns;
    input.datatypes = record->datatypes;
    input.owner = this;
    ui::RunOptions runOptions;
    runOptions.random = options.index == numlib::kRaupCrick;
    if (options.index == numlib::kMixed)
        runOptions.mixedTypes = record->datatypes;
    run(
        ui::given(std::move(input)),
        [options](const isomap::Input& in, const base::ProgressCallback& progress) {
            return isomap::compute(in, options, progress);
        },
        [this, record](isomap::Result result) {
            m_result = std::move(result);
            showResult(record);
        },
        runOptions);
}
