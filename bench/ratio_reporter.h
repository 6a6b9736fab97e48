// Keeps the fastest repetition of each case and prints, at the end, library
// against raw SQLite for the cases named Lib_<case> and Raw_<case>.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace Bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::initializer_list<const char*> cases) : m_cases(cases) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.function_name;
      const double t = run.GetAdjustedRealTime();
      auto it = m_best.find(name);
      if (it == m_best.end() || t < it->second) m_best[name] = t;
    }
  }

  void PrintRatios() const {
    std::printf("\n%-14s %14s %14s %8s\n", "case", "library (ms)", "raw (ms)", "ratio");
    for (const char* c : m_cases) {
      const auto lib = m_best.find(std::string("Lib_") + c);
      const auto raw = m_best.find(std::string("Raw_") + c);
      if (lib == m_best.end() || raw == m_best.end()) continue;
      std::printf("%-14s %14.1f %14.1f %7.2fx\n", c, lib->second, raw->second, lib->second / raw->second);
    }
  }

 private:
  std::vector<const char*> m_cases;
  std::map<std::string, double> m_best;
};

}  // namespace Bench
