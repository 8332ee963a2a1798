// The plot of a register watch: one step line per item over the time axis (seconds since the
// watch began), which scrolls to show the newest samples until the user zooms in (drag a
// rectangle; "Reset zoom" follows the newest again). Thin over WatchSession::PlotPoints, which
// keeps every frame to a few points per pixel column whatever the number of samples.
#pragma once

#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <vector>

#include "plugins/regdesk/core/watch/watch_session.h"

namespace vorlik::regdesk {

class WatchPlotView : public QChartView {
 public:
  // The stretch of time shown while following the newest samples.
  static constexpr double kShownSeconds = 30;

  explicit WatchPlotView(QWidget* parent);

  // The session plotted (null: none); its items get a line each as they come.
  void SetSession(const WatchSession* session);
  // Draws the samples the session keeps now.
  void Refresh();
  // Back to following the newest samples.
  void ResetZoom();

 private:
  const WatchSession* session_ = nullptr;
  std::vector<QLineSeries*> series_;
  QValueAxis* time_;
  QValueAxis* values_;
};

}  // namespace vorlik::regdesk
