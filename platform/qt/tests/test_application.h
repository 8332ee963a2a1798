// The QApplication the widget tests run in, and waiting on its event loop.
#pragma once

#include <QWidget>
#include <functional>

namespace vorlik::platform::testing {

// Created on first use, named "VorlikTest"; offscreen unless QT_QPA_PLATFORM says otherwise.
void EnsureTestApplication();

// Processes the UI thread's events until `done` is true; false if it is still not true after a
// generous bound (a hang guard, not a speed check).
bool ProcessEventsUntil(const std::function<bool()>& done);

// Calls `act` with the next modal dialog once it is shown (from inside its exec()).
void WhenModalShown(std::function<void(QWidget* modal)> act);

}  // namespace vorlik::platform::testing
