/*
 * Tests how program windows are found, created and run. showform returns a live window of the
 * wanted class or makes a hidden one, and the command registry maps class and menu names to
 * callables. The small form classes give the lookup a base, a derived and an unrelated class to
 * tell apart. Both registries are process-wide, so the tests count on windows leaving the registry
 * when they are destroyed.
 */
#include "ui/analysisform.h"
#include "ui/windowregistry.h"
#include "ui/commandregistry.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TfirstForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    using ui::AnalysisForm::AnalysisForm;
};

class TderivedForm : public TfirstForm {
    Q_OBJECT
public:
    using TfirstForm::TfirstForm;
};

class TotherForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    using ui::AnalysisForm::AnalysisForm;
};

TEST(ShowForm, CreatesOneHiddenChildWindowAndReusesIt)
{
    auto owner = std::make_unique<QWidget>();
    TfirstForm* a = ui::showform<TfirstForm>(owner.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), owner.get());
    EXPECT_TRUE(a->isWindow());
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(ui::WindowRegistry::instance().className(a), "TfirstForm");
    EXPECT_EQ(ui::showform<TfirstForm>(owner.get()), a);
    EXPECT_NE(static_cast<QWidget*>(ui::showform<TotherForm>(owner.get())), static_cast<QWidget*>(a));

    // Freed with its owner, and gone from the registry.
    QPointer<TfirstForm> guard(a);
    owner.reset();
    EXPECT_TRUE(guard.isNull());
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        EXPECT_NE(ui::WindowRegistry::instance().className(w), "TfirstForm");
}

TEST(ShowForm, DerivedClassesCountAndTheNewestWins)
{
    QWidget owner;
    auto* older = new TderivedForm(&owner);
    auto* newer = new TderivedForm(&owner);
    // These forms were made with new, so they are registered by hand; the order of the two calls
    // decides which is the newest.
    ui::WindowRegistry::instance().add(older, "TderivedForm");
    ui::WindowRegistry::instance().add(newer, "TderivedForm");
    EXPECT_EQ(ui::showform<TfirstForm>(&owner), newer);
    delete newer;
    EXPECT_EQ(ui::showform<TfirstForm>(&owner), older);
    // A visible window stays visible and is raised; a closed one is gone and replaced.
    older->show();
    EXPECT_EQ(ui::showform<TderivedForm>(&owner), older);
    EXPECT_TRUE(older->isVisible());
    // A minimized one comes back when its command is chosen again.
    older->setWindowState(older->windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(older->isMinimized());
    EXPECT_EQ(ui::showform<TderivedForm>(&owner), older);
    EXPECT_FALSE(older->isMinimized());
    EXPECT_TRUE(older->isVisible());
    older->close();
    // Carries out the deletion queued by close(), so that the next lookup has to create a window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfirstForm* fresh = ui::showform<TfirstForm>(&owner);
    // A created window has exactly the requested class, so the failed cast tells it from the
    // closed derived one.
    EXPECT_EQ(dynamic_cast<TderivedForm*>(fresh), nullptr);
}

TEST(WindowRegistry, ListsLiveWindowsInCreationOrder)
{
    QWidget owner;
    auto* a = ui::showform<TotherForm>(&owner);
    auto* b = ui::showform<TfirstForm>(&owner);
    std::vector<QWidget*> mine;
    // Windows of other owners may be registered too, so the list is narrowed to this owner.
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        if (w->parent() == &owner)
            mine.push_back(w);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0], a);
    EXPECT_EQ(mine[1], b);
    a->show();
    b->show();
    b->showMinimized();
    ui::WindowRegistry::instance().raiseAll();
    EXPECT_FALSE(b->isMinimized());
}

} // namespace

namespace {

// lastArgument starts at -1, which neither opener call passes, so a run that never happened would
// show.
class TcountingForm : public QWidget {
    Q_OBJECT
public:
    explicit TcountingForm(QWidget* owner) : QWidget(owner) {}
    void execute(int argument = 0)
    {
        ++runs;
        lastArgument = argument;
    }
    int runs = 0;
    int lastArgument = -1;
};

TEST(CommandRegistry, OpenersFindOrCreateAndCommandsRunByName)
{
    QWidget owner;
    auto& registry = ui::CommandRegistry::instance();
    EXPECT_EQ(registry.opener("TcountingForm"), nullptr);
    ui::registerWindowClassWithArgument<TcountingForm>();
    const ui::Opener* open = registry.opener("TcountingForm");
    ASSERT_NE(open, nullptr);
    (*open)(&owner, 0);
    (*open)(&owner, 3);
    const auto forms = owner.findChildren<TcountingForm*>();
    // One form after two openings: the second call found the first form and ran execute on it
    // again.
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0]->runs, 2);
    EXPECT_EQ(forms[0]->lastArgument, 3);

    int ran = 0;
    // The command refers to the local ran, so it may be run only while this test lasts.
    registry.registerCommand("MenuItemCountTest", [&] { ++ran; });
    ASSERT_NE(registry.command("MenuItemCountTest"), nullptr);
    (*registry.command("MenuItemCountTest"))();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(registry.command("MenuItemNoSuchItem"), nullptr);
}

} // namespace

#include "windowregistry_test.moc"
