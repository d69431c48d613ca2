#pragma once
// The "Box plot" window: bars, boxes, means with whiskers, jitter and violins
// of the columns or of the groups of one column. Every drawing reseeds the
// platform generator, so it holds the generators while it draws.

#include "numlib/records.h"
#include "plots/boxplot.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TboxplotForm : public plots::RecordFrame<numlib::TcolumnsP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Box plot", "plots.html#boxplot", {620, 510}};
    explicit TboxplotForm(QWidget* owner);

    // Fetches the samples and draws; a refused selection changes nothing.
    void execute();
    plots::boxplot::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;
    ui::RunOptions rebuildOptions() const override { return {.random = true}; }

private:
    QComboBox* typeComboBox = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* stderrCheck = nullptr;
    QCheckBox* stdevCheck = nullptr;
    plots::RadioChoice lengthChoice;
    QCheckBox* notchCheck = nullptr;
    QCheckBox* outlierCheck = nullptr;
    plots::RadioChoice quartileChoice;
    QLabel* jitterLabel = nullptr;
    QSlider* jitterTrack = nullptr;
    QLabel* widthLabel = nullptr;
    QSlider* widthTrack = nullptr;
    QCheckBox* flipCheck = nullptr;
    QCheckBox* xposCheck = nullptr;
    ui::BoundOptions<plots::boxplot::Options> m_options{this};

    bool groupdata = false;
};
