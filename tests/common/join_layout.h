// Checks shared by the join tests of both models: the column layout of a
// join row, the statement a keeper's row set was given, bad casts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/atl/atldbcli.h"
#include "platform/win/text.h"

namespace PyxTest {

// The first ordinal bound into each part of a join row, and the number of
// columns; every ordinal from 1 to that number is bound once, by the one
// automatic accessor. `parameter`: whether the row declares a parameter.
template <class R>
std::vector<int> JoinPartStarts(int& columns, bool& parameter) {
  R row;
  ATL::_BindCollector collector;
  R::_GetBindEntries(collector, &row);
  EXPECT_EQ(collector.GetResult(), S_OK);
  EXPECT_EQ(collector.GetAccessors().size(), 1u);
  EXPECT_TRUE(collector.GetAccessors().at(0).bAutoAccessor);
  const auto& entries = collector.GetAccessors().at(0).entries;
  std::vector<std::pair<const char*, const char*>> ranges;
  std::apply([&](auto&... part) { (ranges.emplace_back(reinterpret_cast<const char*>(&part),
                                                       reinterpret_cast<const char*>(&part + 1)), ...); },
             row.Parts());
  std::vector<int> starts(ranges.size(), 0);
  std::set<int> ordinals;
  for (const ATL::_BindEntry& e : entries) {
    ordinals.insert(int(e.iOrdinal));
    const char* at = static_cast<const char*>(e.pValue);
    for (std::size_t p = 0; p < ranges.size(); ++p)
      if (at >= ranges[p].first && at < ranges[p].second && (starts[p] == 0 || int(e.iOrdinal) < starts[p]))
        starts[p] = int(e.iOrdinal);
  }
  columns = int(entries.size());
  EXPECT_EQ(int(ordinals.size()), columns);
  EXPECT_EQ(*ordinals.begin(), 1);
  EXPECT_EQ(*ordinals.rbegin(), columns);
  parameter = ATL::CAccessor<R>::HasParameters();
  return starts;
}

// A model's keeper that shows the statement its row set's command was given.
template <class Keeper>
class ProbeKeeper : public Keeper {
 public:
  using Keeper::Keeper;
  std::string Sent() const {
    const auto* command = dynamic_cast<const ATL::CCommandBase*>(this->m_pRowset);
    if (command == nullptr || !command->m_spCommand) return "(none)";
    return Win::WideToAnsi(command->m_spCommand->DiagnosticText());
  }
};

inline bool ThrowsBadCast(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::bad_cast&) {
    return true;
  }
  return false;
}

}  // namespace PyxTest
