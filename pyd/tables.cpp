#include "pyd/tables.h"

#include <cstddef>
#include <cstring>

#include "dbgen/exception.h"
#include "dbgen/rowset.h"
#include "platform/oledb/oledb.h"
#include "platform/win/hresult.h"

namespace Pyd {

namespace {

// An identifier's text form into a 41-byte column: the bytes after the
// text are NUL, and the last byte is NUL whatever the text.
template <std::size_t N>
void PutId(char (&column)[N], const CAuxUUID& id) {
  static_assert(N == 41);
  std::strncpy(column, id.GetString(), N);
  column[N - 1] = '\0';
}

// A text argument into a column of N bytes: cut to N - 1 characters, the
// rest NUL. A NULL text searches for the empty text.
template <std::size_t N>
void PutText(char (&column)[N], const char* text) {
  std::strncpy(column, text != nullptr ? text : "", N);
  column[N - 1] = '\0';
}

// The low 16 bits of a number for a smallint parameter.
inline SHORT Low16(int value) { return static_cast<SHORT>(static_cast<unsigned>(value) & 0xFFFFu); }

// Opens the search row set `rs` (its row already holds the arguments) on
// "SELECT * FROM <table> WHERE <where>[ ORDER BY <default order>]" and
// answers as every search does: with a key array, whether it holds keys
// after the matching rows' keys were appended; without one, whether a
// first row matched. A failing open, move or key read throws.
template <class S, class K, class Table>
bool RunSearch(Table& table, DbGen::CRowSet<S>& rs, const char* where, CKeyArray<K>* pKeys) {
  ATL::CSession* session = table.m_Impl.GetSession();
  // Like every table operation, a search needs an open session.
  if (session == nullptr) DbGen::ThrowException(E_UNEXPECTED);
  DbGen::_OpenRowSet<S>(*session, rs, table.m_Impl.GetTableName(), where, table.m_Impl.GetSelectList(),
                        table.m_Impl.GetOrderBy());
  if (pKeys != nullptr) {
    DbGen::_CollectKeys<S, K>(rs, pKeys);
    return pKeys->GetSize() > 0;
  }
  return DbGen::_MoveToNextRow(rs);
}

// A search on one nullable link column: the link is searched as a value.
#define PYD_SEARCH_LINK(Row, column, where)        \
  DbGen::CRowSet<Row> rs;                          \
  rs.dw##column##Status = DBSTATUS_S_OK;           \
  PutId(rs.column, id);                            \
  return RunSearch(*this, rs, where, pKeys);

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CTable_KroPyxDbVersion::CTable_KroPyxDbVersion(ATL::CSession** ppSession)
    : CTable(ppSession, "KroPyxDbVersion", nullptr) {}
CTable_KroPyxDbVersion::~CTable_KroPyxDbVersion() = default;

CTable_Mment::CTable_Mment(ATL::CSession** ppSession) : CTable(ppSession, "Mment", nullptr) {}
CTable_Mment::~CTable_Mment() = default;

CTable_TempStep::CTable_TempStep(ATL::CSession** ppSession) : CTable(ppSession, "TempStep", "nIndex") {}
CTable_TempStep::~CTable_TempStep() = default;

CTable_SubStep::CTable_SubStep(ATL::CSession** ppSession) : CTable(ppSession, "SubStep", "nIndex") {}
CTable_SubStep::~CTable_SubStep() = default;

CTable_Shot::CTable_Shot(ATL::CSession** ppSession) : CTable(ppSession, "Shot", "dtDateTime") {}
CTable_Shot::~CTable_Shot() = default;

CTable_ShotPoints::CTable_ShotPoints(ATL::CSession** ppSession) : CTable(ppSession, "ShotPoints", nullptr) {}
CTable_ShotPoints::~CTable_ShotPoints() = default;

CTable_ResultSet::CTable_ResultSet(ATL::CSession** ppSession) : CTable(ppSession, "ResultSet", nullptr) {}
CTable_ResultSet::~CTable_ResultSet() = default;

CTable_Sample::CTable_Sample(ATL::CSession** ppSession) : CTable(ppSession, "Sample", nullptr) {}
CTable_Sample::~CTable_Sample() = default;

CTable_Layer::CTable_Layer(ATL::CSession** ppSession) : CTable(ppSession, "Layer", nullptr) {}
CTable_Layer::~CTable_Layer() = default;

CTable_Material::CTable_Material(ATL::CSession** ppSession) : CTable(ppSession, "Material", nullptr) {}
CTable_Material::~CTable_Material() = default;

CTable_MatData::CTable_MatData(ATL::CSession** ppSession) : CTable(ppSession, "MatData", nullptr) {}
CTable_MatData::~CTable_MatData() = default;

CTable_MatDataPoints::CTable_MatDataPoints(ATL::CSession** ppSession)
    : CTable(ppSession, "MatDataPoints", nullptr) {}
CTable_MatDataPoints::~CTable_MatDataPoints() = default;

CTable_MetaMm::CTable_MetaMm(ATL::CSession** ppSession) : CTable(ppSession, "MetaMm", nullptr) {}
CTable_MetaMm::~CTable_MetaMm() = default;

// ---------------------------------------------------------------------------
// Searches

bool CTable_Mment::SearchBySample(const CAuxUUID& id, CKeyArray<KMment>* pKeys) {
  PYD_SEARCH_LINK(Mment_SearchBySample, IdSample, "IdSample=?")
}

bool CTable_Mment::SearchByMetaMm(const CAuxUUID& id, CKeyArray<KMment>* pKeys) {
  PYD_SEARCH_LINK(Mment_SearchByMetaMm, IdMetaMm, "IdMetaMm=?")
}

bool CTable_Mment::SearchByIdentity(const char* identity, CKeyArray<KMment>* pKeys) {
  DbGen::CRowSet<Mment_SearchByIdentity> rs;
  PutText(rs.strIdentity, identity);
  return RunSearch(*this, rs, "strIdentity=?", pKeys);
}

bool CTable_Mment::SearchByOrigIdentity(const char* identity, CKeyArray<KMment>* pKeys) {
  DbGen::CRowSet<Mment_SearchByOrigIdentity> rs;
  PutText(rs.strOrigIdentity, identity);
  return RunSearch(*this, rs, "strOrigIdentity=?", pKeys);
}

bool CTable_TempStep::SearchByMment(const CAuxUUID& id, CKeyArray<KTempStep>* pKeys) {
  DbGen::CRowSet<TempStep_SearchByMment> rs;
  PutId(rs.IdMment, id);
  return RunSearch(*this, rs, "IdMment=?", pKeys);
}

bool CTable_TempStep::SearchByIID(const CAuxUUID& id, int index, CKeyArray<KTempStep>* pKeys) {
  DbGen::CRowSet<TempStep_SearchByIID> rs;
  PutId(rs.IdMment, id);
  rs.nIndex = Low16(index);
  return RunSearch(*this, rs, "IdMment=? AND nIndex=?", pKeys);
}

bool CTable_SubStep::SearchByTempStep(const CAuxUUID& id, CKeyArray<KSubStep>* pKeys) {
  DbGen::CRowSet<SubStep_SearchByTempStep> rs;
  PutId(rs.IdTempStep, id);
  return RunSearch(*this, rs, "IdTempStep=?", pKeys);
}

bool CTable_Shot::SearchBySubStep(const CAuxUUID& id, CKeyArray<KShot>* pKeys) {
  PYD_SEARCH_LINK(Shot_SearchBySubStep, IdSubStep, "IdSubStep=?")
}

bool CTable_Sample::SearchByName(const char* name, CKeyArray<KSample>* pKeys) {
  DbGen::CRowSet<Sample_SearchByName> rs;
  PutText(rs.strName, name);
  return RunSearch(*this, rs, "strName=?", pKeys);
}

bool CTable_Layer::SearchBySample(const CAuxUUID& id, CKeyArray<KLayer>* pKeys) {
  DbGen::CRowSet<Layer_SearchBySample> rs;
  PutId(rs.IdSample, id);
  return RunSearch(*this, rs, "IdSample=?", pKeys);
}

bool CTable_Layer::SearchByMaterial(const CAuxUUID& id, CKeyArray<KLayer>* pKeys) {
  PYD_SEARCH_LINK(Layer_SearchByMaterial, IdMaterial, "IdMaterial=?")
}

bool CTable_Material::SearchByName(const char* name, CKeyArray<KMaterial>* pKeys) {
  DbGen::CRowSet<Material_SearchByName> rs;
  PutText(rs.strName, name);
  return RunSearch(*this, rs, "strName=?", pKeys);
}

bool CTable_Material::SearchByCpMatData(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  PYD_SEARCH_LINK(Material_SearchByCpMatData, IdCpMatData, "IdCpMatData=?")
}

bool CTable_Material::SearchByDiffusMatData(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  PYD_SEARCH_LINK(Material_SearchByDiffusMatData, IdDensMatData, "IdDensMatData=?")
}

bool CTable_Material::SearchByThExpMatData0(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  PYD_SEARCH_LINK(Material_SearchByThExpMatData0, IdThExpMatData0, "IdThExpMatData0=?")
}

bool CTable_Material::SearchByThExpMatData1(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  PYD_SEARCH_LINK(Material_SearchByThExpMatData1, IdThExpMatData1, "IdThExpMatData1=?")
}

bool CTable_Material::SearchByThExpMatData2(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  PYD_SEARCH_LINK(Material_SearchByThExpMatData2, IdThExpMatData2, "IdThExpMatData2=?")
}

bool CTable_MatData::SearchByFileName(MATDATA_TYPE type, const char* fileName, CKeyArray<KMatData>* pKeys) {
  DbGen::CRowSet<MatData_SearchByFileName> rs;
  PutText(rs.strFileName, fileName);
  rs.nType = Low16(type);
  return RunSearch(*this, rs, "strFileName=? AND nType=?", pKeys);
}

bool CTable_MetaMm::SearchByName(const char* name, CKeyArray<KMetaMm>* pKeys) {
  DbGen::CRowSet<MetaMm_SearchByName> rs;
  PutText(rs.strName, name);
  return RunSearch(*this, rs, "strName=?", pKeys);
}

#undef PYD_SEARCH_LINK

}  // namespace Pyd
