#pragma once
// The combined errors window: the weighted mean of measurements with their
// standard deviations, and the histogram of the values with the summed
// error curves.

#include "graph/ui/graphhandle.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "univariate/combineErrors.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace univariate {
class ImagePlotBox;
}

class TcombineErrorsForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TcombineErrorsForm(QWidget* owner);
    ~TcombineErrorsForm() override;

    // Fetches and checks the selection; a failed check leaves the window and
    // what it shows as they were.
    void execute();
    // Draws the histogram and the curve and writes the weighted mean.
    void columnsplot();

    const combineerrors::Data& data() const { return m_data; }
    int bins() const { return numbins; }
    double start() const { return startbin; }
    double end() const { return endbin; }
    graph::GraphHandle* graph() const { return grc.get(); }

    univariate::ImagePlotBox* PaintBox1 = nullptr;
    QCheckBox* flipCheck = nullptr;
    QSpinBox* binsSpin = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    QLabel* meanLabel = nullptr;
    QLabel* stdLabel = nullptr;
    QPushButton* graphsetButton = nullptr;

private:
    void plot(bool announce);

    numlib::TmyarrayP arr;
    combineerrors::Data m_data;
    double startbin = MISSING;
    double endbin = MISSING;
    int numbins = 2;
    graph::grcontextP grc;
};
