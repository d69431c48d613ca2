#pragma once
// The spatial autocorrelation window: Moran's I or the pair counts per
// distance class on "Plot", the classes on "Numbers"; computed on the GUI
// thread. A new class count recomputes the classes from the kept points.

#include "geometry/spatautocorr.h"
#include "geometry/plotcolumnkit.h"
#include "ui/options.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TspatautocorrForm : public geometry::PlotColumnKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Spatial autocorrelation", "spatautocorr.html", {640, 480}};
    explicit TspatautocorrForm(QWidget* owner);

    // Fetches and prepares the points and computes the classes; the points
    // become the window's with them, a refused selection keeps what it shows.
    void execute();
    // The classes of the last points classified for the class count in
    // Edit1; a text its option refuses leaves them as they were.
    void calcBins();
    void columnsPlot();
    void fillGrid();

    QLineEdit* Edit1 = nullptr;
    QCheckBox* critCheck = nullptr;
    QRadioButton* moranRadio = nullptr;
    QRadioButton* countsRadio = nullptr;

    const std::optional<geometry::spatautocorr::Classes>& classes() const { return m_classes; }

private:
    // The points a run classifies, with the selection's refusal.
    struct Points {
        std::shared_ptr<const geometry::spatautocorr::Data> data;
        std::string error;
    };
    ui::BoundOptions<geometry::spatautocorr::Options> m_options{this};
    std::optional<geometry::spatautocorr::Classes> m_classes;
};
