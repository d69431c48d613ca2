#pragma once
// The ISOMAP window: the scatter plot of the two coordinates with the index,
// the number of neighbours and the plot options, and the coordinate table.

#include "multivariate/embeddingkit.h"
#include "multivariate/isomap.h"
#include "ui/options.h"

class TisomapForm : public multivariate::EmbeddingKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"ISOMAP", "isomap.html", {640, 495}};
    explicit TisomapForm(QWidget* owner);

    // execute fetches and checks the selection, proposes k and shows the
    // window; computing waits for "Compute", which runs this with the index
    // and k read now.
    void recompute() override;

    const multivariate::isomap::Result& result() const { return m_result; }

private:
    void propose(const numlib::Tmyarray& record) override;
    int rows() const override { return m_result.n; }
    double coordinate(int i, int k) const override { return m_result.ordvecs[i][k]; }
    double plotted(int i, int k) const override { return multivariate::isomap::plotted(m_result, i, k); }
    const TarrayDD& distances() const override { return m_result.dist; }

    QLineEdit* embednEdit = nullptr;
    multivariate::isomap::Result m_result;
    ui::BoundOptions<multivariate::isomap::Options> m_options{this};
};
