// Pyd::CTableInterface: the table interface of the laser-flash model.
//
// It adds the model's nineteen searches to the generic table interface.
// Every instance declares all of them, whatever its key and record, so that
// every laser-flash table object has the same virtual table; each table
// class overrides only the searches of its own table (pyd/tables.h). A
// search that a table does not offer reports through Util::Assert and
// answers false.
//
// A search appends the keys of the matching rows to *pKeys (never emptied)
// and answers whether the array holds keys afterwards, so an array that
// already holds keys answers true even when nothing matched. With a NULL
// array it answers whether a first row matched and collects nothing. Keys
// come in the table's default order (nIndex for temperature steps and
// sub-steps, dtDateTime for shots), otherwise in the order the database
// returns the rows. A failing open or key read throws DbGen::CException.
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/export.h"
#include "dbgen/table.h"
#include "platform/format/util_assert.h"
#include "platform/support/aux_uuid.h"
#include "pyd/enums.h"
#include "pyd/keys.h"

namespace Pyd {

// The key arrays of the table operations and searches.
template <class K>
using CKeyArray = CArrayEx2<K, const K&, K>;

template <class K, class D>
class PYXDB_EXPORT CTableInterface : public _GenTableInterface<K, D> {
 public:
  CTableInterface() = default;
  ~CTableInterface() override = default;

  // Measurements of a sample (Mment).
  virtual bool SearchBySample(const CAuxUUID& idSample, CKeyArray<KMment>* pKeys) {
    return NotOffered(idSample, pKeys);
  }
  // Layers of a sample (Layer).
  virtual bool SearchBySample(const CAuxUUID& idSample, CKeyArray<KLayer>* pKeys) {
    return NotOffered(idSample, pKeys);
  }
  // Layers made of a material (Layer).
  virtual bool SearchByMaterial(const CAuxUUID& idMaterial, CKeyArray<KLayer>* pKeys) {
    return NotOffered(idMaterial, pKeys);
  }
  // Material-data tables of a type stored under a file name (MatData);
  // the name is compared up to its first 255 characters.
  virtual bool SearchByFileName(MATDATA_TYPE type, const char* fileName, CKeyArray<KMatData>* pKeys) {
    return NotOffered(type, fileName, pKeys);
  }
  // Samples of a name, compared up to its first 50 characters (Sample).
  virtual bool SearchByName(const char* name, CKeyArray<KSample>* pKeys) { return NotOffered(name, pKeys); }
  // Measurement groups of a name, up to its first 35 characters (MetaMm).
  virtual bool SearchByName(const char* name, CKeyArray<KMetaMm>* pKeys) { return NotOffered(name, pKeys); }
  // Materials of a name, up to its first 50 characters (Material).
  virtual bool SearchByName(const char* name, CKeyArray<KMaterial>* pKeys) { return NotOffered(name, pKeys); }
  // Materials whose specific-heat link names the table (Material).
  virtual bool SearchByCpMatData(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) {
    return NotOffered(idMatData, pKeys);
  }
  // Materials whose IdDensMatData link names the table (Material).
  virtual bool SearchByDiffusMatData(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) {
    return NotOffered(idMatData, pKeys);
  }
  // Materials whose first, second or third thermal-expansion link names the
  // table (Material).
  virtual bool SearchByThExpMatData0(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) {
    return NotOffered(idMatData, pKeys);
  }
  virtual bool SearchByThExpMatData1(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) {
    return NotOffered(idMatData, pKeys);
  }
  virtual bool SearchByThExpMatData2(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) {
    return NotOffered(idMatData, pKeys);
  }
  // Measurements of a measurement group (Mment).
  virtual bool SearchByMetaMm(const CAuxUUID& idMetaMm, CKeyArray<KMment>* pKeys) {
    return NotOffered(idMetaMm, pKeys);
  }
  // Measurements of an identity, or of an original identity, compared up to
  // the first 35 characters (Mment).
  virtual bool SearchByIdentity(const char* identity, CKeyArray<KMment>* pKeys) {
    return NotOffered(identity, pKeys);
  }
  virtual bool SearchByOrigIdentity(const char* identity, CKeyArray<KMment>* pKeys) {
    return NotOffered(identity, pKeys);
  }
  // Shots of a sub-step, by dtDateTime (Shot).
  virtual bool SearchBySubStep(const CAuxUUID& idSubStep, CKeyArray<KShot>* pKeys) {
    return NotOffered(idSubStep, pKeys);
  }
  // Sub-steps of a temperature step, by nIndex (SubStep).
  virtual bool SearchByTempStep(const CAuxUUID& idTempStep, CKeyArray<KSubStep>* pKeys) {
    return NotOffered(idTempStep, pKeys);
  }
  // Temperature steps of a measurement, by nIndex (TempStep).
  virtual bool SearchByMment(const CAuxUUID& idMment, CKeyArray<KTempStep>* pKeys) {
    return NotOffered(idMment, pKeys);
  }
  // Temperature steps of a measurement with an index (TempStep).
  virtual bool SearchByIID(const CAuxUUID& idMment, int index, CKeyArray<KTempStep>* pKeys) {
    return NotOffered(idMment, index, pKeys);
  }

 private:
  // A search this table does not offer: a usage error of the caller.
  template <class A, class P>
  static bool NotOffered(const A&, P) {
    Util::Assert(false, 0, nullptr, 0);
    return false;
  }
  template <class A, class B, class P>
  static bool NotOffered(const A&, const B&, P) {
    Util::Assert(false, 0, nullptr, 0);
    return false;
  }
};

}  // namespace Pyd
