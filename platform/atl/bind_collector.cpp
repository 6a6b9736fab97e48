#include "platform/atl/bind_collector.h"

#include "platform/win/text.h"

namespace ATL {

void _BindCollector::BeginMap(int nAccessors) {
  if (m_state != State::kIdle || nAccessors < 0) {
    Fail();
    return;
  }
  m_state = State::kColumnMap;
  m_accessors.assign(std::size_t(nAccessors), _AccessorEntries{});
}

void _BindCollector::BeginAccessor(int nAccessor, bool bAuto) {
  if (m_state != State::kColumnMap || nAccessor < 0 || std::size_t(nAccessor) >= m_accessors.size() ||
      m_accessors[std::size_t(nAccessor)].bDeclared) {
    Fail();
    return;
  }
  m_state = State::kAccessor;
  m_current = nAccessor;
  m_accessors[std::size_t(nAccessor)].bDeclared = true;
  m_accessors[std::size_t(nAccessor)].bAutoAccessor = bAuto;
  // Room for a usual row at once: a map that names memory outside its row
  // object is collected at every bind.
  m_accessors[std::size_t(nAccessor)].entries.reserve(32);
}

void _BindCollector::EndAccessor() {
  if (m_state != State::kAccessor) {
    Fail();
    return;
  }
  m_state = State::kColumnMap;
  m_current = -1;
}

void _BindCollector::BeginParams() {
  if (m_state != State::kIdle) {
    Fail();
    return;
  }
  m_state = State::kParams;
}

void _BindCollector::EndMap() {
  if (m_state != State::kColumnMap && m_state != State::kParams) Fail();
  // Every declared accessor must have been listed.
  if (m_state == State::kColumnMap)
    for (const _AccessorEntries& a : m_accessors)
      if (!a.bDeclared) Fail();
  m_state = State::kDone;
}

void _BindCollector::Add(DBORDINAL iOrdinal, DBTYPE wType, DBLENGTH cbMaxLen, BYTE bPrecision,
                         BYTE bScale, void* pValue, ULONG* pLength, DBSTATUS* pStatus) {
  _BindEntry e;
  e.iOrdinal = iOrdinal;
  e.wType = wType;
  e.cbMaxLen = cbMaxLen;
  e.bPrecision = bPrecision;
  e.bScale = bScale;
  e.pValue = pValue;
  e.pLength = pLength;
  e.pStatus = pStatus;
  if (iOrdinal == 0) Fail();
  if (m_state == State::kAccessor) {
    m_accessors[std::size_t(m_current)].entries.push_back(e);
  } else if (m_state == State::kParams) {
    e.eParamIO = m_paramIO;
    m_params.push_back(e);
  } else {
    Fail();
  }
}

void _BindCollector::AddObject(DBORDINAL iOrdinal, REFIID iid, DWORD dwFlags, DBLENGTH cbMaxLen,
                               void* pValue, ULONG* pLength, DBSTATUS* pStatus) {
  Add(iOrdinal, DBTYPE_IUNKNOWN, cbMaxLen, 0, 0, pValue, pLength, pStatus);
  std::vector<_BindEntry>* list = nullptr;
  if (m_state == State::kAccessor) list = &m_accessors[std::size_t(m_current)].entries;
  else if (m_state == State::kParams) list = &m_params;
  if (!list || list->empty()) return;
  list->back().bObject = true;
  list->back().object.dwFlags = dwFlags;
  list->back().object.iid = iid;
}

std::u16string _CommandTextToWide(const char* text) {
  return text ? Win::AnsiToWide(text) : std::u16string();
}

std::u16string _CommandTextToWide(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

std::u16string _CommandTextToWide(const wchar_t* text) {
  std::u16string out;
  if (!text) return out;
  for (; *text; ++text) {
    char32_t c = char32_t(*text);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(char16_t(0xD800 + (c >> 10)));
      out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return out;
}

}  // namespace ATL
