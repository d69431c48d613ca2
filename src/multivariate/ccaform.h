#pragma once
// The canonical correspondence analysis window: the triplot of species,
// sites and environmental variables, the score and eigenvalue tables, and the
// permutation test of the eigenvalues.

#include "multivariate/cca.h"
#include "multivariate/triplotform.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>

class TccaForm : public multivariate::TriplotForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Canonical Correspondence", "cca.html", {820, 680}};
    explicit TccaForm(QWidget* owner);
    ~TccaForm() override;

    // Fetches the selection, asks for the number of environmental variables,
    // checks and computes; a refusal or a failed computation leaves the
    // window, its record and what it shows as they were.
    void execute();
    // The permutation test ("Compute"); only with a result.
    void permutation();

    // The triplot; also the graph's re-plot routine.
    void scatPlot() override;
    void fillGrid1() override;
    void fillGrid2();
    void fillGrid3();

    const multivariate::cca::Result* result() const { return m_result.get(); }
    const multivariate::cca::Permutation& test() const { return m_test; }

private:
    void showResult(multivariate::cca::Result result, std::shared_ptr<numlib::Tmyarray> record);

    ui::ResultGrid* Grid3 = nullptr;
    QLabel* traceLabel = nullptr;
    QLabel* tracepLabel = nullptr;
    QPushButton* permButton = nullptr;
    QLineEdit* permEdit = nullptr;
    ui::BoundOptions<multivariate::cca::PermutationOptions> m_options{this};

    std::shared_ptr<const multivariate::cca::Result> m_result;
    multivariate::cca::Permutation m_test;
    std::shared_ptr<const multivariate::cca::Result> m_tested; // the result m_test belongs to
};
