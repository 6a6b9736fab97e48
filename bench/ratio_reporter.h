// Keeps the fastest repetition of each case and prints, at the end, the
// library against raw SQLite for the cases named Lib_<case> and Raw_<case>,
// and, where a case also has a Cpp_<case> (the same work through a thin C++
// wrapper of SQLite), the wrapper's figure beside them.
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

  // The best time of a case (ms), or a negative number when it did not run.
  double Best(const std::string& name) const {
    const auto it = m_best.find(name);
    return it == m_best.end() ? -1.0 : it->second;
  }

  void PrintRatios() const {
    bool wrapper = false;
    for (const char* c : m_cases) wrapper = wrapper || Best(std::string("Cpp_") + c) >= 0;
    if (wrapper)
      std::printf("\n%-14s %13s %13s %13s %9s %9s\n", "case", "library (ms)", "wrapper (ms)", "raw (ms)",
                  "lib/raw", "wrap/raw");
    else
      std::printf("\n%-14s %14s %14s %8s\n", "case", "library (ms)", "raw (ms)", "ratio");
    for (const char* c : m_cases) {
      const double lib = Best(std::string("Lib_") + c), raw = Best(std::string("Raw_") + c);
      if (lib < 0 || raw < 0) continue;
      if (!wrapper) {
        std::printf("%-14s %14.1f %14.1f %7.2fx\n", c, lib, raw, lib / raw);
        continue;
      }
      const double cpp = Best(std::string("Cpp_") + c);
      if (cpp >= 0)
        std::printf("%-14s %13.1f %13.1f %13.1f %8.2fx %8.2fx\n", c, lib, cpp, raw, lib / raw, cpp / raw);
      else
        std::printf("%-14s %13.1f %13s %13.1f %8.2fx %9s\n", c, lib, "-", raw, lib / raw, "-");
    }
  }

 private:
  std::vector<const char*> m_cases;
  std::map<std::string, double> m_best;
};

}  // namespace Bench
