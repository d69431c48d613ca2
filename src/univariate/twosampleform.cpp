#include "univariate/twosampleform.h"

#include "base/messages.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <array>
#include <climits>
#include <optional>

namespace ts = univariate::twosample;
using ts::Twosample;
using ts::TwosampleCounts;

namespace {

constexpr const char* kComputing = "Computing ...";

QLineEdit* countBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(80);
    return edit;
}

// Runs one report inside the main task: a failure is reported once (through
// the task's messages) and leaves no text, so the tab keeps its previous one.
template <typename Report>
std::optional<std::string> guarded(Report report)
{
    try {
        return report();
    } catch (const ts::Cancelled&) {
        throw;
    } catch (...) {
        base::showError(ui::failureText(std::current_exception()).toStdString());
        return std::nullopt;
    }
}

// What the main task hands to the window.
struct MainResult {
    std::array<std::optional<std::string>, 7> texts; // t, F, Mann-Whitney, KS, Anderson, Epps, CV
    std::optional<Twosample> sorted;                 // the samples as the KS report left them
};

struct KsResult {
    std::string text;
    Twosample sorted;
};

} // namespace

TtwosampleForm::TtwosampleForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Two-sample tests");
    resize(753, 468);
    setHelpPage("twosample.html");

    // A tab with a report view and, when given, its bottom panel of count boxes
    // and a Recompute button.
    auto page = [this](const QString& caption, const QString& name) { return addReportPage(caption, name); };
    auto panel = [this](ui::ReportView* view, QPushButton*& button, const QString& buttonName) {
        QWidget* tab = view->parentWidget();
        auto* bar = new QWidget(tab);
        bar->setObjectName(buttonName + "Panel");
        bar->setFixedHeight(37);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(6, 2, 6, 2);
        tab->layout()->addWidget(bar);
        button = new QPushButton("Recompute", bar);
        button->setObjectName(buttonName);
        button->setAutoDefault(false);
        registerComputeControl(button);
        return row;
    };
    auto addBox = [](QHBoxLayout* row, const QString& label, QLineEdit* edit) {
        row->addWidget(new QLabel(label, edit->parentWidget()));
        row->addWidget(edit);
        row->addSpacing(12);
    };
    auto finish = [](QHBoxLayout* row, QPushButton* button) {
        row->addWidget(button);
        row->addStretch(1);
    };

    t_HTMLText = page("t test", "t_HTMLText");
    {
        QHBoxLayout* row = panel(t_HTMLText, computeButton, "computeButton");
        bootEdit = countBox("bootEdit", "9999", computeButton->parentWidget());
        permEdit = countBox("permEdit", "9999", computeButton->parentWidget());
        addBox(row, "Bootstrap N:", bootEdit);
        addBox(row, "Permutation N:", permEdit);
        finish(row, computeButton);
    }
    F_HTMLText = page("F test", "F_HTMLText");
    {
        QHBoxLayout* row = panel(F_HTMLText, F_computeButton, "F_computeButton");
        F_permEdit = countBox("F_permEdit", "9999", F_computeButton->parentWidget());
        addBox(row, "Permutation N:", F_permEdit);
        finish(row, F_computeButton);
    }
    mann_HTMLText = page("Mann-Whitney", "mann_HTMLText");
    {
        QHBoxLayout* row = panel(mann_HTMLText, mann_computeButton, "mann_computeButton");
        mann_permEdit = countBox("mann_permEdit", "9999", mann_computeButton->parentWidget());
        addBox(row, "Permutation N:", mann_permEdit);
        finish(row, mann_computeButton);
    }
    mood_HTMLText = page("Mood median", "mood_HTMLText");
    ks_HTMLText = page("Kolm-Smirnov", "ks_HTMLText");
    {
        QHBoxLayout* row = panel(ks_HTMLText, ks_computeButton, "ks_computeButton");
        ks_permEdit = countBox("ks_permEdit", "999", ks_computeButton->parentWidget());
        addBox(row, "Permutation N:", ks_permEdit);
        finish(row, ks_computeButton);
    }
    ad_HTMLText = page("Anderson", "ad_HTMLText");
    es_HTMLText = page("Epps-Singleton", "es_HTMLText");
    cvar_HTMLText = page("Coeff of variation", "cvar_HTMLText");
    {
        QHBoxLayout* row = panel(cvar_HTMLText, cvar_computeButton, "cvar_computeButton");
        CV_bootEdit = countBox("CV_bootEdit", "999", cvar_computeButton->parentWidget());
        addBox(row, "Bootstrap N:", CV_bootEdit);
        finish(row, cvar_computeButton);
    }
    for (ui::ReportView* view : {t_HTMLText, F_HTMLText, mann_HTMLText, ks_HTMLText, ad_HTMLText, es_HTMLText, cvar_HTMLText})
        view->setText(kComputing);

    connect(computeButton, &QPushButton::clicked, this, &TtwosampleForm::computeButtonClick);
    connect(F_computeButton, &QPushButton::clicked, this, &TtwosampleForm::F_computeButtonClick);
    connect(mann_computeButton, &QPushButton::clicked, this, &TtwosampleForm::mann_computeButtonClick);
    connect(ks_computeButton, &QPushButton::clicked, this, &TtwosampleForm::ks_computeButtonClick);
    connect(cvar_computeButton, &QPushButton::clicked, this, &TtwosampleForm::cvar_computeButtonClick);
}

std::optional<std::int32_t> TtwosampleForm::bootCount(QLineEdit* edit) const
{
    return ui::readCount(edit, 1, 1'000'000, "Bootstrap N");
}

std::optional<std::int32_t> TtwosampleForm::permCount(QLineEdit* edit) const
{
    return ui::readCount(edit, 0, INT_MAX, "Permutation N");
}

std::optional<TwosampleCounts> TtwosampleForm::readCounts() const
{
    TwosampleCounts c;
    const auto boot = bootCount(bootEdit);
    if (!boot)
        return std::nullopt;
    const auto perm = permCount(permEdit);
    if (!perm)
        return std::nullopt;
    const auto fperm = permCount(F_permEdit);
    if (!fperm)
        return std::nullopt;
    const auto mperm = permCount(mann_permEdit);
    if (!mperm)
        return std::nullopt;
    const auto ksperm = permCount(ks_permEdit);
    if (!ksperm)
        return std::nullopt;
    const auto cvboot = bootCount(CV_bootEdit);
    if (!cvboot)
        return std::nullopt;
    c.bootN = *boot;
    c.permN = *perm;
    c.FpermN = *fperm;
    c.mannpermN = *mperm;
    c.kspermN = *ksperm;
    c.CVbootN = *cvboot;
    return c;
}

void TtwosampleForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    numlib::TcolumnsP columns;
    Twosample samples;
    if (const auto failed = ts::twosamplesamples(fetched, columns, samples)) {
        ui::Dialogs::error(QString::fromStdString(*failed));
        return;
    }
    const auto counts = readCounts();
    if (!counts)
        return;
    m_columns = std::move(columns);
    m_samples = std::move(samples);
    show();
    ui::runOperation(this, [this] { mood_HTMLText->setText(ts::moodtests(m_samples)); });
    startMainTask(*counts);
}

void TtwosampleForm::startMainTask(const TwosampleCounts& counts)
{
    ui::runTask(
        this,
        [s = m_samples, c = counts](const base::ProgressCallback& progress) mutable {
            // Shares of the progress bar roughly by the work of each report.
            const double N = s.N1 + s.N2;
            const std::array<double, 7> work = {
                (c.bootN + c.permN + 1.0) * N,
                (c.FpermN + 1.0) * N,
                (2.0 * c.mannpermN + 1.0) * N,
                (1.5 * c.kspermN + 1.0) * N,
                N < 4000 ? 999.0 * N : 1.0,
                1.0,
                (c.CVbootN + 1.0) * N,
            };
            double total = 0.0;
            for (double w : work)
                total += w;
            std::array<base::ProgressCallback, 7> share;
            double from = 0.0;
            for (std::size_t k = 0; k < work.size(); ++k) {
                share[k] = base::progressShare(progress, from / total, (from + work[k]) / total);
                from += work[k];
            }
            MainResult out;
            out.texts[0] = guarded([&] { return ts::ttests(s, c.bootN, c.permN, share[0]); });
            out.texts[1] = guarded([&] { return ts::Ftests(s, c.FpermN, share[1]); });
            out.texts[2] = guarded([&] { return ts::manntests(s, c.mannpermN, share[2]); });
            out.texts[3] = guarded([&] { return ts::kstests(s, c.kspermN, share[3]); });
            if (out.texts[3])
                out.sorted = s;
            out.texts[4] = guarded([&] { return ts::adtest(s, share[4]); });
            out.texts[5] = guarded([&] { return ts::eppstest(s); });
            out.texts[6] = guarded([&] { return ts::cvartests(s, c.CVbootN, share[6]); });
            return out;
        },
        [this](MainResult out) {
            const std::array<ui::ReportView*, 7> views = {t_HTMLText, F_HTMLText, mann_HTMLText, ks_HTMLText,
                                                          ad_HTMLText, es_HTMLText, cvar_HTMLText};
            for (std::size_t k = 0; k < views.size(); ++k)
                if (out.texts[k])
                    views[k]->setText(*out.texts[k]);
            if (out.sorted) {
                m_samples.vec1 = std::move(out.sorted->vec1);
                m_samples.vec2 = std::move(out.sorted->vec2);
            }
        },
        {.random = true, .progress = true});
}

void TtwosampleForm::computeButtonClick()
{
    if (!m_columns || processing())
        return;
    const auto B = bootCount(bootEdit);
    if (!B)
        return;
    const auto P = permCount(permEdit);
    if (!P)
        return;
    ui::runTask(
        this,
        [s = m_samples, B = *B, P = *P](const base::ProgressCallback& progress) {
            return ts::ttests(s, B, P, progress);
        },
        [this](std::string text) { t_HTMLText->setText(text); }, {.random = true, .progress = true});
}

void TtwosampleForm::F_computeButtonClick()
{
    if (!m_columns || processing())
        return;
    const auto P = permCount(F_permEdit);
    if (!P)
        return;
    ui::runTask(
        this,
        [s = m_samples, P = *P](const base::ProgressCallback& progress) { return ts::Ftests(s, P, progress); },
        [this](std::string text) { F_HTMLText->setText(text); }, {.random = true, .progress = true});
}

void TtwosampleForm::mann_computeButtonClick()
{
    if (!m_columns || processing())
        return;
    const auto P = permCount(mann_permEdit);
    if (!P)
        return;
    ui::runTask(
        this,
        [s = m_samples, P = *P](const base::ProgressCallback& progress) { return ts::manntests(s, P, progress); },
        [this](std::string text) { mann_HTMLText->setText(text); }, {.random = true, .progress = true});
}

void TtwosampleForm::ks_computeButtonClick()
{
    if (!m_columns || processing())
        return;
    const auto P = permCount(ks_permEdit);
    if (!P)
        return;
    ui::runTask(
        this,
        [s = m_samples, P = *P](const base::ProgressCallback& progress) mutable {
            KsResult out;
            out.text = ts::kstests(s, P, progress);
            out.sorted = std::move(s);
            return out;
        },
        [this](KsResult out) {
            ks_HTMLText->setText(out.text);
            m_samples.vec1 = std::move(out.sorted.vec1);
            m_samples.vec2 = std::move(out.sorted.vec2);
        },
        {.random = true, .progress = true});
}

void TtwosampleForm::cvar_computeButtonClick()
{
    if (!m_columns || processing())
        return;
    const auto B = bootCount(CV_bootEdit);
    if (!B)
        return;
    ui::runTask(
        this,
        [s = m_samples, B = *B](const base::ProgressCallback& progress) { return ts::cvartests(s, B, progress); },
        [this](std::string text) { cvar_HTMLText->setText(text); }, {.random = true, .progress = true});
}
