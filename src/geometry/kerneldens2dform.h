#pragma once
// The kernel density map window: the density of the selected points on a
// grid of nodes, computed by one worker task on "Compute", shown as a colour
// image with contours, points, labels and group hulls, and as numbers.

#include "geometry/kerneldens2d.h"
#include "geometry/plotcolumnkit.h"
#include "numlib/records.h"
#include "ui/options.h"

class Tkerneldens2dForm : public geometry::PlotColumnKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Kernel density map", "kerneldens2d.html", {640, 520}};
    explicit Tkerneldens2dForm(QWidget* owner);

    void execute();
    // Reads the sizes, the radius and the kernel and starts the task; false
    // when refused or not started.
    bool computeButtonClick();
    // Redraws; the option boxes and the graph settings call it only while no
    // run computes.
    void columnsPlot();
    void fillTable();

    QComboBox* functionCombo = nullptr;
    QSpinBox* rowNumberBox = nullptr;
    QSpinBox* columnNumberBox = nullptr;
    QLineEdit* radiusEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QCheckBox* dataCheck = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* convexhullCheck = nullptr;
    QCheckBox* contourCheck = nullptr;
    QCheckBox* cropCheck = nullptr;

    bool computed() const { return m_computed; }
    const TarrayDD& grid() const { return m_grid; }
    const geometry::kerneldens2d::Input& input() const { return m_input; }

private:
    // The plot from the last completed grid (also while the run that made it ends).
    void draw();

    // A run of Compute: the points with the options read, and the map made.
    struct Job {
        geometry::kerneldens2d::Input in;
        std::int32_t M = 0, N = 0;
    };
    struct Map {
        geometry::kerneldens2d::Input in;
        TarrayDD grid;
        static constexpr bool infallible = true;
    };
    // The points of a new selection with their looks.
    struct Points {
        geometry::kerneldens2d::Input input;
        geometry::kerneldens2d::Look look;
        static constexpr bool infallible = true;
    };
    ui::BoundOptions<geometry::kerneldens2d::Options> m_options{this};
    bool m_taken = false; // a selection was taken
    geometry::kerneldens2d::Input m_input;
    geometry::kerneldens2d::Look m_look;
    TarrayDD m_grid;
    bool m_computed = false;
};
