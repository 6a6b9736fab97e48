// Row classes of the consumer template tests, written as the library writes
// its row definitions, and a fixture that opens a fresh database file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/atl/atldbcli.h"

namespace atltest {

// A table with a text key. Two accessors, neither automatic: 0 every column,
// 1 the key.
struct Sample {
  char Id[41];
  char strName[51];
  double fLength;
  short nShape;

  Sample() { std::memset(this, 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(Sample, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_TYPE_SIZE(2, DBTYPE_STR, 51, strName)
      COLUMN_ENTRY_TYPE(3, DBTYPE_R8, fLength)
      COLUMN_ENTRY(4, nShape)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(Sample)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  DEFINE_COMMAND(Sample, "SELECT * FROM Sample")
};

// A two-column key with a short, and a nullable link with a status part
// before its text.
struct Layer {
  char IdSample[41];
  short nIndex;
  DBSTATUS dwIdMaterialStatus;
  char IdMaterial[41];
  double fThickness;

  Layer() { std::memset(this, 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(Layer, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdSample)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I2, nIndex)
      COLUMN_ENTRY_STATUS(3, IdMaterial, dwIdMaterialStatus)
      COLUMN_ENTRY_TYPE(4, DBTYPE_R8, fThickness)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdSample)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I2, nIndex)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(Layer)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdSample)
    COLUMN_ENTRY_TYPE(2, DBTYPE_I2, nIndex)
  END_PARAM_MAP()

  DEFINE_COMMAND(Layer, u"SELECT * FROM Layer")
};

// A search row: the layer's columns, its own parameter map.
struct Layer_SearchByMaterial : Layer {
  BEGIN_PARAM_MAP(Layer_SearchByMaterial)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_STATUS(1, IdMaterial, dwIdMaterialStatus)
  END_PARAM_MAP()
};

// A BLOB column: its size, then the stream with its length and status.
struct Points {
  char Id[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  Points() { std::memset(this, 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(Points, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I4, nDataSize)
      BLOB_ENTRY_LENGTH_STATUS(3, IID_ISequentialStream, STGM_READ, blobData, blobDataLength,
                               blobDataStatus)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(Points)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()
};

// A join row: two table rows one after another, one automatic accessor whose
// entries name members of members, and a parameter area last.
struct iLayer {
  Layer m_Layer;
  Sample m_Sample;
  char m_szParam[41];
  DBSTATUS m_dwParamStatus;

  iLayer() { std::memset(m_szParam, 0, sizeof(m_szParam)); m_dwParamStatus = 0; }

  BEGIN_COLUMN_MAP(iLayer)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, m_Layer.IdSample)
    COLUMN_ENTRY_TYPE(2, DBTYPE_I2, m_Layer.nIndex)
    COLUMN_ENTRY_STATUS(3, m_Layer.IdMaterial, m_Layer.dwIdMaterialStatus)
    COLUMN_ENTRY_TYPE(4, DBTYPE_R8, m_Layer.fThickness)
    COLUMN_ENTRY_TYPE_SIZE(5, DBTYPE_STR, 41, m_Sample.Id)
    COLUMN_ENTRY_TYPE_SIZE(6, DBTYPE_STR, 51, m_Sample.strName)
    COLUMN_ENTRY_TYPE(7, DBTYPE_R8, m_Sample.fLength)
    COLUMN_ENTRY(8, m_Sample.nShape)
  END_COLUMN_MAP()

  BEGIN_PARAM_MAP(iLayer)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_STATUS(1, m_szParam, m_dwParamStatus)
  END_PARAM_MAP()
};

inline constexpr const char* kSchema[] = {
    "CREATE TABLE Sample (Id varchar(40) NOT NULL PRIMARY KEY, strName varchar(50), "
    "fLength float, nShape smallint)",
    "CREATE TABLE Layer (IdSample varchar(40) NOT NULL, nIndex smallint NOT NULL, "
    "IdMaterial varchar(40), fThickness float, PRIMARY KEY (IdSample, nIndex))",
    "CREATE TABLE Points (Id varchar(40) NOT NULL PRIMARY KEY, nDataSize int, blobData image)",
};

inline void CopyText(char* dst, std::size_t size, const char* text) {
  const std::size_t n = strnlen(text, size - 1);
  std::memcpy(dst, text, n);
  std::memset(dst + n, 0, size - n);
}

// A fresh, empty database file in a folder of its own, with a data source
// and a session open on it.
class Database : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::temp_directory_path() /
            ("pyx_atl_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
             info->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    m_file = (m_dir / "test.mdb").string();
    std::ofstream(m_file).close();  // an empty file is an empty database
    ASSERT_EQ(OpenJet(m_dataSource, m_file.c_str()), S_OK);
    ASSERT_EQ(m_session.Open(m_dataSource), S_OK);
    for (const char* sql : kSchema) ASSERT_EQ(Execute(sql), S_OK) << sql;
  }

  void TearDown() override {
    m_session.Close();
    m_dataSource.Close();
    std::filesystem::remove_all(m_dir);
  }

  // Opens a Jet data source on a file as the library does: one
  // DBPROPSET_DBINIT set.
  static HRESULT OpenJet(ATL::CDataSource& ds, const char* file, const char* password = "") {
    ATL::CDBPropSet set(DBPROPSET_DBINIT);
    set.AddProperty(DBPROP_AUTH_PASSWORD, password);
    set.AddProperty(DBPROP_AUTH_USERID, "Admin");
    set.AddProperty(DBPROP_INIT_DATASOURCE, file);
    set.AddProperty(DBPROP_INIT_MODE, LONG(DB_MODE_SHARE_DENY_NONE));
    set.AddProperty(DBPROP_INIT_PROMPT, short(DBPROMPT_NOPROMPT));
    return ds.Open("Microsoft.Jet.OLEDB.4.0", &set);
  }

  HRESULT Execute(const char* sql) {
    ATL::CCommand<ATL::CNoAccessor, ATL::CNoRowset> command;
    return command.Open(m_session, sql);
  }

  // The number of rows a query gives (through a row class without columns).
  LONG Count(const char* table) {
    struct CountRow {
      LONG n = 0;
      BEGIN_COLUMN_MAP(CountRow)
        COLUMN_ENTRY(1, n)
      END_COLUMN_MAP()
    };
    ATL::CCommand<ATL::CAccessor<CountRow>> command;
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    if (command.Open(m_session, sql.c_str()) != S_OK || command.MoveNext() != S_OK) return -1;
    return command.n;
  }

  std::filesystem::path m_dir;
  std::string m_file;
  ATL::CDataSource m_dataSource;
  ATL::CSession m_session;
};

}  // namespace atltest
