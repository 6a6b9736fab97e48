// Runs a model's search in the three ways the searches tests check: with an
// empty key array, without one, and with an array that already holds a key;
// and checks a search's hit and miss cases.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dbgen/model_table.h"

namespace PyxTest {

// A key as text: the identifier, or sample and index of a layer key.
template <class K>
std::string KeyText(const K& key) {
  if constexpr (requires { key.IdSample; })
    return std::string(key.IdSample.GetString()) + "/" + std::to_string(key.nIndex);
  else
    return key.Id.GetString();
}

enum class Mode { kArray, kNoArray, kPrefilled };
struct Outcome {
  bool result = false;
  std::vector<std::string> keys;  // those appended
  bool prefixKept = true;         // kPrefilled: the key held before is still first
};
using Search = std::function<Outcome(Mode)>;

// Runs a search given its call on a key array of K.
template <class K>
Search Make(std::function<bool(DbGen::CKeyArray<K>*)> call) {
  return [call](Mode mode) {
    Outcome outcome;
    if (mode == Mode::kNoArray) {
      outcome.result = call(nullptr);
      return outcome;
    }
    DbGen::CKeyArray<K> keys;
    if (mode == Mode::kPrefilled) keys.Add(K());
    outcome.result = call(&keys);
    const int first = mode == Mode::kPrefilled ? 1 : 0;
    if (first == 1) outcome.prefixKept = keys.GetSize() >= 1 && KeyText(keys[0]) == KeyText(K());
    for (int i = first; i < keys.GetSize(); ++i) outcome.keys.push_back(KeyText(keys[i]));
    return outcome;
  };
}

// A search that finds `expected` (names of keys; {"?"}: one row the fixture
// did not name), in that order when `ordered`, and one that finds nothing:
// the answers with and without an array and with a prefilled one.
inline void ExpectSearch(const Search& hit, const Search& miss, std::vector<std::string> expected, bool ordered,
                         const std::function<std::vector<std::string>(const std::vector<std::string>&)>& names) {
  const Outcome found = hit(Mode::kArray);
  EXPECT_TRUE(found.result);
  std::vector<std::string> got = names(found.keys);
  if (expected == std::vector<std::string>{"?"}) {
    EXPECT_EQ(got.size(), 1u);
  } else {
    if (!ordered) {
      std::sort(got.begin(), got.end());
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(got, expected);
  }
  EXPECT_TRUE(hit(Mode::kNoArray).result) << "a first row matched";
  const Outcome prefilled = hit(Mode::kPrefilled);
  EXPECT_TRUE(prefilled.result);
  EXPECT_TRUE(prefilled.prefixKept);
  EXPECT_EQ(prefilled.keys.size(), found.keys.size());

  const Outcome missed = miss(Mode::kArray);
  EXPECT_FALSE(missed.result);
  EXPECT_TRUE(missed.keys.empty());
  EXPECT_FALSE(miss(Mode::kNoArray).result);
  const Outcome missPrefilled = miss(Mode::kPrefilled);
  EXPECT_TRUE(missPrefilled.result) << "the array already held a key";
  EXPECT_TRUE(missPrefilled.prefixKept);
  EXPECT_TRUE(missPrefilled.keys.empty());
}

}  // namespace PyxTest
