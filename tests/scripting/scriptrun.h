#pragma once
// A script run in the editor and output windows for window tests: the two
// windows on a document behind the main window's seam, scripted dialogs, and
// the graph objects the run added.

#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "graph/core/grcontext.h"
#include "scripting/scripteditor.h"
#include "scripting/scriptform.h"
#include "scripting/scriptoutputform.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace scriptingtest {

using graph::otype;

class ScriptRun : public testutil::WindowTest {
public:
    ScriptRun()
    {
        out = new TscriptoutputForm(owner.get());
        form = new TscriptForm(owner.get());
        dialogs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    }
    ~ScriptRun() override { EXPECT_EQ(dialogs.pending(), 0u); }

    // Runs a script; the texts of the error boxes it gave.
    QStringList run(const QString& script, bool expectError = false)
    {
        const auto before = dialogs.texts(ui::DialogKind::Error).size();
        if (expectError)
            dialogs.expect(ui::DialogKind::Error);
        form->Memo1->setPlainText(script);
        form->runSpeedButtonClick();
        return dialogs.texts(ui::DialogKind::Error).mid(before);
    }
    // Runs a script that the user stops: the texts of the information boxes
    // it gave (a stop is reported as information, not as an error).
    QStringList runStopped(const QString& script)
    {
        const auto before = dialogs.texts(ui::DialogKind::Information).size();
        dialogs.expect(ui::DialogKind::Information);
        form->Memo1->setPlainText(script);
        form->runSpeedButtonClick();
        return dialogs.texts(ui::DialogKind::Information).mid(before);
    }
    QStringList lines() const { return out->Memo1->toPlainText().split('\n'); }
    int count(otype kind) const
    {
        return static_cast<int>(std::count_if(out->grc->grobjects.begin(), out->grc->grobjects.end(),
                                              [&](const graph::grobject& o) { return o.otyp == kind; }));
    }
    std::vector<const graph::grobject*> objects(otype kind) const
    {
        std::vector<const graph::grobject*> found;
        for (const auto& o : out->grc->grobjects)
            if (o.otyp == kind)
                found.push_back(&o);
        return found;
    }

    testutil::ScriptedDialogs dialogs;
    TscriptoutputForm* out = nullptr;
    TscriptForm* form = nullptr;
};

} // namespace scriptingtest
