#pragma once
// The frame of the 2-D plot windows: a plot box left of an option column
// (Panel2, the page's ui::SidePage column `side`), the bottom panel (Panel1)
// with Close, Copy, Print and Graph settings, and the one graph the window
// rebuilds from the data it holds.
//
// A window's execute runs on the selection (plotSelection): only an accepted
// record becomes the data held, then the old graph is dropped and the new
// data plotted (acceptRun); a refused run leaves everything as it was. columnsPlot rebuilds the whole graph; a resize only redraws it.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"

#include <QCheckBox>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plots {

// A check box of a window's option column and the field of the window's
// options that its state gives.
template <typename Options>
struct CheckOption {
    const char* caption;
    const char* name;
    bool Options::*field;
    bool checked = false;
};

// The check boxes that give fields of a window's options.
template <typename Options>
class CheckOptions {
public:
    void add(QCheckBox* box, bool Options::*field) { m_boxes.emplace_back(box, field); }
    // Default options with each box's field set to the box's state.
    Options read() const
    {
        Options options;
        for (const auto& [box, field] : m_boxes)
            options.*field = box->isChecked();
        return options;
    }
    // The box that gives `field`.
    QCheckBox* box(bool Options::*field) const
    {
        for (const auto& [box, f] : m_boxes)
            if (f == field)
                return box;
        return nullptr;
    }

private:
    std::vector<std::pair<QCheckBox*, bool Options::*>> m_boxes;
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
    // The check boxes of `rows` in the option column, each rebuilding on every change.
    template <typename Options>
    CheckOptions<Options> addChecks(std::initializer_list<CheckOption<Options>> rows)
    {
        CheckOptions<Options> set;
        for (const CheckOption<Options>& row : rows)
            set.add(addCheck(row.caption, row.name, row.checked), row.field);
        return set;
    }
    // A horizontal slider from `lo` to `hi` at `value`, in the option column.
    QSlider* addSlider(const QString& name, int lo, int hi, int value);
    // A group box named `name` in the option column holding a column of
    // radio buttons, button `checked` selected.
    RadioChoice addRadios(const QString& caption, const QString& name, std::initializer_list<RadioOption> buttons,
                          int checked, RadioRebuild rebuild = RadioRebuild::WhenSelected);
    // The run of a window's execute: the selection fetched by `fetch` and
    // refused by `check`'s text; `adopt(record)` makes an accepted record
    // pointer the data held, then the graph is dropped (unless `keepGraph`)
    // and the new data plotted. A refusal changes nothing.
    template <typename FetchT, typename Check, typename Adopt>
    void plotSelection(FetchT fetch, Check check, Adopt adopt, bool keepGraph = false)
    {
        if (run(ui::selection(std::move(fetch), ui::keeping(std::move(check))), ui::asIs,
                [&adopt](auto kept) { adopt(std::move(kept.record)); }))
            acceptRun(keepGraph);
    }
    // plotSelection of a window drawing one figure per sample (at least one
    // value): one data column split by its group column (`groupdata` set),
    // or the columns as read, become `held`. One column without a group
    // column, which splits into one sample, stays as read, with its row
    // symbols, names and colours.
    void plotSamples(numlib::TcolumnsP& held, bool& groupdata);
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
    // plotSelection whose accepted record becomes the data held.
    template <typename FetchT, typename Check>
    void plotRecord(FetchT fetch, Check check, bool keepGraph = false)
    {
        plotSelection(
            std::move(fetch), std::move(check), [this](Record record) { held = std::move(record); }, keepGraph);
    }

    Record held;
};

// Enables `box` when `allowed`; otherwise clears it without a rebuild and
// disables it.
void allowCheck(QCheckBox* box, bool allowed);

} // namespace plots
