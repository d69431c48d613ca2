#pragma once
// The diversity profiles window: the Hill-number profile of every selected
// column in a plot, with an optional bootstrap 95% band, and as numbers in a
// grid. The bootstrap runs as a task the first time "95% confidence" is on
// after an execute; later toggling only redraws.

#include "diversity/divfamily.h"
#include "diversity/formkit.h"
#include "numlib/records.h"

#include <memory>
#include <string>

class TdivfamilyForm : public diversity::formkit::PlotFrame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Diversity profiles", "diversityprofiles.html", {600, 460}};
    explicit TdivfamilyForm(QWidget* owner);
    ~TdivfamilyForm() override;

    // Fetches and checks the selection, computes the profiles and shows them.
    void execute();
    // Builds and draws the plot; starts the bootstrap when the band is asked
    // for and not yet computed. Also the graph's re-plot routine.
    void columnsPlot();
    void fillGrid();

    bool computed() const { return m_computed; }
    bool haveBoot() const { return m_haveboot; }
    const diversity::profile::Profiles& profiles() const { return m_profiles; }
    const diversity::profile::Band& band() const { return m_band; }

    QCheckBox* bootCheck = nullptr;

private:
    void bootDivFamily();
    void drawPlot();

    // A selection's values (missing cells filled), names and size, with its
    // refusal.
    struct Table {
        std::shared_ptr<const TarrayDD> values;
        StringList names;
        std::int32_t m = 0, n = 0;
        std::string error;
    };

    std::shared_ptr<const TarrayDD> m_table; // the values of the last accepted execute, missing cells filled
    std::int32_t m = 0, n = 0;
    StringList m_names;
    diversity::profile::Profiles m_profiles;
    diversity::profile::Band m_band;
    bool m_computed = false;
    bool m_haveboot = false;
};
