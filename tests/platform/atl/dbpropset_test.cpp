#include "platform/atl/dbpropset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : u"<null>"; }

TEST(DBPropSet, AddPropertyStoresEachKindOfValue) {
  ATL::CDBPropSet set(DBPROPSET_ROWSET);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"variant");
  ASSERT_TRUE(set.AddProperty(DBPROP_IRowsetChange, true));
  ASSERT_TRUE(set.AddProperty(DBPROP_DELAYSTORAGEOBJECTS, false, DBPROPOPTIONS_OPTIONAL));
  ASSERT_TRUE(set.AddProperty(DBPROP_INIT_PROMPT, short(4)));
  ASSERT_TRUE(set.AddProperty(DBPROP_UPDATABILITY, LONG(7)));
  ASSERT_TRUE(set.AddProperty(DBPROP_INIT_LCID, 1033));
  ASSERT_TRUE(set.AddProperty(DBPROP_INIT_DATASOURCE, "C:\\25 \xB0" "C.mdb"));
  ASSERT_TRUE(set.AddProperty(DBPROP_AUTH_USERID, u"Admin"));
  ASSERT_TRUE(set.AddProperty(DBPROP_AUTH_PASSWORD, static_cast<const char*>(nullptr)));
  ASSERT_TRUE(set.AddProperty(DBPROP_INIT_PROVIDERSTRING, v));
  VariantClear(&v);  // the set holds its own copy

  EXPECT_EQ(set.guidPropertySet, DBPROPSET_ROWSET);
  ASSERT_EQ(set.cProperties, 9u);
  const struct {
    DBPROPID id;
    VARTYPE vt;
    LONG number;
    std::u16string text;
    DBPROPOPTIONS options;
  } expected[] = {
      {DBPROP_IRowsetChange, VT_BOOL, VARIANT_TRUE, u"", DBPROPOPTIONS_REQUIRED},
      {DBPROP_DELAYSTORAGEOBJECTS, VT_BOOL, VARIANT_FALSE, u"", DBPROPOPTIONS_OPTIONAL},
      {DBPROP_INIT_PROMPT, VT_I2, 4, u"", DBPROPOPTIONS_REQUIRED},
      {DBPROP_UPDATABILITY, VT_I4, 7, u"", DBPROPOPTIONS_REQUIRED},
      {DBPROP_INIT_LCID, VT_I4, 1033, u"", DBPROPOPTIONS_REQUIRED},
      {DBPROP_INIT_DATASOURCE, VT_BSTR, 0, u"C:\\25 \u00B0C.mdb", DBPROPOPTIONS_REQUIRED},
      {DBPROP_AUTH_USERID, VT_BSTR, 0, u"Admin", DBPROPOPTIONS_REQUIRED},
      {DBPROP_AUTH_PASSWORD, VT_BSTR, 0, u"<null>", DBPROPOPTIONS_REQUIRED},
      {DBPROP_INIT_PROVIDERSTRING, VT_BSTR, 0, u"variant", DBPROPOPTIONS_REQUIRED},
  };
  for (ULONG i = 0; i < set.cProperties; ++i) {
    const DBPROP& p = set.rgProperties[i];
    SCOPED_TRACE(testing::Message() << "property " << i);
    EXPECT_EQ(p.dwPropertyID, expected[i].id);
    EXPECT_EQ(p.dwOptions, expected[i].options);
    EXPECT_EQ(p.dwStatus, DWORD(DBPROPSTATUS_OK));
    EXPECT_EQ(p.colid.eKind, DB_NULLID.eKind);
    EXPECT_EQ(p.colid.uName.ulPropid, 0u);
    EXPECT_EQ(p.colid.uGuid.guid, GUID_NULL);
    ASSERT_EQ(p.vValue.vt, expected[i].vt);
    switch (p.vValue.vt) {
      case VT_BOOL: EXPECT_EQ(p.vValue.boolVal, expected[i].number); break;
      case VT_I2: EXPECT_EQ(p.vValue.iVal, expected[i].number); break;
      case VT_I4: EXPECT_EQ(p.vValue.lVal, expected[i].number); break;
      default: EXPECT_EQ(Text(p.vValue.bstrVal), expected[i].text);
    }
  }
}

TEST(DBPropSet, CopiesOwnTheirValues) {
  ATL::CDBPropSet a(DBPROPSET_DBINIT);
  a.AddProperty(DBPROP_INIT_DATASOURCE, "first.mdb");
  a.AddProperty(DBPROP_INIT_MODE, LONG(16));

  ATL::CDBPropSet b(a);
  ATL::CDBPropSet c;
  EXPECT_EQ(c.cProperties, 0u);
  EXPECT_EQ(c.rgProperties, nullptr);
  c = b;
  c = c;  // self-assignment keeps the values
  a.RemoveAll();
  EXPECT_EQ(a.cProperties, 0u);
  EXPECT_EQ(a.guidPropertySet, DBPROPSET_DBINIT);

  for (ATL::CDBPropSet* s : {&b, &c}) {
    EXPECT_EQ(s->guidPropertySet, DBPROPSET_DBINIT);
    ASSERT_EQ(s->cProperties, 2u);
    EXPECT_EQ(Text(s->rgProperties[0].vValue.bstrVal), u"first.mdb");
    EXPECT_EQ(s->rgProperties[1].vValue.lVal, 16);
  }
  EXPECT_NE(b.rgProperties[0].vValue.bstrVal, c.rgProperties[0].vValue.bstrVal);

  // Sets go wherever an array of DBPROPSET is expected.
  ATL::CDBPropSet sets[2];
  sets[0].SetGUID(DBPROPSET_DBINIT);
  sets[1].SetGUID(DBPROPSET_ROWSET);
  sets[1].AddProperty(DBPROP_LOCKMODE, LONG(2));
  const DBPROPSET* raw = sets;
  EXPECT_EQ(raw[1].guidPropertySet, DBPROPSET_ROWSET);
  EXPECT_EQ(raw[1].rgProperties[0].dwPropertyID, DWORD(DBPROP_LOCKMODE));
}

}  // namespace
