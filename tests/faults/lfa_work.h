// The laser-flash work that the fault tests interrupt, and what a file holds
// afterwards.
//
//   Work::CreateSchema     the structure made on an empty file (InitMsJetFile)
//   Work::StoreMeasurement one measurement with its steps, shots, curves,
//                          results and side-table object, in one host
//                          transaction
//   Work::ModifyNote       a Modify of the measurement's side-table object
//   Work::ReadBack         everything of every measurement read back
//   Snapshot               what a file holds, read with SQLite directly:
//                          the checks, the row count of every table, the
//                          side-table object's text
#pragma once

#include <map>
#include <string>

#include "common/note.h"
#include "dbgen/object.h"
#include "platform/mfc/cstring.h"
#include "platform/support/aux_uuid.h"
#include "pyd/database_accessor.h"

namespace FaultTest {

// The host object kept in the measurement's side table.
using PyxTest::Note;

// The side-table object of the sample host's measurements, read as the
// sample host reads it.
class MeasurementNotes : public DbGen::CI_Object {
  DECLARE_SERIAL(MeasurementNotes)
 public:
  MeasurementNotes() = default;
  MeasurementNotes(const MeasurementNotes& other)
      : DbGen::CI_Object(other), m_strInstrument(other.m_strInstrument), m_strNote(other.m_strNote) {}
  Aux::CObj* Clone() const override { return new MeasurementNotes(*this); }
  void Serialize(CArchive& ar) override;

  CString m_strInstrument;
  CString m_strNote;
};

// The sample host's remark on a shot, kept in the shot's side table.
class ShotRemark : public DbGen::CI_Object {
  DECLARE_SERIAL(ShotRemark)
 public:
  ShotRemark() = default;
  ShotRemark(const ShotRemark& other) : DbGen::CI_Object(other), m_strText(other.m_strText) {}
  Aux::CObj* Clone() const override { return new ShotRemark(*this); }
  void Serialize(CArchive& ar) override;

  CString m_strText;
};

class Work : public Pyd::CDatabaseAccessor {
 public:
  // Makes `path` a laser-flash database file (schema created on an empty file)
  // and opens it; raises the database exception.
  void OpenFile(const std::string& path);
  using Pyd::CDatabaseAccessor::Close;
  using Pyd::CDatabaseAccessor::IsOpen;

  // InitMsJetFile on `path` (an empty file): raises the database exception.
  static void CreateSchema(const std::string& path);
  // Stores one measurement (2 temperature steps x 2 sub-steps x 2 shots, each
  // with a curve of `points` points and a result block) with a Note "first"
  // in one transaction, and returns its key.
  CAuxUUID StoreMeasurement(int points = 50);
  // Rewrites the side-table object of measurement `mment`.
  void ModifyNote(const CAuxUUID& mment, const char* text);
  // Reads every measurement back as a host shows it: its record, side-table
  // object, steps, shots, curves and results, its sample and series, then
  // its shots once more through the shot join with their objects. Returns
  // the number of shots read; raises the database exception, or the archive
  // exception for a side-table object that does not load.
  int ReadBack();
};

struct Snapshot {
  std::string integrity;     // "ok" when PRAGMA integrity_check finds nothing
  int foreignKeyFaults = 0;  // rows of PRAGMA foreign_key_check
  std::map<std::string, long> rows;  // per table
  std::string note;          // the text of the first measurement's Note, or ""
  std::string error;         // why the file could not be read, or ""

  bool Clean() const { return error.empty() && integrity == "ok" && foreignKeyFaults == 0; }
  bool operator==(const Snapshot& o) const {
    return integrity == o.integrity && foreignKeyFaults == o.foreignKeyFaults && rows == o.rows && note == o.note &&
           error == o.error;
  }
};

// Reads `path` with SQLite directly, as a program opening it next would
// (a hot journal is rolled back), without the provider.
Snapshot Take(const std::string& path);
std::string Describe(const Snapshot& s);

}  // namespace FaultTest
