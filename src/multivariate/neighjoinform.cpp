/*
 * Shows the neighbour-joining tree of the selected rows and lets the user reroot, bootstrap,
 * rotate, save or collect it. execute() checks the row count, make() turns the controls into a Run
 * on the GUI thread, the Run computes from its own copies, and showResult() stores the outcome.
 * m_data, m_tree and m_bootn hold what is on display; replot() draws from them without computing
 * again. Comparing a record with m_data tells a new selection from a recomputation.
 */
#include "multivariate/neighjoinform.h"

#include "base/format.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/indexcombo.h"
#include "multivariate/treefiles.h"
#include "multivariate/treeplotframe.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "shell/document/document.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/refusals.h"
#include "ui/tasks.h"
#include "ui/mixeddistform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nj = multivariate::neighjoin;

TneighjoinForm::TneighjoinForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const auto frame = multivariate::treeplot::addScrolledTree(this, grc, 170);
    ScrollBox1 = frame.scroll;
    PaintBox1 = frame.paint;
    QWidget* panel = frame.panel;
    QVBoxLayout* col = frame.column;
    corrCombo = multivariate::treeplot::addIndexCombo(frame);
    col->addWidget(new QLabel("Root", panel));
    rootCombo = ui::comboBox("rootCombo", {"Final branch"}, panel);
    col->addWidget(rootCombo);
    auto* bootRow = new QHBoxLayout;
    bootRow->addWidget(new QLabel("Boot N:", panel));
    bootEdit = ui::named(new QLineEdit("0", panel), "bootEdit");
    bootRow->addWidget(bootEdit);
    col->addLayout(bootRow);
    recomputeButton = ui::pushButton("Compute", "recomputeButton", panel);
    col->addWidget(recomputeButton);
    flipCheck = ui::checkBox("Rotate tree", "flipCheck", panel);
    col->addWidget(flipCheck);
    saveButton = ui::pushButton("Save Nexus", "saveButton", panel);
    col->addWidget(saveButton);
    addcollectionButton = ui::pushButton("Add to collection", "addcollectionButton", panel);
    col->addWidget(addcollectionButton);
    grc.addSettingsButton("graphsetButton", col);
    col->addStretch(1);

    // The root, index and Boot N fields are not registered here; they take effect when make() next
    // reads them.
    for (QWidget* w : std::initializer_list<QWidget*>{recomputeButton, flipCheck, saveButton, addcollectionButton})
        registerComputeControl(w);
    m_options.whole(bootEdit, &nj::Options::bootn, nj::kBootstrap);
    connect(recomputeButton, &QPushButton::clicked, this, [this] { rerun(); });
    // Rotation affects only the drawing, so the stored tree is laid out again without a new run.
    connect(flipCheck, &QCheckBox::toggled, this, whenIdle([this] { replot(); }));
    connect(saveButton, &QPushButton::clicked, this, whenIdle([this] { saveButtonClick(); }));
    connect(addcollectionButton, &QPushButton::clicked, this, whenIdle([this] { addcollectionButtonClick(); }));
}

TneighjoinForm::~TneighjoinForm() = default;

void TneighjoinForm::execute()
{
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          Selected s;
                          const int rows = fetched->numrows;
                          // The limits are tested before the move below, which leaves fetched
                          // empty. The record travels on with the error beside it.
                          if (rows < 2 || rows > nj::kMaxRows)
                              s.error = rows < 2 ? nj::kTooFewRows : nj::kTooManyRows;
                          s.record = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
                          return s;
                      }),
        ui::fresh([this](const Selected& s) {
            std::optional<Run> made = make(s);
            // Only a new selection that goes ahead is told that its plot will
            // be compressed.
            if (made && s.record != m_data && s.record->numrows > nj::kBigRows)
                ui::Dialogs::warning(nj::kCompressed);
            return made;
        }),
        [this](nj::Result result, const Selected& s) { showResult(std::move(result), s); },
        {.random = true, .progress = true});
}

// Returns nothing when the options cannot be read or the bootstrap is refused, so no computation
// is set up. m_data is only compared here, not changed.
std::optional<TneighjoinForm::Run> TneighjoinForm::make(const Selected& selected)
{
    std::optional<nj::Options> read = m_options.read();
    if (!read)
        return std::nullopt;
    nj::Options& o = *read;
    // A new selection is rooted on the final branch.
    const bool fresh = selected.record != m_data;
    o.index = multivariate::distanceIndex(corrCombo);
    // Entry 0 is the final branch and entry i is row i, so the list index serves as the outgroup
    // number. The max turns Qt's -1 for no current entry into 0.
    o.outgroup = fresh ? 0 : std::max(rootCombo->currentIndex(), 0);
    const numlib::Tmyarray& rec = *selected.record;
    const std::string refusal = nj::checkOptions(o, rec.numrows);
    if (!refusal.empty()) {
        ui::showError(refusal);
        // The field is reset as well, so the next Compute runs without bootstrap instead of
        // meeting the same refusal.
        m_options.put(bootEdit, "0");
        return std::nullopt;
    }
    nj::Input in;
    in.arr = rec.arr;
    in.M = rec.numrows;
    in.N = rec.numcolumns;
    in.rownames = rec.rownames;
    // The record counts its row colours from 1 and Input from 0, so entry 1 becomes rowcolors[0].
    // Rows without an entry get opaque black.
    for (int i = 1; i <= in.M; ++i)
        in.rowcolors.push_back(static_cast<std::size_t>(i) < rec.rowcolors.size()
                                   ? rec.rowcolors[static_cast<std::size_t>(i)]
                                   : 0xff000000u);
    in.datatypes = rec.datatypes;
    // "Mixed" asks here, on the GUI thread; the task uses the answer.
    if (o.index == numlib::kMixed)
        in.mixed = ui::askMixedChoices(rec.datatypes, this);
    // The Run owns copies of the data and options, so computing does not touch the controls.
    return Run{std::move(in), o};
}

nj::Result TneighjoinForm::Run::operator()(const Selected&, const base::ProgressCallback& progress) const
{
    return nj::compute(input, options, progress);
}

void TneighjoinForm::showResult(nj::Result result, const Selected& selected)
{
    // For the same record the list is left alone, which keeps the root the user chose. For a new
    // one it is refilled in row order after the final branch, and entry 0 matches the outgroup 0
    // that make() used.
    if (selected.record != m_data) {
        m_data = selected.record;
        rootCombo->clear();
        rootCombo->addItem("Final branch");
        for (const auto& name : m_data->rownames)
            rootCombo->addItem(QString::fromStdString(name));
        rootCombo->setCurrentIndex(0);
    }
    m_tree = std::move(result.tree);
    m_bootn = result.bootn;
    // Must come last: it reads the record, tree and count set above.
    replot();
}

// Does nothing before the first result. The scale is set once for plotnj() to work with and again
// after it has added its objects and widened the ranges; only then is the graph drawn and the box
// sized.
void TneighjoinForm::replot()
{
    if (m_tree.root < 0 || !m_data)
        return;
    if (grc.beginDrawing()) {
        grc->frame = false;
        grc->axes = false;
        grc->fixedlabels = true;
        grc->scrollbox = true;
    }
    const bool rotated = flipCheck->isChecked();
    // Leaf names run vertically under an upright tree and horizontally beside a rotated one.
    grc->vertfontrotation = rotated ? 0 : 90;
    graph::setscale(*grc);
    nj::plotnj(*grc, m_tree, m_data->numrows, m_bootn, rotated);
    graph::setscale(*grc);
    graph::drawgraph(*grc);
    formResize();
}

void TneighjoinForm::formResize()
{
    // There is nothing to size until a record is held, as its row count determines the extent of
    // the tree.
    if (!grc || !m_data)
        return;
    multivariate::treeplot::sizeOneWayTree(*grc, PaintBox1, ScrollBox1->viewport()->size(), flipCheck->isChecked(),
                                           m_data->numrows, nj::kBigRows);
}

void TneighjoinForm::saveButtonClick()
{
    // The question about a tree left from an earlier run comes before the file dialog; declining
    // either one writes nothing.
    if (m_tree.root < 0 || !multivariate::treeplot::passesShownTreeOn(*this, nj::kStaleSave))
        return;
    const auto answer = ui::Dialogs::saveFile("Save Nexus", {}, {});
    if (!answer)
        return;
    multivariate::treefiles::writeFile(answer->path.toStdString(),
                                       multivariate::treefiles::nexusFile(multivariate::treefiles::njTreeText(m_tree)));
}

void TneighjoinForm::addcollectionButtonClick()
{
    // The root test also guarantees that copytree_nj() below returns a tree and not null.
    if (m_tree.root < 0 || !ui::mainForm() || !multivariate::treeplot::passesShownTreeOn(*this, nj::kStaleCollect))
        return;
    shell::Document& doc = ui::mainForm()->document();
    // The collection gets a fresh copy, so later runs in this window do not alter it.
    numlib::Forest trees{nj::copytree_nj(m_tree)};
    doc.appendTrees(trees);
    // the collection changed: Open and Exit ask before dropping it
    doc.dirtyflag = true;
}
