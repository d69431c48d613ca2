/*
 * Shows the analogue reconstruction, its distance histogram and an adjustable semivariogram, and
 * turns edits into reruns or redraws. A run goes from execute through make, which reads the
 * controls, to Reconstruction, which computes without touching the window, and then to showResult,
 * which replaces the displayed state. m_dist holds the distances for the next run, while
 * m_computed holds those behind the current plots, so a new measure leaves the plots alone until
 * the next run. The semivariogram edits work directly on m_semi and redraw it without a new
 * reconstruction.
 */
#include "multivariate/matform.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/calibration.h"
#include "multivariate/calibrationkit.h"
#include "multivariate/constrainedkit.h"
#include "ui/radiogroup.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

namespace mat = multivariate::mat;
namespace calib = multivariate::calibrationkit;
namespace cform = multivariate::constrainedkit;

namespace {

// The top byte is the alpha; FF makes both colours opaque.
constexpr std::uint32_t kBinBlue = 0xFF0000FFu;
constexpr std::uint32_t kCurveRed = 0xFFFF0000u;

QString general(double x, int digits)
{
    return QString::fromStdString(base::formatGeneral(x, digits));
}

} // namespace

TmatForm::TmatForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    addPlot(calib::CalibrationPlot::layout());
    m_plot = std::make_unique<calib::CalibrationPlot>(*this, grc, [this] { plot(); });
    const ui::SidePage& page = m_plot->page();
    page.add(new QLabel("Weighting", page.page));
    weightCombo = page.add(ui::comboBox("weightCombo", mat::kWeightNames, page.page));
    page.add(new QLabel("Dissimilarity measure", page.page));
    corrCombo = page.add(ui::comboBox("corrCombo", mat::kMeasureNames, page.page));
    // The default is set before the signal is connected, so it does not start a distance
    // calculation.
    corrCombo->setCurrentIndex(mat::kSquaredChord);
    registerComputeControl(corrCombo);
    connect(corrCombo, &QComboBox::currentIndexChanged, this, &TmatForm::newDistance);
    page.add(new QLabel("Dist. thresh.:", page.page));
    distEdit = page.add(ui::lineEdit("distEdit", page.page));
    page.add(new QLabel("N analogs:", page.page));
    NanaEdit = page.add(ui::countBox("NanaEdit", "5", page.page));
    page.add(new QLabel("Jump level:", page.page));
    jumpEdit = page.add(ui::lineEdit("jumpEdit", page.page, "0"));
    jumpCheck = page.add(ui::checkBox("Jump method", "jumpCheck", page.page));
    m_options.choice(weightCombo, &mat::Options::weighting);
    m_options.whole(NanaEdit, &mat::Options::nretain, mat::kAnalogs);
    m_options.real(jumpEdit, &mat::Options::jumplevel, mat::kJumpLevel);
    m_options.flag(jumpCheck, &mat::Options::jump);
    // The threshold is bound apart from the other options because make reads it just when it
    // reuses the held distances; for new data the text still belongs to the old ones.
    m_threshold.real(distEdit, &mat::Options::threshold, mat::kThreshold);
    computeButton = page.add(ui::pushButton("Recompute", "computeButton", page.page));
    registerComputeControl(computeButton);
    connect(computeButton, &QPushButton::clicked, this, &TmatForm::compute);
    rmsepLabel = m_plot->finish({{"RMSEP:", "rmsepLabel"}})[0];

    grc2.build(
        *this,
        {.caption = "Dissimilarities", .bitmap = QSize(469, 416), .boxName = "PaintBox2", .minimum = QSize(200, 200)});
    grc2.addSettingsButton("graphsetButton2");

    grc3.build(
        *this,
        {.caption = "Semivariogram", .bitmap = QSize(469, 416), .boxName = "PaintBox3", .minimum = QSize(200, 200)});
    const ui::SidePage semi = grc3.side();
    semi.add(new QLabel("Model:", semi.page));
    modelCombo = semi.add(ui::comboBox("modelCombo", mat::kModelNames, semi.page));
    // A new model keeps the nugget, range and scale and just redraws the curve with them.
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_semi.model = index;
        semiPlot();
    });
    const std::pair<const char*, QLineEdit**> edits[] = {
        {"Nugget:", &nuggetEdit}, {"Range:", &rangeEdit}, {"Scale:", &scaleEdit}};
    const char* names[] = {"nuggetEdit", "rangeEdit", "scaleEdit"};
    for (int i = 0; i < 3; ++i) {
        semi.add(new QLabel(edits[i].first, semi.page));
        *edits[i].second = semi.add(ui::lineEdit(names[i], semi.page));
    }
    m_semiBoxes.real(nuggetEdit, &mat::Semivariogram::nugget, mat::kNugget);
    m_semiBoxes.real(rangeEdit, &mat::Semivariogram::range, mat::kRange);
    m_semiBoxes.real(scaleEdit, &mat::Semivariogram::scale, mat::kScale);
    // These handlers run on each change of text, so the curve follows the typing. Code that fills
    // the boxes itself has to block the signals first.
    connect(nuggetEdit, &QLineEdit::textChanged, this,
            [this] { readParameter(nuggetEdit, &mat::Semivariogram::nugget, mat::kNugget); });
    connect(rangeEdit, &QLineEdit::textChanged, this,
            [this] { readParameter(rangeEdit, &mat::Semivariogram::range, mat::kRange); });
    connect(scaleEdit, &QLineEdit::textChanged, this,
            [this] { readParameter(scaleEdit, &mat::Semivariogram::scale, mat::kScale); });
    semi.add(new QLabel("Bins:", semi.page));
    binsEdit = semi.add(ui::countBox("binsEdit", "10", semi.page));
    m_semiBoxes.whole(binsEdit, &mat::Semivariogram::numbins, mat::kBins);
    // A changed bin count regroups the pairs already held; semiPlot does this through calcbins.
    connect(binsEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::optional<std::int64_t> bins = mat::kBins.parse(text.toStdString());
        if (!bins)
            return;
        // Drawn at once, so it is the count a refused text gives back.
        m_semiBoxes.accept();
        if (!m_data)
            return;
        // The count is stored before drawing, because calcbins sizes its arrays from it.
        m_semi.numbins = static_cast<std::int32_t>(*bins);
        semiPlot();
    });
    // Leaving a box or pressing Enter settles its text as well, beside the acceptance on each
    // readable change.
    for (QLineEdit* box : {nuggetEdit, rangeEdit, scaleEdit, binsEdit})
        connect(box, &QLineEdit::editingFinished, this, [this] { m_semiBoxes.accept(); });
    semi.add(
        ui::radioGroup("Plot", "plotGroup", semi.page,
                       {{"Semivariogram", "semiRadio", &semiRadio}, {"Distance counts", "countRadio", &countRadio}}, 0,
                       this, [this] { semiPlot(); }));
    optimButton = semi.add(ui::pushButton("Optimize", "optimButton", semi.page));
    connect(optimButton, &QPushButton::clicked, this, &TmatForm::optimize);
    semi.add(new QLabel("SSerror:", semi.page));
    r2matLabel = semi.add(ui::named(new QLabel(semi.page), "r2matLabel"));
    grc3.addSettingsButton("graphsetButton3");

    Grid1 = addGridPage("Reconstructions", "Grid1");
    Grid1->setFixedColumn(false);
    Grid2 = addGridPage("Cross validation", "Grid2");
    TabControl1()->setCurrentIndex(0);
}

TmatForm::~TmatForm() = default;

// Prepares the proportions as part of the fetch, so a selection with an error is recognised before
// the reconstruction starts.
void TmatForm::execute()
{
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          Selected s;
                          // prepare reads the fetched record, so it must come before the record is
                          // moved into s below.
                          mat::Prepared prepared =
                              mat::prepare(fetched->arr, fetched->numrows, fetched->numcolumns, fetched->rownames);
                          s.error = std::move(prepared.error);
                          // Data is shared and const, so the window and a task can hold the same
                          // samples, and comparing pointers tells whether two results belong to
                          // one selection.
                          s.data = std::make_shared<const mat::Data>(std::move(prepared.data));
                          s.record = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
                          return s;
                      }),
        ui::fresh([this](const Selected& s) { return make(s); }),
        [this](Run run, const Selected& s) { showResult(std::move(run), s); }, {.random = false, .progress = true});
}

// Recalculates the distances and threshold for the chosen measure but not the reconstruction,
// which follows at the next run.
void TmatForm::newDistance()
{
    if (!m_data)
        return;
    // The measure is read here and captured by value, so the task does not have to look at the
    // combo.
    const int measure = corrCombo->currentIndex();
    std::shared_ptr<const mat::Data> data = m_data;
    run(
        ui::given(data),
        [measure](const std::shared_ptr<const mat::Data>& d, const base::ProgressCallback& progress) {
            return mat::newdistance(*d, measure, progress);
        },
        [this, data](mat::Distances dist) {
            // If another selection has become current in the meantime, these distances describe
            // the wrong samples and are dropped.
            if (data != m_data)
                return;
            // m_computed is left as it is, since the histogram and semivariogram still show the
            // last reconstruction.
            m_dist = std::make_shared<const mat::Distances>(std::move(dist));
            // The new measure has its own scale, so the threshold in the edit is replaced, even
            // one typed by the user.
            showThreshold(m_dist->threshold);
        },
        {.random = false, .progress = true});
}

void TmatForm::compute()
{
    rerun();
}

// Collects what a run needs from the controls. An empty return means an entry could not be read
// and no run should follow.
std::optional<TmatForm::Reconstruction> TmatForm::make(const Selected& selected)
{
    std::optional<mat::Options> options = m_options.read();
    if (!options)
        return std::nullopt;
    // A combo without a current entry reports -1, which becomes 0, equal weights.
    options->weighting = std::clamp(options->weighting, 0, 2);
    Reconstruction r{nullptr, *options, corrCombo->currentIndex()};
    // For the samples already shown, the held distances are reused and the threshold in the edit
    // applies. Otherwise dist stays null, which tells the run to calculate both afresh.
    if (selected.data == m_data && m_dist) {
        // The options read so far are handed in, so that the result carries them together with the
        // threshold.
        const std::optional<mat::Options> threshold = m_threshold.read(*options);
        if (!threshold)
            return std::nullopt;
        r.options = *threshold;
        r.dist = m_dist;
    }
    return r;
}

// The record, data and results become the window's together in show.
TmatForm::Run TmatForm::Reconstruction::operator()(const Selected& selected,
                                                   const base::ProgressCallback& progress) const
{
    Run run;
    // The call is const, so a threshold found below goes into this copy rather than into the
    // stored options.
    mat::Options o = options;
    if (dist) {
        // Reused distances skip the first 30 percent of the progress range.
        run.dist = dist;
    } else {
        run.dist = std::make_shared<const mat::Distances>(
            mat::newdistance(*selected.data, measure, base::progressShare(progress, 0, 0.3)));
        // The threshold was not read in this case, so the automatic one of the new distances has
        // to take its place.
        o.threshold = run.dist->threshold;
    }
    run.result = mat::compute(*selected.data, *run.dist, o, base::progressShare(progress, 0.3, 1));
    run.error = run.result.error;
    // Refused options leave no estimates to show, so the semivariogram is not prepared either.
    if (run.error.empty())
        run.semi = mat::prepareSemivariogram(*selected.data, *run.dist);
    return run;
}

void TmatForm::showResult(Run run, const Selected& selected)
{
    // This comparison has to precede the assignment to m_data, after which it would be false every
    // time.
    const bool fresh = selected.data != m_data;
    m_record = selected.record;
    m_data = selected.data;
    // The plots use the distances this run really used, which need not be those now in m_dist.
    m_computed = run.dist;
    // On a rerun of the same samples, m_dist and the threshold edit stay, so a value typed by the
    // user survives.
    if (fresh || !m_dist) {
        m_dist = run.dist;
        showThreshold(m_dist->threshold);
    }
    m_result = std::make_shared<const mat::Result>(std::move(run.result));
    m_semi = std::move(run.semi);
    {
        // Without the blockers, each filled box would send its text back through its handler,
        // replacing the exact values in m_semi with ones rounded to 5 digits and redrawing each
        // time.
        const QSignalBlocker b1(nuggetEdit), b2(rangeEdit), b3(scaleEdit), b4(modelCombo), b5(binsEdit);
        // A run starts the semivariogram again from its own bin count.
        m_semiBoxes.put(binsEdit, QString::number(m_semi.numbins));
        m_semiBoxes.put(nuggetEdit, general(m_semi.nugget, 5));
        m_semiBoxes.put(rangeEdit, general(m_semi.range, 5));
        m_semiBoxes.put(scaleEdit, general(m_semi.scale, 5));
        // A prepared semivariogram starts at model 0; the user's choice in the combo is carried
        // over.
        m_semi.model = modelCombo->currentIndex();
    }
    rmsepLabel->setText(QString::fromStdString(numlib::num(m_result->rmsep, 4)));
    QWidget::show();
    plot();
    plotDistances();
    semiPlot();
    calib::fillRecon(Grid1, *m_record, m_data->nmod, m_result->palreconenv, m_data->npal);
    calib::fillCrossval(Grid2, *m_record, m_data->nmod, m_data->env, m_result->modreconenv);
}

void TmatForm::showThreshold(double threshold)
{
    // Four digits match the rounding in newdistance, so reading the edit back gives the threshold
    // in force.
    m_threshold.put(distEdit, QString::fromStdString(base::formatGeneral(threshold, 4)));
}

void TmatForm::plot()
{
    // The plot helper can ask for a drawing through its callback before a first result exists.
    if (m_result && m_data)
        m_plot->plot(m_data->env, m_result->modreconenv, m_data->nmod, *m_record);
}

void TmatForm::plotDistances()
{
    if (!m_computed)
        return;
    if (grc2.beginDrawing([this] { plotDistances(); })) {
        grc2->axes = true;
        grc2->xlabels = false;
        grc2->xlabeltext = "Distance";
        grc2->ylabeltext = "Frequency";
    }
    graph::setscale(*grc2);
    const TarrayE& v = m_computed->moddist_vec;
    // moddist_vec is ascending, so its last element is the largest distance. A size of 1 means
    // there is just the filler in slot 0.
    double start = 0, end = v.size() > 1 ? v.back() : 0;
    graph::addhistogram(*grc2, v, 1, 1, kBinBlue, 50, start, end, false, false, false, false, false);
    graph::autoscale(*grc2, false, true);
    graph::drawgraph(*grc2);
}

// Regroups the pairs and draws either the bin means with the model curve or the number of pairs
// per distance class. It serves as the common redraw for changes to parameters, model, bins and
// plot type.
void TmatForm::semiPlot()
{
    if (!m_computed || m_semi.pairsN < 1)
        return;
    if (grc3.beginDrawing([this] { semiPlot(); })) {
        grc3->axes = true;
        grc3->xlabeltext = "Distance";
    }
    const bool semivariogram = semiRadio->isChecked();
    grc3->ylabeltext = semivariogram ? "Variance" : "Number of point pairs";
    grc3->xlabels = false;
    graph::setscale(*grc3);
    // The combo decides the model, so code that sets m_semi.model must bring the combo into line
    // before calling this.
    m_semi.model = modelCombo->currentIndex();
    // The bins are rebuilt before anything is drawn because curve, dots and error below depend on
    // maxxsemi and the bin means.
    mat::calcbins(m_semi);
    const mat::Semivariogram& s = m_semi;
    if (semivariogram) {
        // The curve is 100 short straight pieces from 0 to the largest distance, each starting
        // where the last one ended. For a maximum of 0.8 each spans 0.008.
        for (int k = 0; k < 100; ++k) {
            const double x1 = k * s.maxxsemi / 100, x2 = (k + 1) * s.maxxsemi / 100;
            graph::addline(*grc3, x1, mat::semimodel(x1, s.model, s.nugget, s.scale, s.range), x2,
                           mat::semimodel(x2, s.model, s.nugget, s.scale, s.range), 1, kCurveRed,
                           graph::DashStyle::Solid, -1);
        }
        graph::adddots(*grc3, s.bindvec, s.binsvec, kBinBlue, false);
    } else {
        double start = 0, end = s.maxxsemi;
        // The counts come from the raw pair distances, with the same number of classes as the
        // semivariogram.
        graph::addhistogram(*grc3, s.dvec, 0, 1, kBinBlue, s.numbins, start, end, false, false, false, false, false);
    }
    // The error is refreshed in both views, since the parameters can change while the counts are
    // shown.
    r2matLabel->setText(QString::fromStdString(numlib::num(mat::sserror(s), 5)));
    graph::autoscale(*grc3, true, true);
    // Autoscaling may choose other starting points; both axes are set back to 0, and setscale must
    // run again for that to take effect.
    grc3->xscalestart = 0;
    grc3->yscalestart = 0;
    graph::setscale(*grc3);
    graph::drawgraph(*grc3);
}

// The member pointer lets one routine serve the nugget, range and scale boxes.
void TmatForm::readParameter(QLineEdit* edit, double mat::Semivariogram::*field, const base::RealOption& option)
{
    // A text that is not (yet) a number changes nothing; a number is drawn
    // at once, so it is the value a refused text gives back.
    const std::optional<double> v = option.parse(edit->text().toStdString());
    if (!v)
        return;
    m_semiBoxes.accept();
    // Before the first run the number is accepted in its box, but there is no semivariogram to
    // change or draw.
    if (!m_computed)
        return;
    m_semi.*field = *v;
    semiPlot();
}

// Fits the model as a task on a copy of the semivariogram, because 4 models times 1001 ranges
// means 4004 fits.
void TmatForm::optimize()
{
    if (!m_computed || m_semi.pairsN < 1)
        return;
    run(
        ui::given(m_semi),
        [](mat::Semivariogram semi) {
            bool tooFew = false;
            mat::optimize(semi, tooFew);
            // Once per operation, not once per fit.
            if (tooFew)
                base::showError(mat::kTooFewPoints);
            return semi;
        },
        [this](mat::Semivariogram semi) {
            // The fitted copy replaces m_semi whole, so parameter edits made while the task ran
            // are overwritten.
            m_semi = std::move(semi);
            // As in showResult, blocked signals keep the fitted values at full precision; the
            // boxes show them rounded to 6 digits.
            const QSignalBlocker b1(nuggetEdit), b2(scaleEdit), b3(rangeEdit), b4(modelCombo);
            m_semiBoxes.put(nuggetEdit, general(m_semi.nugget, 6));
            m_semiBoxes.put(scaleEdit, general(m_semi.scale, 6));
            m_semiBoxes.put(rangeEdit, general(m_semi.range, 6));
            // The combo has to be set before the redraw, because semiPlot takes the model from it
            // and would otherwise undo the fitted choice.
            modelCombo->setCurrentIndex(m_semi.model);
            semiPlot();
        });
}
