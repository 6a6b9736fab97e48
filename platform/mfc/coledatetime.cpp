#include "platform/mfc/coledatetime.h"

#include <cmath>
#include <ctime>
#include <string>

#include "platform/mfc/cwinapp.h"

namespace {

constexpr long long kSecondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (the era-based algorithms: 400-year eras of 146097 days).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (long long)doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int((long long)yoe + era * 400 + (m <= 2));
}

const long long kEpochDays = DaysFromCivil(1899, 12, 30);
// The valid range as seconds from the epoch: 0100-01-01 00:00:00 to
// 9999-12-31 23:59:59.
const long long kMinSeconds = (DaysFromCivil(100, 1, 1) - kEpochDays) * kSecondsPerDay;
const long long kMaxSeconds = (DaysFromCivil(10000, 1, 1) - kEpochDays) * kSecondsPerDay - 1;

// An OLE date on a straight time line: before the epoch the fraction counts
// forward within its day, so -1.25 (1899-12-29 06:00) becomes -0.75.
double Linear(DATE dt) {
  if (dt >= 0) return dt;
  const double day = std::trunc(dt);
  return day + (day - dt);
}

// Seconds from the epoch, rounded; false when out of range.
bool ToSeconds(DATE dt, long long& seconds) {
  if (!std::isfinite(dt) || std::fabs(dt) > 1e7) return false;
  seconds = std::llround(Linear(dt) * double(kSecondsPerDay));
  return seconds >= kMinSeconds && seconds <= kMaxSeconds;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

struct Parts {
  int year, month, day, hour, minute, second, dayOfWeek /* 0 = Sunday */, dayOfYear /* 1-based */;
};

bool Split(const COleDateTime& t, Parts& p) {
  long long seconds = 0;
  if (t.GetStatus() != COleDateTime::valid || !ToSeconds(t.m_dt, seconds)) return false;
  long long days = seconds / kSecondsPerDay;
  long long rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  CivilFromDays(days + kEpochDays, p.year, p.month, p.day);
  p.hour = int(rest / 3600);
  p.minute = int(rest / 60 % 60);
  p.second = int(rest % 60);
  p.dayOfWeek = int(((days % 7) + 7 + 6) % 7);  // the epoch was a Saturday
  p.dayOfYear = int(DaysFromCivil(p.year, unsigned(p.month), unsigned(p.day)) - DaysFromCivil(p.year, 1, 1) + 1);
  return true;
}

}  // namespace

COleDateTime::COleDateTime(DATE date) { *this = date; }

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime& COleDateTime::operator=(DATE date) {
  long long seconds = 0;
  m_dt = date;
  m_status = ToSeconds(date, seconds) ? valid : invalid;
  return *this;
}

COleDateTime COleDateTime::GetCurrentTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  const bool ok = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                  day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
                  second >= 0 && second <= 59;
  if (!ok) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  const long long days = DaysFromCivil(year, unsigned(month), unsigned(day)) - kEpochDays;
  const double fraction = double(hour * 3600 + minute * 60 + second) / double(kSecondsPerDay);
  m_dt = days >= 0 ? double(days) + fraction : double(days) - fraction;
  m_status = valid;
  return 0;
}

int COleDateTime::SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

int COleDateTime::SetTime(int hour, int minute, int second) {
  return SetDateTime(1899, 12, 30, hour, minute, second);
}

#define PYX_DATE_PART(NAME, EXPR)          \
  int COleDateTime::NAME() const {         \
    Parts p;                               \
    if (!Split(*this, p)) return AFX_OLE_DATETIME_ERROR; \
    return EXPR;                           \
  }
PYX_DATE_PART(GetYear, p.year)
PYX_DATE_PART(GetMonth, p.month)
PYX_DATE_PART(GetDay, p.day)
PYX_DATE_PART(GetHour, p.hour)
PYX_DATE_PART(GetMinute, p.minute)
PYX_DATE_PART(GetSecond, p.second)
PYX_DATE_PART(GetDayOfWeek, p.dayOfWeek + 1)
PYX_DATE_PART(GetDayOfYear, p.dayOfYear)
#undef PYX_DATE_PART

CString COleDateTime::Format(const char* format) const {
  if (m_status == null || !format || !*format) return CString();
  Parts p;
  if (!Split(*this, p)) {
    CString text;
    text.LoadString(AFX_IDS_INVALID_DATETIME);
    return text;
  }
  // "%#x" (no leading zeros) is "%-x" for strftime.
  std::string fmt(format);
  for (std::size_t i = 0; i + 1 < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    if (fmt[i + 1] == '#') fmt[i + 1] = '-';
    ++i;  // skip the conversion character, so that "%%#" stays as it is
  }
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  tm.tm_wday = p.dayOfWeek;
  tm.tm_yday = p.dayOfYear - 1;
  tm.tm_isdst = -1;
  // strftime answers 0 both for "too small" and for an empty result; grow a
  // few times and then take the empty result as what it is.
  std::string out(256, '\0');
  for (int attempt = 0; attempt < 6; ++attempt) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const std::size_t n = std::strftime(out.data(), out.size(), fmt.c_str(), &tm);
#pragma GCC diagnostic pop
    if (n > 0) return CString(out.c_str());
    out.assign(out.size() * 4, '\0');
  }
  return CString();
}

CString COleDateTime::Format(DWORD flags, LCID) const {
  if (flags & VAR_DATEVALUEONLY) return Format("%d.%m.%Y");
  if (flags & VAR_TIMEVALUEONLY) return Format("%H:%M:%S");
  return Format("%d.%m.%Y %H:%M:%S");
}

bool COleDateTime::operator==(const COleDateTime& other) const { return Linear(m_dt) == Linear(other.m_dt); }

bool COleDateTime::operator<(const COleDateTime& other) const { return Linear(m_dt) < Linear(other.m_dt); }
