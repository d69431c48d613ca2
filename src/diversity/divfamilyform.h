#pragma once
// The diversity profiles window: the Hill-number profile of every selected
// column in a plot, with an optional bootstrap 95% band, and as numbers in a
// grid. The band is a bootstrap task, run with the profiles when "95%
// confidence" is on, or on the profiles held the first time it is switched
// on after them; later switching only redraws.

#include "diversity/divfamily.h"
#include "diversity/formkit.h"
#include "numlib/records.h"

#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class TdivfamilyForm : public diversity::formkit::PlotFrame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Diversity profiles", "diversityprofiles.html", {600, 460}};
    explicit TdivfamilyForm(QWidget* owner);
    ~TdivfamilyForm() override;

    // Fetches and checks the selection, computes the profiles (with the band
    // when "95% confidence" is on) and shows them.
    void execute();
    // Draws the result held; the graph's re-plot routine.
    void columnsPlot();
    void fillGrid();

    bool computed() const { return m_result.has_value(); }
    bool haveBoot() const { return m_result && m_result->band; }
    const diversity::profile::Profiles& profiles() const;
    const diversity::profile::Band& band() const;

    QCheckBox* bootCheck = nullptr;

private:
    // A selection's values (missing cells filled), names and size, with its
    // refusal.
    struct Table {
        std::shared_ptr<const TarrayDD> values;
        StringList names;
        std::int32_t m = 0, n = 0;
        std::string error;
    };
    using Task = std::function<diversity::profile::Result(const Table&, const base::ProgressCallback&)>;
    using Here = std::function<diversity::profile::Result(const Table&)>;
    // The profiles on the GUI thread, or with the band as a task.
    std::variant<Task, Here> computing(ui::RunOptions& run) const;
    // "95% confidence" switched: the band computed the first time it is
    // asked for, else a redraw.
    void bandSwitched();

    ui::BoundOptions<diversity::profile::Options> m_options{this};
    std::optional<diversity::profile::Result> m_result;
};
