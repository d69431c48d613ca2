#pragma once
// A plain-text account of the shown windows for tests that drive the program
// from outside, through the window system. With ORVO_WINDOW_PROBE naming a
// file, the program rewrites that file whenever the account changes (looked
// at twenty times a second); without it, nothing happens.

class QObject;

namespace app {

// Starts the account when ORVO_WINDOW_PROBE is set; it lives as long as `owner`.
void startWindowProbe(QObject* owner);

} // namespace app
