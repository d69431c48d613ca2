#pragma once
// The FIR filter window: an equiripple lowpass, highpass, bandpass or
// bandstop design redone at every option change, its response, taps, and the
// selected column filtered on request (the sheet is not changed).

#include "timeseries/plotframekit.h"
#include "timeseries/firfilter.h"

#include <functional>
#include <memory>
#include <string>

class TfilterForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"FIR filter", "firfilter.html", {680, 500}};
    using Designer = std::function<timeseries::firfilter::Filter(const timeseries::firfilter::Design&)>;

    explicit TfilterForm(QWidget* owner);
    ~TfilterForm() override;

    // Fetches the column and designs the default filter of the chosen type;
    // the column and the design become the window's with the filter, a
    // refused selection keeps what it shows. A changed design option designs
    // again for the column held.
    void execute();
    // The design in the boxes, adjusted and written back, and its response.
    void optionChanged();
    // Filters the column with the current taps on a worker.
    void filterData();
    void columnsPlot();
    void fillGrid();

    // Replaces the design routine (a test seam).
    void setDesigner(Designer designer) { m_designer = std::move(designer); }

    const timeseries::firfilter::Design& design() const { return m_design; }
    const timeseries::firfilter::Filter& filter() const { return m_filter; }
    const TarrayE& filtered() const { return *m_vecout; }
    int designCount() const { return m_designs; }

private:
    // A new column with its default design, and the selection's refusal.
    struct Column {
        std::string name;
        std::int32_t n = 0;
        std::shared_ptr<const TarrayE> vec; // [1..n], missing values filled
        timeseries::firfilter::Design design;
        std::string error;
    };
    // The filtered column.
    struct Filtered {
        std::shared_ptr<const TarrayE> out;
        static constexpr bool infallible = true;
    };
    // The design of a run: a new column's default, else the boxes'.
    timeseries::firfilter::Design designFor(const Column& column) const;
    // The design's fields into their boxes, without a new design.
    void writeDesign();
    // The design and its filter (and a new column) become the window's.
    void showDesign(timeseries::firfilter::Designed designed, const Column& column);

    QComboBox* filtertypeCombo = nullptr;
    QDoubleSpinBox* fromSpin = nullptr;
    QDoubleSpinBox* toSpin = nullptr;
    QSpinBox* tapsSpin = nullptr;
    QDoubleSpinBox* transSpin = nullptr;
    QComboBox* plotCombo = nullptr;
    QCheckBox* flipCheck = nullptr;
    QPushButton* applyButton = nullptr;

    std::string m_name;
    std::int32_t m_n = 0;
    std::shared_ptr<const TarrayE> m_vec;
    std::shared_ptr<const TarrayE> m_vecout;
    timeseries::firfilter::Design m_design;
    timeseries::firfilter::Filter m_filter;
    Designer m_designer;
    int m_designs = 0;
};
