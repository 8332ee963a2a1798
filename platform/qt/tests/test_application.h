// The QApplication the widget tests run in, and waiting on its event loop.
#pragma once

#include <QFileDialog>
#include <QWidget>
#include <functional>
#include <string>

namespace vorlik::platform::testing {

// Created on first use, named "VorlikTest"; offscreen unless QT_QPA_PLATFORM says otherwise.
void EnsureTestApplication();

// Processes the UI thread's events until `done` is true; false if it is still not true after a
// generous bound (a hang guard, not a speed check).
bool ProcessEventsUntil(const std::function<bool()>& done);

// Calls `act` with the next modal dialog once it is shown (from inside its exec()); a dialog
// already shown when this is called is not the next one.
void WhenModalShown(std::function<void(QWidget* modal)> act);

// Types `path` into a file dialog's name box, as a user does; false when the dialog has no such
// box. selectFile() leaves the box alone once the box has the focus, which a shown dialog gives
// it at a moment of the window system's choosing.
bool TypeFileName(QFileDialog& dialog, const std::string& path);

}  // namespace vorlik::platform::testing
