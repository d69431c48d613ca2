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
    // The matrix of the chosen entry into the table.
    void recompute();

    QComboBox* corrCombo = nullptr;
    ui::ResultGrid* simGrid = nullptr;

private:
    // A run's selection with the "Mixed" choices; `error` refuses it.
    struct Rows {
        std::shared_ptr<const numlib::Tmyarray> record;
        numlib::MixedChoices mixed;
        std::string error;
    };
    // The rows of `record` with the choices asked now under "Mixed".
    Rows rowsOf(std::shared_ptr<const numlib::Tmyarray> record);
    // The matrix of a run's rows by the index chosen now, as its task.
    std::function<std::optional<TarrayDD>(const Rows&, const base::ProgressCallback&)> matrix() const;
    // The run's options for the index chosen now.
    ui::RunOptions how() const;
    // The table of a run's matrix; its rows become the window's.
    void showMatrix(std::optional<TarrayDD> d, const Rows& rows);

    std::shared_ptr<const numlib::Tmyarray> m_record;
};
