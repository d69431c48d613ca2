#pragma once
// The "Venn diagram" window: two or three sets from region counts.

#include "numlib/records.h"
#include "plots/plotframe.h"
#include "plots/venn.h"
#include "ui/widgetsfwd.h"

class TvennForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Venn diagram", "venn.html", {640, 490}};
    explicit TvennForm(QWidget* owner);

    // Fetches and checks the counts and draws; a refused selection changes nothing.
    void execute();
    plots::venn::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    ui::BoundOptions<plots::venn::Options> m_options{this};
    QCheckBox* outsideboxCheck = nullptr;
};
