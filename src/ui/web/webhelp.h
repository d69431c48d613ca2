#pragma once
// The help window's web view. Kept apart from the window kit so that only the
// program links the web engine; tests use the kit's text view instead.

namespace ui {

// Keeps the OpenGL stack that the web view needs out of the program's start:
// its shared context is put in place uncreated and created when the first
// help browser is built. Call once, before the application object.
void prepareWebHelp();

// Makes every help window show its pages in a QWebEngineView. Call once,
// after the application object exists and before the first help window.
void registerWebHelp();

} // namespace ui
