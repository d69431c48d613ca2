#pragma once
// The UMAP window: the scatter of the two coordinates by spectral embedding
// or UMAP with the index, the neighbour counts and the plot options, and the
// coordinate table.

#include "multivariate/embeddingkit.h"
#include "multivariate/umap.h"
#include "ui/options.h"

class TumapForm : public multivariate::EmbeddingKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"UMAP", "umap.html", {640, 495}};
    explicit TumapForm(QWidget* owner);

    // execute fetches and checks the selection, proposes the neighbour
    // counts and shows the window; computing waits for "Compute".
    void recompute() override;

    const multivariate::umap::Result& result() const { return m_result; }

private:
    void propose(const numlib::Tmyarray& record) override;
    int rows() const override { return m_record->numrows; }
    double coordinate(int i, int k) const override { return m_result.y[i][k]; }
    const TarrayDD& distances() const override { return m_result.dist; }

    QRadioButton* spectralRadio = nullptr;
    QRadioButton* umapRadio = nullptr;
    QLineEdit* embednEdit = nullptr;
    QCheckBox* kernelCheck = nullptr;
    QLineEdit* umapnEdit = nullptr;
    QLineEdit* mindistEdit = nullptr;
    QLineEdit* iterEdit = nullptr;
    multivariate::umap::Result m_result;
    ui::BoundOptions<multivariate::umap::Options> m_options{this};
};
