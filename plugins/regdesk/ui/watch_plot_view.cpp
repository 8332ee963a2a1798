/*
 * A chart view that plots a borrowed WatchSession each time Refresh is called. Each new session
 * item gets a line series bound to the shared time axis and value axis. Each refresh replaces
 * every series' points with the session's bucketed points for the visible time range. While the
 * chart is not zoomed, the time axis follows the latest sample and the value axis is fitted to the
 * points drawn.
 */
#include "plugins/regdesk/ui/watch_plot_view.h"

#include <QChart>
#include <algorithm>
#include <cmath>

namespace vorlik::regdesk {

WatchPlotView::WatchPlotView(QWidget* parent)
    : QChartView(new QChart, parent), time_(new QValueAxis(this)), values_(new QValueAxis(this)) {
  setObjectName("watchPlot");
  chart()->legend()->setAlignment(Qt::AlignBottom);
  time_->setTitleText("s");
  time_->setLabelFormat("%.1f");
  values_->setLabelFormat("%.0f");
  chart()->addAxis(time_, Qt::AlignBottom);
  chart()->addAxis(values_, Qt::AlignLeft);
  time_->setRange(0, kShownSeconds);
  values_->setRange(0, 1);
  setRubberBand(QChartView::RectangleRubberBand);
  setRenderHint(QPainter::Antialiasing, false);
  setMinimumSize(400, 220);
}

void WatchPlotView::SetSession(const WatchSession* session) {
  session_ = session;
  // The previous session's series are detached and deleted, and Refresh builds new ones from the
  // new session's items.
  for (QLineSeries* series : series_) {
    chart()->removeSeries(series);
    delete series;
  }
  series_.clear();
  ResetZoom();
}

void WatchPlotView::ResetZoom() {
  chart()->zoomReset();
  Refresh();
}

void WatchPlotView::Refresh() {
  if (!session_) return;
  const auto items = session_->Items();
  // Series are only appended, in item order, so series i always plots item i.
  while (series_.size() < items->size()) {
    auto* series = new QLineSeries(this);
    series->setName(QString::fromStdString((*items)[series_.size()].Label()));
    chart()->addSeries(series);
    series->attachAxis(time_);
    series->attachAxis(values_);
    series_.push_back(series);
  }
  double from = time_->min(), to = time_->max();
  // When not zoomed, the range ends at the latest sample but spans at least 30 s: at 12 s it shows
  // 0..30, and at 45 s it shows 15..45.
  if (!chart()->isZoomed()) {
    const double latest = session_->LatestSeconds().value_or(0);
    to = std::max(latest, kShownSeconds);
    from = to - kShownSeconds;
    time_->setRange(from, to);
  }
  // One bucket per pixel column of the plot area, and at least one before the chart has a size.
  const int buckets = std::max(1, static_cast<int>(chart()->plotArea().width()));
  double lowest = INFINITY, highest = -INFINITY;
  for (size_t i = 0; i < series_.size(); ++i) {
    QList<QPointF> points;
    for (const PlotPoint& point : session_->PlotPoints(i, from, to, buckets)) {
      points.append({point.seconds, point.value});
      lowest = std::min(lowest, point.value);
      highest = std::max(highest, point.value);
    }
    series_[i]->replace(points);
  }
  // `lowest` exceeds `highest` only when no point was drawn, and then the range is kept. For
  // example, values 3..5 give a margin of 1 and a range of 2..6, so the axis gets 5 ticks, one per
  // whole number.
  if (!chart()->isZoomed() && lowest <= highest) {
    const double margin = std::max(1.0, (highest - lowest) * 0.05);
    const double low = std::floor(std::max(0.0, lowest - margin));
    const double high = std::ceil(highest + margin);
    values_->setRange(low, high);
    // Register values are whole numbers: a small range gets a tick at each.
    if (high - low <= 8) {
      values_->setTickCount(static_cast<int>(high - low) + 1);
    } else {
      values_->setTickCount(5);
      values_->applyNiceNumbers();
    }
  }
}

}  // namespace vorlik::regdesk
