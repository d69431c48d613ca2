#pragma once
// The similarity and distance matrix window: the index above the square
// table of the rows; every change of the index recomputes in a worker task.

#include "numlib/mixeddist.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TsimilarityForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Similarity and distance indices", "similarity.html", {560, 440}};
    explicit TsimilarityForm(QWidget* owner);

    // Fetches and checks the selection and fills the table; a refused
    // selection leaves the window as it was.
    void execute();
    // The matrix of the chosen entry into the table, on the rows shown.
    void recompute();

    QComboBox* corrCombo = nullptr;
    ui::ResultGrid* simGrid = nullptr;

private:
    // A run's selection; `error` refuses it.
    struct Rows {
        std::shared_ptr<const numlib::Tmyarray> record;
        std::string error;
    };
    // A run's matrix: empty when the routine failed (its message shown),
    // which leaves the table's cells empty.
    struct Matrix {
        std::optional<TarrayDD> d;
        static constexpr bool infallible = true;
    };
    // The matrix of a run's rows by the index chosen now, as its task, the
    // choices under "Mixed" asked now; the run's options for that index.
    std::function<Matrix(const Rows&, const base::ProgressCallback&)> matrix(const Rows& rows, ui::RunOptions& how);
    // The table of a run's matrix; its rows become the window's.
    void showMatrix(Matrix m, const Rows& rows);

    std::shared_ptr<const numlib::Tmyarray> m_record;
};
