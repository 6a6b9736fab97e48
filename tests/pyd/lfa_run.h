// What a laser-flash host does with a database file, for the tests that run
// it many times over (disk faults, several processes at once), and the
// checks of what the file holds afterwards.
//
//   PydTest::StoreMeasurement  one measurement in one host transaction
//   PydTest::ReadsBackWhole    whether a stored measurement reads back whole
//   PydTest::HostRun           InitMsJetFile, Open and an action, as a host
//                              runs them, with what it reported
//   PydTest::FileProblems      integrity and foreign-key checks of a file
//   PydTest::FileState         the rows of a file, as one comparable text
#pragma once

#include <functional>
#include <string>

#include "lfa_db.h"

namespace PydTest {

// Stores the measurement `identity` in one host transaction: the sample and
// the series are found by name or added (with the sample's two layers and
// its material with a Cp table), then the measurement with a Note in its
// side table, two temperature steps of one sub-step with two shots each,
// and each shot's curve and result.
void StoreMeasurement(Accessor& db, const char* identity);

// Whether exactly one measurement `identity` exists and everything that
// StoreMeasurement stores with it reads back, the sample, material and
// series existing once.
bool ReadsBackWhole(Accessor& db, const char* identity);

// What a run reported.
struct RunReport {
  bool ok = false;    // everything returned normally
  LONG hr = S_OK;     // the failure: a raised CException's or Open's HRESULT
  std::string other;  // an exception of another kind (never expected)
};

// What `work` reported.
RunReport Report(const std::function<void()>& work);

// A host's run on `path`: InitMsJetFile (making the structure of an empty
// file), Open, then `action` on the open accessor (none: only the two).
// The accessor is closed and destroyed before it returns.
RunReport HostRun(const std::string& path, const std::function<void(Accessor&)>& action = {});

// "" when PRAGMA integrity_check answers ok and foreign_key_check finds
// nothing; otherwise what they say.
std::string FileProblems(const std::string& path);

// Every table's name and row count, and the contents of the BLOB side
// tables, in one text: two files hold the same state when their texts are
// equal (identifiers and dates aside).
std::string FileState(const std::string& path);

}  // namespace PydTest
