#pragma once
// The individual rarefaction window: the rarefaction curves of the selected
// samples (or every sample at the smallest common size) with their 95% bands,
// and the numbers in a grid. The computation runs as a task.

#include "diversity/formkit.h"
#include "diversity/rarefact.h"
#include "numlib/records.h"

#include <memory>
#include <string>

class TrarefactForm : public diversity::formkit::ResultFrame<diversity::rarefaction::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Individual rarefaction", "rarefaction.html", {620, 470}};
    explicit TrarefactForm(QWidget* owner);
    ~TrarefactForm() override;

    // Fetches and checks the selection and computes; the selection and its
    // sample list come with the curves.
    void execute();
    // Recomputes every curve from the selection the curves shown came from.
    void compute();
    // Also the graph's re-plot routine.
    void columnsPlot();
    void fillGrid();

    QComboBox* sampleCombo = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* confCombo = nullptr;
    QComboBox* indexCombo = nullptr;
    QCheckBox* oneNCheck = nullptr;
    QComboBox* gridCombo = nullptr;

private:
    void drawPlot();
    void indexChanged();
    // The chosen index of sample i at point k, and its standard deviation.
    double value(std::int32_t k, std::int32_t i) const;
    double deviation(std::int32_t k, std::int32_t i) const;

    // The samples a run works on and their names, with the selection's refusal.
    struct Samples {
        std::shared_ptr<const diversity::rarefaction::Input> input;
        StringList names;
        std::string error;
    };
    // The samples of the curves shown: a run on others is a new selection.
    std::shared_ptr<const diversity::rarefaction::Input> m_input;
    StringList m_names; // the sample names of the result
};
