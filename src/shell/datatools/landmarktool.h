#pragma once
// What the landmark windows of the Transform menu share: no Copy, Print or
// Help, an "OK" button, and the main window's document they write into.

#include "shell/document/document.h"
#include "ui/analysisform.h"
#include "ui/mainservices.h"

#include <QPushButton>

namespace shell::landmarktool {

// The data tools' windows have no Copy, Print or Help of their own.
inline void hideAnalysisButtons(ui::AnalysisForm* form)
{
    form->copyButton()->hide();
    form->printButton()->hide();
    form->helpButton()->hide();
}

// "OK" before Close; pressing it runs the window's `click`.
template <typename Form>
QPushButton* addOkButton(Form* form, void (Form::*click)())
{
    QPushButton* ok = form->addActionButton("OK", "computeButton", ui::ToolWindow::ActionSide::Left);
    QObject::connect(ok, &QPushButton::clicked, form, click);
    return ok;
}

inline shell::Document& document()
{
    return ui::mainForm()->document();
}

} // namespace shell::landmarktool
