// COleDateTime: a date and time as an OLE date.
//
// An OLE date (DATE) is a double: its whole part counts days from
// 1899-12-30 (negative before it), its fraction is the time of day. Before
// 1899-12-30 the fraction still counts forward from midnight: -1.25 is
// 1899-12-29 06:00, not 1899-12-28 18:00. Dates from year 100 to 9999 are
// valid (-657434 to 2958465.99999); the calendar is the proleptic
// Gregorian one. Conversions round to the nearest second.
//
// A COleDateTime is valid, invalid (from a bad date, a value out of range,
// or a failed setter) or null (set by the caller). The getters answer -1
// (AFX_OLE_DATETIME_ERROR) unless the object is valid.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/types.h"

using DATE = double;

// Flags of Format(DWORD, LCID) (the VARIANT conversion flags).
#define VAR_TIMEVALUEONLY 0x00000001u
#define VAR_DATEVALUEONLY 0x00000002u
#define LANG_NEUTRAL 0x00
#define LANG_USER_DEFAULT 0x0400u
#define LANG_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u

#define AFX_OLE_DATETIME_ERROR (-1)
#define MIN_DATE (-657434.0)                 // 0100-01-01 00:00:00
#define MAX_DATE (2958465.999988426)         // 9999-12-31 23:59:59

class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  // The local date and time now, to the second.
  static COleDateTime GetCurrentTime();

  COleDateTime() = default;  // 0.0 (1899-12-30 00:00:00), valid
  COleDateTime(DATE date);   // invalid when out of range
  COleDateTime(int year, int month, int day, int hour, int minute, int second);

  COleDateTime& operator=(DATE date);

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }

  // Each returns 0 and makes the object valid, or returns 1 and makes it
  // invalid (a date outside the range, a day the month does not have, an
  // hour above 23, a minute or second above 59).
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day);           // at 00:00:00
  int SetTime(int hour, int minute, int second);       // on 1899-12-30

  int GetYear() const;
  int GetMonth() const;      // 1-12
  int GetDay() const;        // 1-31
  int GetHour() const;       // 0-23
  int GetMinute() const;     // 0-59
  int GetSecond() const;     // 0-59
  int GetDayOfWeek() const;  // 1 = Sunday ... 7 = Saturday
  int GetDayOfYear() const;  // 1-366

  // The strftime conversions (%d, %m, %Y, %H, %M, %S, %A, %B, %j, ...);
  // "%#d" and the like drop leading zeros. A null date gives "", an
  // invalid one the framework's text for an invalid date.
  CString Format(const char* format) const;
  // The default text: "%d.%m.%Y %H:%M:%S", only the date with
  // VAR_DATEVALUEONLY, only the time with VAR_TIMEVALUEONLY. The locale is
  // accepted and not used.
  CString Format(DWORD flags = 0, LCID locale = LANG_USER_DEFAULT) const;

  operator DATE() const { return m_dt; }

  // Comparisons follow time (negative dates included); the status is not
  // compared.
  bool operator==(const COleDateTime& other) const;
  bool operator!=(const COleDateTime& other) const { return !(*this == other); }
  bool operator<(const COleDateTime& other) const;
  bool operator>(const COleDateTime& other) const { return other < *this; }
  bool operator<=(const COleDateTime& other) const { return !(other < *this); }
  bool operator>=(const COleDateTime& other) const { return !(*this < other); }

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;
};
