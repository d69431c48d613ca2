/*
 * Checks the window that asks for one distance index per variable type: shown on its own, asked
 * through the installed chooser, and asked on behalf of a task or an operation. A modal window
 * would block the test, so KitChooser queues the answer on a timer that fires once the window's
 * event loop runs. Each answer must therefore be queued before the call that asks. Choices travel
 * as list indexes in a numlib::MixedChoices, continuous first and binary last, and a
 * default-constructed one stands for the first entry of each list.
 */
#include "common/controls.h"
#include "common/dialogscript.h"

#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "ui/analysisform.h"
#include "ui/mixeddistform.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using ui::TmixeddistForm;

QStringList entries(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The length is passed along with the data because a string_view need not end in a null character.
template <std::size_t N>
QStringList names(const std::array<std::string_view, N>& a)
{
    QStringList out;
    for (std::string_view s : a)
        out << QString::fromUtf8(s.data(), static_cast<int>(s.size()));
    return out;
}

TEST(MixeddistForm, ShowsTheDocumentedControls)
{
    TmixeddistForm form(nullptr);
    EXPECT_EQ(form.numcont() + form.numord() + form.numnom() + form.numbin(), 0);
    // The two "-" entries count as continuous and "Binary" as binary, which gives the 2 and 1
    // checked below. Group and String enable no list, so the ordinal and nominal lists stay
    // disabled.
    form.counttypes({"-", "-", "Binary", "Group", "String"});
    form.show();
    EXPECT_EQ(form.windowTitle(), "Mixed index: one index per variable type");
    EXPECT_EQ(form.size(), QSize(283, 276));
    EXPECT_EQ(form.objectName(), "mixeddistForm");

    const struct {
        const char* label;
        const char* text;
        const char* list;
        QStringList items;
        bool enabled;
    } rows[] = {
        {"Label1", "Continuous or unspecified variables", "contCombo", names(numlib::kMixedContinuousNames), true},
        {"Label2", "Ordinal variates", "ordinalCombo", names(numlib::kMixedOrdinalNames), false},
        {"Label3", "Nominal variates", "nominalCombo", names(numlib::kMixedNominalNames), false},
        {"Label4", "Binary variates", "binaryCombo", names(numlib::kMixedBinaryNames), true},
    };
    int previousTop = -1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.list);
        const auto* label = form.findChild<QLabel*>(r.label);
        const auto* list = form.findChild<QComboBox*>(r.list);
        // Asserted rather than expected, because both pointers are dereferenced below.
        ASSERT_NE(label, nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(label->text(), r.text);
        EXPECT_EQ(entries(list), r.items);
        EXPECT_EQ(list->width(), 201);
        EXPECT_EQ(list->isEnabled(), r.enabled);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_LE(label->geometry().bottom(), list->y()); // the label stands above its list
        // The first row has no list above it to measure from; -1 marks that case.
        if (previousTop >= 0) {
            EXPECT_EQ(list->y() - previousTop, 56);
        }
        previousTop = list->y();
    }
    // The exact entries, as the settings window offers them.
    EXPECT_EQ(entries(form.contCombo()).first(), "Gower");
    EXPECT_EQ(entries(form.contCombo()).last(), "Tajima-Nei");
    EXPECT_EQ(entries(form.ordinalCombo()), QStringList({"Gower", "Correlation", "Rho", "Hamming", "Chord"}));
    EXPECT_EQ(entries(form.nominalCombo()),
              QStringList({"Hamming/p-distance", "Jukes-Cantor", "Kimura", "Tajima-Nei"}));
    EXPECT_EQ(entries(form.binaryCombo()),
              QStringList({"Jaccard", "Dice", "Ochiai", "Kulczynski", "Simpson", "Raup-Crick", "Hamming/p-distance"}));
    EXPECT_EQ(form.numcont(), 2);
    EXPECT_EQ(form.numbin(), 1);
    auto* close = testutil::control<QPushButton>(form, "closeButton");
    EXPECT_EQ(close->text(), "Close");
    EXPECT_GT(close->y(), form.binaryCombo()->geometry().bottom());
    EXPECT_LE(close->geometry().bottom(), form.height());

    // Every showing starts at the first entries; Close ends the display.
    form.contCombo()->setCurrentIndex(5);
    form.hide();
    form.show();
    EXPECT_EQ(form.contCombo()->currentIndex(), 0);
    close->click();
    EXPECT_FALSE(form.isVisible());
}

// Installs the program's chooser for one test and answers its windows.
class KitChooser {
public:
    // Setting an empty chooser hands back the one in place, which the destructor restores. The
    // member is initialised before the body runs, so what is saved is the chooser from before the
    // installation.
    KitChooser() : m_previous(ui::setMixedChooser({})) { ui::installMixedChooser(); }
    ~KitChooser() { ui::setMixedChooser(std::move(m_previous)); }

    // The next modal settings window gets `answer` once it is shown.
    void answerNext(std::function<void(TmixeddistForm*)> answer)
    {
        // A zero timer fires only when an event loop runs, here the modal window's own loop inside
        // the asking call. The lambda holds a copy of `answer`, since the parameter is gone by
        // then, and uses `this`, so the chooser must outlive the timer.
        QTimer::singleShot(0, [this, answer] {
            auto* form = qobject_cast<TmixeddistForm*>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "no modal settings window";
                return;
            }
            ++shown;
            answer(form);
        });
    }
    int shown = 0;

private:
    ui::MixedChooser m_previous;
};

TEST(MixeddistForm, AWindowAsksThroughTheSettingsWindow)
{
    testutil::ScriptedDialogs dialogs;
    KitChooser chooser;
    QWidget owner;
    const TarrayDD x = [] {
        // The arrays are used from index 1, so 3 objects with 2 variables take a 4 by 3 array
        // whose row 0 and column 0 stay unused.
        TarrayDD a(4, 3);
        const double v[3][2] = {{1.0, 1}, {3.0, 0}, {2.5, 1}};
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 2; ++j)
                a[i][j] = v[i - 1][j - 1];
        return a;
    }();
    const StringList types = {"-", "Binary"};
    chooser.answerNext([&](TmixeddistForm* form) {
        EXPECT_EQ(form->parentWidget(), &owner);
        EXPECT_TRUE(form->contCombo()->isEnabled());
        EXPECT_FALSE(form->ordinalCombo()->isEnabled());
        EXPECT_EQ(form->contCombo()->currentIndex(), 0);
        form->contCombo()->setCurrentIndex(2);   // Bray-Curtis
        form->binaryCombo()->setCurrentIndex(1); // Dice
        form->close();                           // the window's own close control: the lists are read all the same
    });
    // Returns only after the queued answer has closed the window, so the count and the choices can
    // be checked straight away.
    const numlib::MixedChoices asked = ui::askMixedChoices(types, &owner);
    EXPECT_EQ(chooser.shown, 1);
    // The answer set index 2 in the continuous list and 1 in the binary list; the two disabled
    // lists give 0.
    EXPECT_EQ(asked, (numlib::MixedChoices{2, 0, 0, 1}));
    TarrayDD d;
    int err = 0;
    numlib::mixeddist(x, d, 3, 2, types, asked, err);
    EXPECT_EQ(err, 0);
    TarrayDD bc, dice;
    // Each variable goes into a single-column array of its own, so that its index can be computed
    // apart from the other.
    TarrayDD cont(4, 2), bin(4, 2);
    for (int i = 1; i <= 3; ++i) {
        cont[i][1] = x[i][1];
        bin[i][1] = x[i][2];
    }
    numlib::braycurtisdist(cont, bc, 3, 1);
    numlib::dicedist(bin, dice, 3, 1);
    // With one variable of each type both partial distances weigh the same, so the mixed distance
    // is their plain mean.
    EXPECT_DOUBLE_EQ(d[1][2], (bc[1][2] + dice[1][2]) / 2.0);

    // A question asked again starts from the first entries.
    chooser.answerNext([](TmixeddistForm* form) { form->closeButton()->click(); });
    EXPECT_EQ(ui::askMixedChoices(types, &owner), numlib::MixedChoices{});
    EXPECT_EQ(chooser.shown, 2);
    // An object released with deleteLater() goes only when its DeferredDelete event is delivered.
    // No event loop runs before the next check, so the events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owner.findChildren<TmixeddistForm*>().isEmpty());

    // Off the GUI thread nothing is shown: the first entries.
    numlib::MixedChoices offThread{9, 9, 9, 9};
    std::thread worker([&] { offThread = ui::askMixedChoices(types, nullptr); });
    worker.join();
    EXPECT_EQ(offThread, numlib::MixedChoices{});
    EXPECT_EQ(chooser.shown, 2);
}

// A run's question is asked once, before its computation starts, on the GUI
// thread; the computation reads the answer (a task from its shared copy).
TEST(MixeddistForm, ARunIsAskedBeforeItsComputationStarts)
{
    testutil::ScriptedDialogs dialogs;
    KitChooser chooser;
    QWidget owner;
    auto* window = new ui::AnalysisForm(&owner);
    const StringList types = {"-", "Binary"};
    // Atomic because the task may set it on another thread than the one that reads it in the
    // answer.
    std::atomic<bool> started{false};
    bool askedBeforeStart = false;
    const auto answer = [&](int cont, int binary) {
        // cont and binary are copied because the outer lambda has returned before the timer fires;
        // the other captures refer to locals of the test, which live long enough.
        chooser.answerNext([&, cont, binary](TmixeddistForm* form) {
            // Read while the window is open: work already under way would have set started and
            // turned this false.
            askedBeforeStart = !started;
            form->contCombo()->setCurrentIndex(cont);
            form->binaryCombo()->setCurrentIndex(binary);
            form->closeButton()->click();
        });
    };

    answer(3, 4);
    const ui::MixedQuestion question{types};
    std::vector<int> result;
    bool finished = false;
    // The work's capture is built before runTask() is entered, so before the question has an
    // answer. It therefore holds a pointer to the shared answer and dereferences it only when the
    // work runs, by which time the window has stored 3 and 4.
    const bool ran = ui::runTask(
        window,
        [mixed = ui::mixedAnswer({.mixed = question}), &started](const base::ProgressCallback&) {
            started = true;
            return std::vector<int>{mixed->cont, mixed->binary};
        },
        [&](std::vector<int> got) {
            result = std::move(got);
            finished = true;
        },
        {.mixed = question});
    ASSERT_TRUE(ran);
    // The completion callback arrives through the event loop, which qWaitFor() keeps running for
    // up to ten seconds. Asserted, since result means nothing before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    EXPECT_TRUE(askedBeforeStart);
    EXPECT_EQ(chooser.shown, 1);
    EXPECT_EQ(result, (std::vector<int>{3, 4}));

    // On the GUI thread alike.
    started = false;
    answer(1, 2);
    const ui::MixedQuestion here{types};
    numlib::MixedChoices seen;
    EXPECT_TRUE(ui::runOperation(window,
                                 [&] {
                                     started = true;
                                     // Here the answer is read from the question itself. The work
                                     // has run by the time runOperation() returns, so seen needs
                                     // no waiting.
                                     seen = *here.answer;
                                 },
                                 {.mixed = here}));
    EXPECT_TRUE(askedBeforeStart);
    EXPECT_EQ(chooser.shown, 2);
    EXPECT_EQ(seen, (numlib::MixedChoices{1, 0, 0, 2}));

    // A run without a question reads the first entries.
    EXPECT_EQ(*ui::mixedAnswer({}), numlib::MixedChoices{});
}

} // namespace
