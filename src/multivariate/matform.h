#pragma once
// The modern analogue technique window: observed against cross-validated
// values with the options of the reconstruction, the histogram of the modern
// dissimilarities, the semivariogram with its model, the reconstructions and
// the cross-validation.

#include "graph/ui/plotwindow.h"
#include "multivariate/mat.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>
#include <optional>
#include <string>

namespace multivariate::calibrationkit {
class CalibrationPlot;
}

class TmatForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Modern Analog Technique", "modern-analog.html", {720, 560}};
    explicit TmatForm(QWidget* owner);
    ~TmatForm() override;

    // Fetches and checks the selection, forms the dissimilarities and
    // computes; a refusal leaves the window, its record and what it shows as
    // they were.
    void execute();
    // The dissimilarities and the threshold of the measure chosen now.
    void newDistance();
    // The reconstructions again on the selection shown, with the options
    // and the threshold read now ("Recompute").
    void compute();

    void plot();
    void plotDistances();
    void semiPlot();
    void optimize();

    const multivariate::mat::Result* result() const { return m_result.get(); }
    const multivariate::mat::Distances* distances() const { return m_dist.get(); }
    const multivariate::mat::Semivariogram& semivariogram() const { return m_semi; }
    graph::GraphHandle* graph1() const { return grc.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::GraphHandle* graph3() const { return grc3.get(); }

private:
    // A run's selection as proportions; `error` refuses it.
    struct Selected {
        std::shared_ptr<numlib::Tmyarray> record;
        std::shared_ptr<const multivariate::mat::Data> data;
        std::string error;
    };
    struct Run {
        std::shared_ptr<const multivariate::mat::Distances> dist;
        multivariate::mat::Result result;
        multivariate::mat::Semivariogram semi;
        std::string error;
    };
    // A reconstruction: on a new selection the task forms the distances of
    // `measure` first and the threshold is the automatic one; on the
    // selection shown it takes `dist`, those of the measure chosen now, with
    // the options' threshold.
    struct Reconstruction {
        std::shared_ptr<const multivariate::mat::Distances> dist;
        multivariate::mat::Options options;
        int measure = 0;
        Run operator()(const Selected& selected, const base::ProgressCallback& progress) const;
    };
    std::optional<Reconstruction> make(const Selected& selected);
    void showResult(Run run, const Selected& selected);
    void showThreshold(double threshold);
    // A model parameter or the bin count as typed: an accepted value redraws
    // at once, other text changes nothing until it is left (then refused).
    void readParameter(QLineEdit* edit, double multivariate::mat::Semivariogram::*field,
                       const base::RealOption& option);

    std::unique_ptr<multivariate::calibrationkit::CalibrationPlot> m_plot;
    QComboBox* weightCombo = nullptr;
    QComboBox* corrCombo = nullptr;
    QLineEdit* distEdit = nullptr;
    QLineEdit* NanaEdit = nullptr;
    QLineEdit* jumpEdit = nullptr;
    QCheckBox* jumpCheck = nullptr;
    QPushButton* computeButton = nullptr;
    QLabel* rmsepLabel = nullptr;
    QComboBox* modelCombo = nullptr;
    QLineEdit* nuggetEdit = nullptr;
    QLineEdit* rangeEdit = nullptr;
    QLineEdit* scaleEdit = nullptr;
    QLineEdit* binsEdit = nullptr;
    QRadioButton* semiRadio = nullptr;
    QRadioButton* countRadio = nullptr;
    QPushButton* optimButton = nullptr;
    QLabel* r2matLabel = nullptr;
    ui::ResultGrid* Grid2 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const multivariate::mat::Data> m_data;
    std::shared_ptr<const multivariate::mat::Distances> m_dist;     // the current measure's
    std::shared_ptr<const multivariate::mat::Distances> m_computed; // those of the results shown
    std::shared_ptr<const multivariate::mat::Result> m_result;
    multivariate::mat::Semivariogram m_semi;
    graph::PlotPage grc2, grc3;
    ui::BoundOptions<multivariate::mat::Options> m_options{this};
    ui::BoundOptions<multivariate::mat::Options> m_threshold{this}; // read on the selection shown only
    ui::BoundOptions<multivariate::mat::Semivariogram> m_semiBoxes{this};
};
