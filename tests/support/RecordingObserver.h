/*
 * Records everything a link observer is told: each callback appends its argument to a public
 * vector in call order, and restart requests are counted, so a test can inspect afterwards what
 * the link reported and when.
 */
#pragma once

#include <string>
#include <vector>

#include "link/LinkObserver.h"

namespace orv::test {

// Keeps everything the link reports.
class RecordingObserver : public LinkObserver {
 public:
  void indicatorChanged(Indicator i) override { indicators.push_back(i); }
  void statusText(const std::string& t) override { statuses.push_back(t); }
  void monitorLine(const std::string& l) override { lines.push_back(l); }
  void restartRequested() override { ++restarts; }

  std::vector<Indicator> indicators;
  std::vector<std::string> statuses;
  std::vector<std::string> lines;
  int restarts = 0;
};

}  // namespace orv::test
