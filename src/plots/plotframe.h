#pragma once
// The frame of the 2-D plot windows: a plot box left of an option column
// (Panel2, the page's ui::SidePage column `side`), the bottom panel (Panel1)
// with Close, Copy, Print and Graph settings, and the one graph the window
// rebuilds from the data it holds.
//
// A window's execute runs on the selection (records as the source, ui::asIs,
// plotting or holding as the show): only an accepted record becomes the data
// held, then the old graph is dropped and the new data plotted (acceptRun); a
// refused run leaves everything as it was. columnsPlot rebuilds the whole
// graph; a resize only redraws it.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"
#include "ui/tasks.h"

#include <QCheckBox>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace plots {

// A check box of a window's option column, the field of the window's
// options that its state gives, and where the window keeps the box (if it
// needs it).
template <typename Options>
struct CheckOption {
    const char* caption;
    const char* name;
    bool Options::*field;
    bool checked = false;
    QCheckBox** box = nullptr;
};

// A radio button of a choice: caption and object name.
struct RadioOption {
    const char* caption;
    const char* name;
};

// A group box of radio buttons; the choice is the index of the selected one.
struct RadioChoice {
    QGroupBox* group = nullptr;
    std::vector<QRadioButton*> buttons;
    // The index of the selected button (-1: none).
    int selected() const;
    template <typename E>
    E as() const
    {
        return static_cast<E>(selected());
    }
};

// When the buttons of a choice rebuild the graph.
enum class RadioRebuild {
    WhenSelected, // once per switch, as the new button becomes selected
    EveryToggle,  // on every change of each button's own state (twice per switch)
};

struct PlotFrameLayout {
    int optionWidth;                // width of Panel2
    QSize bitmap;                   // the bitmap made at creation
    bool settingsOnOptions = false; // "Graph settings" in Panel2, below the options
    QString plotTab = {};           // caption of the tab page TabItem1 holding plot and options; empty: no tabs
};

class PlotFrame : public graph::PlotWindow {
    Q_OBJECT
public:
    PlotFrame(QWidget* owner, const ui::Description& description, const PlotFrameLayout& layout);
    ~PlotFrame() override;

    // Rebuilds the graph from the data held and draws it (nothing without data).
    void columnsPlot();

    QWidget* optionPanel() const { return side.page; }
    // The widget holding plot box and option panel: the client, or the tab page TabItem1.
    QWidget* plotPage() const { return body; }

signals:
    // After each rebuild of the graph.
    void replotted();

protected:
    // Settings of a new graph (axes, frame, colour scheme, re-plot routine).
    virtual void newGraphSettings(graph::GraphHandle& graph) = 0;
    // Fills the cleared graph from the data held.
    virtual void build(graph::GraphHandle& graph) = 0;
    virtual bool hasData() const = 0;
    // Paint box height for a window width and the paint box's width, for
    // windows that keep a proportion.
    virtual std::optional<int> paintHeight(int /*windowWidth*/, int /*paintWidth*/) const { return std::nullopt; }
    // How a rebuild runs (a window whose drawing takes random numbers holds the generators).
    virtual ui::RunOptions rebuildOptions() const { return {}; }
    // Called from build: this rebuild leaves the picture on screen as it was.
    void skipDrawing() { m_skipDrawing = true; }
    // A successful run: drops the old graph unless `keepGraph`, then plots and shows.
    void acceptRun(bool keepGraph = false);
    // side.add(widget), for windows outside this folder.
    template <typename W>
    W* addOption(W* widget)
    {
        return side.add(widget);
    }
    // A check box in the option column that rebuilds on every change.
    QCheckBox* addCheck(const QString& caption, const QString& name, bool checked = false);
    // The check boxes of `rows` in the option column, each bound to its field
    // of `options` and rebuilding on every change.
    template <typename Options>
    void addChecks(ui::BoundOptions<Options>& options,
                   std::initializer_list<CheckOption<std::type_identity_t<Options>>> rows)
    {
        for (const CheckOption<Options>& row : rows) {
            QCheckBox* box = options.flag(addCheck(row.caption, row.name, row.checked), row.field);
            if (row.box)
                *row.box = box;
        }
    }
    // A horizontal slider from `lo` to `hi` at `value`, in the option column.
    QSlider* addSlider(const QString& name, int lo, int hi, int value);
    // A group box named `name` in the option column holding a column of
    // radio buttons, button `checked` selected.
    RadioChoice addRadios(const QString& caption, const QString& name, std::initializer_list<RadioOption> buttons,
                          int checked, RadioRebuild rebuild = RadioRebuild::WhenSelected);
    // The source of a window's execute: the selection fetched by `fetch`,
    // refused by `check`'s text, its record pointer kept for the show.
    template <typename FetchT, typename Check>
    static auto records(FetchT fetch, Check check)
    {
        return ui::selection(std::move(fetch), ui::keeping(std::move(check)));
    }
    // The show of such a run (computation ui::asIs): `adopt(record)` makes
    // the accepted record pointer the data held, then the graph is dropped
    // (unless `keepGraph`) and the new data plotted.
    template <typename Adopt>
    auto plotting(Adopt adopt, bool keepGraph = false)
    {
        return [this, adopt = std::move(adopt), keepGraph](auto kept) mutable {
            adopt(std::move(kept.record));
            // Shown first, so that the graph is drawn at the window's size.
            show();
            acceptRun(keepGraph);
        };
    }
    // The show of a window drawing one figure per sample (source records of
    // the columns with plotdata::requireData): one data column split by its
    // group column (`groupdata` set), or the columns as read, become `held`.
    // One column without a group column, which splits into one sample, stays
    // as read, with its row symbols, names and colours.
    auto samplesInto(numlib::TcolumnsP& held, bool& groupdata)
    {
        return plotting(
            [&held, &groupdata](numlib::TcolumnsP fetched) { held = samplesOf(std::move(fetched), groupdata); });
    }
    static numlib::TcolumnsP samplesOf(numlib::TcolumnsP fetched, bool& groupdata);
    // A rebuild on every change of a check box.
    void rebuildOn(class QCheckBox* box);
    // A radio button that rebuilds only when it becomes the selected one.
    void rebuildWhenSelected(class QRadioButton* button);

    void resizeEvent(QResizeEvent* event) override;
    // Sets the paint box's size from the window's (and its height rule).
    void placePlotBox();

    // The option column right of the plot box: Panel2, a fixed width, the
    // options from the top (side.add), "Graph settings" below them where the
    // layout puts it there.
    ui::SidePage side;

private:
    QWidget* body = nullptr;
    QWidget* plotArea = nullptr;
    bool m_skipDrawing = false;
};

// A plot frame whose data is one fetched record, a matrix or columns
// (`held`, null before the first accepted run).
template <typename Record>
class RecordFrame : public PlotFrame {
public:
    using PlotFrame::PlotFrame;

protected:
    bool hasData() const override { return held != nullptr; }
    // plotting whose accepted record becomes the data held.
    auto holding(bool keepGraph = false)
    {
        return plotting([this](Record record) { held = std::move(record); }, keepGraph);
    }

    Record held;
};

// Enables `box` when `allowed`; otherwise clears it without a rebuild and
// disables it.
void allowCheck(QCheckBox* box, bool allowed);

} // namespace plots
