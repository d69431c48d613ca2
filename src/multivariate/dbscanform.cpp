/*
 * Proposes DBSCAN settings for a selection, clusters it on request and shows the cluster table
 * with the sorted k-distances as a line. execute() fetches the record, holds it in m_record and
 * fills in MinPts and epsilon; compute() works on that held record, so it does nothing until a
 * fetch has succeeded. Both choose between two routes, coordinates where coordinatesApply allows
 * them and the full distance matrix otherwise. The settings are read from the controls first and
 * handed to the work functions by value; the answer goes to m_result, which columnsPlot() reads.
 */
#include "multivariate/dbscanform.h"

#include "graph/core/builders.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/clusterdistance.h"
#include "multivariate/silhouettekit.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <string>

namespace dbscan = multivariate::dbscan;
namespace cdist = multivariate::clusterdistance;

TdbscanForm::TdbscanForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    dbscanGrid = ui::named(new ui::ResultGrid(this), "dbscanGrid");
    const ui::SidePage main = addSidePage("Dbscan", dbscanGrid);
    main.add(new QLabel("MinPts:", main.page));
    // The range 3..3 is only a start: execute() widens it once the number of rows is known.
    minptsNumber = main.add(ui::spinBox("minptsNumber", 3, 3, 3, main.page));
    main.add(new QLabel("Epsilon:", main.page));
    epsilonNumberBox = main.add(ui::named(new QDoubleSpinBox(main.page), "epsilonNumberBox"));
    epsilonNumberBox->setRange(0, 100);
    epsilonNumberBox->setDecimals(4);
    main.add(new QLabel("Similarity index", main.page));
    corrCombo = main.add(ui::comboBox("corrCombo", numlib::kDistanceNames, main.page));
    corrCombo->setMaxVisibleItems(25);
    // Another index proposes epsilon again for the selection held.
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this] { rerun(); });
    computeButton = main.add(ui::pushButton("Compute", "computeButton", main.page));
    connect(computeButton, &QPushButton::clicked, this, &TdbscanForm::compute);
    main.add(new QLabel("Clusters:", main.page));
    clustersLabel = main.add(ui::named(new QLabel("-", main.page), "clustersLabel"));
    main.add(new QLabel("Noise pts:", main.page));
    noiseLabel = main.add(ui::named(new QLabel("-", main.page), "noiseLabel"));
    registerResultWidgets({clustersLabel, noiseLabel});
    for (QWidget* w : {static_cast<QWidget*>(minptsNumber), static_cast<QWidget*>(epsilonNumberBox),
                       static_cast<QWidget*>(corrCombo), static_cast<QWidget*>(computeButton)})
        registerComputeControl(w);

    addPlot({.caption = "Kdist graph", .bitmap = QSize(368, 334)});
    addSettingsButton();
    TabControl1()->setCurrentIndex(0);
}

TdbscanForm::~TdbscanForm() = default;

void TdbscanForm::execute()
{
    // The selection is kept for Compute with the proposals made for it:
    // MinPts, and epsilon from the largest distance under the index (again
    // when the index changes); the clusters shown stay until then.
    using Record = std::shared_ptr<const numlib::Tmyarray>;
    run(ui::selection(ui::fetch::array, [](numlib::TmyarrayP& fetched) { return Record(std::move(fetched)); }),
        ui::fresh([this](const Record& record, ui::RunOptions& how) {
            const int index = corrCombo->currentIndex();
            how = cdist::runoptions(index, *record);
            return [index, mixed = ui::mixedAnswer(how)](const Record& r, const base::ProgressCallback& progress) {
                return largestDistance(*r, index, *mixed, progress);
            };
        }),
        [this](Largest largest, const Record& record) {
            // The pointers are compared: when the answer is for the record already held, as after
            // a change of index, MinPts stays as the user set it and only epsilon is proposed
            // again.
            if (record != m_record) {
                m_record = record;
                const int m = m_record->numrows;
                // The range goes first because a spin box clamps a value to the range in force.
                // For 40 rows and 3 columns the range is 3..40 and the proposal 6, as 2 x 3 is
                // below 40 div 4 = 10.
                minptsNumber->setRange(3, std::max(3, m));
                minptsNumber->setValue(dbscan::proposeMinPts(m, m_record->numcolumns));
            }
            proposeEpsilon(largest.distance);
        });
}

TdbscanForm::Largest TdbscanForm::largestDistance(const numlib::Tmyarray& a, int index,
                                                  const numlib::MixedChoices& mixed,
                                                  const base::ProgressCallback& progress)
{
    // The coordinate route needs no m x m matrix and gives the same number, so the choice changes
    // the cost and not the proposal.
    if (dbscan::coordinatesApply(a.arr, a.numrows, a.numcolumns, index))
        return {dbscan::maxdistCoordinates(a.arr, a.numrows, a.numcolumns, index == numlib::kManhattan, progress)};
    TarrayDD cmat;
    return {cdist::matrix(a, index, mixed, cmat) ? dbscan::maxdist(cmat, a.numrows) : 0.0};
}

void TdbscanForm::proposeEpsilon(double largest)
{
    // The box reaches the largest distance, however far beyond 100.
    epsilonNumberBox->setMaximum(std::max(100.0, largest));
    // Set after the maximum, which would otherwise cut it: a largest distance of 2000 proposes
    // 200, above the initial limit of 100.
    epsilonNumberBox->setValue(0.1 * largest);
}

void TdbscanForm::compute()
{
    if (!m_record)
        return;
    const int index = corrCombo->currentIndex();
    const double eps = epsilonNumberBox->value();
    const int minPts = minptsNumber->value();
    // A failed distance keeps the clusters shown, marked as the run before's.
    struct Clustering {
        std::string error;
        dbscan::Result result;
    };
    const ui::RunOptions how = cdist::runoptions(index, *m_record);
    run(
        ui::given(m_record),
        [index, eps, minPts, mixed = ui::mixedAnswer(how)](const std::shared_ptr<const numlib::Tmyarray>& record,
                                                           const base::ProgressCallback& progress) {
            Clustering c;
            const numlib::Tmyarray& a = *record;
            if (dbscan::coordinatesApply(a.arr, a.numrows, a.numcolumns, index)) {
                c.result = dbscan::computeCoordinates(a.arr, a.numrows, a.numcolumns, index == numlib::kManhattan, eps,
                                                      minPts, progress);
                return c;
            }
            // Local to the work function, so the m x m matrix is released as soon as the
            // clustering is done.
            TarrayDD cmat;
            if (cdist::matrix(*record, index, *mixed, cmat))
                c.result = dbscan::compute(cmat, record->numrows, eps, minPts, progress);
            else
                c.error = cdist::kDistanceFailed;
            return c;
        },
        [this](Clustering c, const std::shared_ptr<const numlib::Tmyarray>& record) {
            // Stored before the table and plot are filled, since both read m_result and a later
            // redraw reads it again.
            m_result = std::move(c.result);
            clustersLabel->setText(QString::number(m_result.clusters));
            noiseLabel->setText(QString::number(m_result.noise));
            multivariate::silhouettekit::fillClusters(dbscanGrid, *record, m_result.labels);
            columnsPlot();
        },
        how);
}

void TdbscanForm::columnsPlot()
{
    // Element 0 is unused, so a size below 2 means no k-distance at all, as before the first
    // clustering.
    if (m_result.kdist.size() < 2)
        return;
    // The titles are set only when beginDrawing answers true, while the scale and the series are
    // set on every call that gets this far.
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
        grc->xlabeltext = "K-distance rank";
        grc->ylabeltext = "K-distance";
    }
    graph::setscale(*grc);
    graph::addseriesline(*grc, m_result.kdist, 1, 0xFF0000FFu, graph::DashStyle::Solid, false);
    graph::autoscale(*grc, false, false);
    graph::drawgraph(*grc);
}
