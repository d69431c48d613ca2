#pragma once
// The "XY graph" window: column pairs as points, lines and group overlays.

#include "numlib/records.h"
#include "plots/graphxy.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TgraphxyForm : public plots::PlotForm {
    Q_OBJECT
public:
    explicit TgraphxyForm(QWidget* owner);

    // Fetches the column pairs and plots them; a refused selection changes nothing.
    void execute();
    plots::graphxy::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;
    bool hasData() const override { return columns != nullptr; }

private:
    QCheckBox* pointsCheck = nullptr;
    QCheckBox* lineCheck = nullptr;
    QCheckBox* silhouetteCheck = nullptr;
    QCheckBox* logCheck = nullptr;
    QCheckBox* avgCheck = nullptr;
    QCheckBox* ellipseCheck = nullptr;
    QCheckBox* convexCheck = nullptr;
    QCheckBox* mstCheck = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* grouplabelsCheck = nullptr;
    QCheckBox* vankrevelenCheck = nullptr;
    QCheckBox* flipCheck = nullptr;
    QCheckBox* columnCheck = nullptr;

    numlib::TcolumnsP columns;
    int N2 = 0;
};
