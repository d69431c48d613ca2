#pragma once
// The two-way repeated-measures ANOVA window: the ANOVA table and the graph of
// cell means of a long-form selection (A, B and subject group columns, one
// data column).

#include "univariate/twowaymeansform.h"
#include "univariate/twowayrepmeas.h"

#include <optional>

class TtwowayrepmeasForm : public univariate::TwoWayMeansForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-way repeated measures ANOVA", "twowayrepmeas.html", {541, 409}};
    explicit TtwowayrepmeasForm(QWidget* owner);

    void execute();

    const univariate::twowayrepmeas::Input* data() const { return m_input ? &*m_input : nullptr; }
    const univariate::twowayrepmeas::Result* result() const { return m_result ? &*m_result : nullptr; }

private:
    std::optional<univariate::twowayrepmeas::Input> m_input;
    std::optional<univariate::twowayrepmeas::Result> m_result;
};
