#pragma once
// The frame of the circular windows on two columns of angles (two samples,
// paired angles): "Axial (orientations)" at the top, which recomputes, and
// the report filling the rest. execute fetches the two columns, the window
// reads them into its input (a refusal, shown once, leaves what it shows),
// then the result and its report are computed on the GUI thread and the
// window shown. A recompute repeats the last run that succeeded with the box
// as it is then.

#include "base/refusals.h"
#include "geometry/selectcolumns.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/reportview.h"

#include <QCheckBox>

#include <string>
#include <utility>

namespace geometry {

template <class Input, class Options, class Result>
class CircPairKit : public ui::AnalysisForm {
public:
    void execute()
    {
        run(ui::selection(ui::fetch::columns,
                          [read = m_methods.read](const numlib::Tcolumns& columns) {
                              Taken taken;
                              taken.error = selectcolumns::columnsRefusal(columns, 2, base::kTwoColumns);
                              if (taken.error.empty())
                                  taken.error = read(columns, taken.input);
                              return taken;
                          }),
            ui::fresh([this] {
                Options options;
                options.axial = orientationsCheck->isChecked();
                return [methods = m_methods, options](const Taken& taken) {
                    Shown shown{methods.compute(taken.input, options), {}, {}};
                    shown.report = methods.report(shown.result);
                    shown.error = shown.result.error;
                    return shown;
                };
            }),
            [this](Shown shown) {
                m_result = std::move(shown.result);
                m_report->setText(shown.report);
            });
    }
    // The report of the last columns computed, with "Axial (orientations)" as now.
    void compute() { rerun(); }

    const Result& result() const { return m_result; }

    QCheckBox* orientationsCheck = nullptr;

protected:
    // What a window computes: read(columns, input) the two columns into the
    // input (the refusal text, empty when they were taken), compute(input,
    // options) with the options' `axial` as the box is, and report(result).
    struct Methods {
        std::string (*read)(const numlib::Tcolumns& columns, Input& input);
        Result (*compute)(const Input& input, const Options& options);
        std::string (*report)(const Result& result);
    };
    // The described window; the report is named `reportName`.
    CircPairKit(QWidget* owner, const ui::Description& description, const QString& reportName, Methods methods)
        : ui::AnalysisForm(owner), m_methods(methods)
    {
        describe(description);
        orientationsCheck = selectcolumns::addAxialCheck(*this, "orientationsCheck", [this] { compute(); });
        m_report = addClientReport(reportName);
    }

    ui::ReportView* m_report = nullptr;

private:
    // The input of a run, with the selection's refusal.
    struct Taken {
        Input input;
        std::string error;
    };
    // A run's result with its report.
    struct Shown {
        Result result;
        std::string report;
        std::string error; // the computation's own
    };

    Methods m_methods;
    Result m_result;
};

} // namespace geometry
