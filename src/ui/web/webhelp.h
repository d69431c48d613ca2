#pragma once
// The help window's web view. Kept apart from the window kit so that only the
// program links the web engine; tests use the kit's text view instead.

namespace ui {

// Makes every help window show its pages in a QWebEngineView. Call once,
// after the application object exists and before the first help window.
void registerWebHelp();

} // namespace ui
