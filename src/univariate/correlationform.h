#pragma once
// The correlation window: one statistic for every pair of the selected
// columns as a square table and as a colour plot of the matrix. The
// computation runs on a worker task; the plot options stay live meanwhile,
// since they read only the results already shown.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "univariate/correlation.h"

#include <memory>
#include <optional>
#include <string>

class TcorrelationForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Correlation", "correlation.html", {660, 540}};
    explicit TcorrelationForm(QWidget* owner);
    ~TcorrelationForm() override;

    // Fetches the selection, checks it, shows the window and computes; the
    // selection becomes the window's with its results.
    void execute();
    // Computes on a worker task; when it succeeds, the table and the plot show the new results.
    void recalc();
    // Writes the grid from the results and the table options.
    void fillTable();
    // Rebuilds and draws the plot.
    void columnsPlot();

    univariate::correlation::Statistic statistic() const;
    univariate::correlation::TableFormat tableFormat() const;
    // The results shown; empty before the first successful computation.
    const univariate::correlation::Result& result() const { return m_result; }
    int rows() const { return M; }
    int cols() const { return N; }

    ui::ResultGrid* corrGrid = nullptr;
    QRadioButton* pearsonRadio = nullptr;
    QRadioButton* spearmanDRadio = nullptr;
    QRadioButton* spearmanRSRadio = nullptr;
    QRadioButton* kendallRadio = nullptr;
    QRadioButton* polyserialRadio = nullptr;
    QRadioButton* partialRadio = nullptr;
    QRadioButton* phiRadio = nullptr;
    QRadioButton* tetraRadio = nullptr;
    QRadioButton* stat_and_pRadio = nullptr;
    QRadioButton* statisticRadio = nullptr;
    QRadioButton* pRadio = nullptr;
    QRadioButton* permutRadio = nullptr;
    QRadioButton* BayesRadio = nullptr;
    QCheckBox* bonfCheck = nullptr;
    QRadioButton* pnoneRadio = nullptr;
    QRadioButton* pcrossRadio = nullptr;
    QRadioButton* pblankRadio = nullptr;
    QRadioButton* ppinkRadio = nullptr;
    QCheckBox* diagonalCheck = nullptr;
    QCheckBox* lowerCheck = nullptr;
    QCheckBox* ellipseCheck = nullptr;
    QCheckBox* numbersCheck = nullptr;

private:
    // The statistic controls as options.
    univariate::correlation::Options readOptions() const;
    // The matrix a run works on, with the selection's refusal.
    struct Matrix {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::shared_ptr<const univariate::correlation::Input> input;
        std::string error;
    };
    void layoutGrid();
    void tableFormatChanged();
    univariate::correlation::PlotOptions plotOptions() const;
    void fitFont();

    std::shared_ptr<const numlib::Tmyarray> arr;
    std::shared_ptr<const univariate::correlation::Input> m_input;
    int M = 0;
    int N = 0;
    univariate::correlation::Result m_result;
    float m_fontsize = 11; // the graph's font size before fitting the names
};
