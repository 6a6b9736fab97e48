// CXType<T>: a value of T handed through an interface as one object; it
// starts as T's zero value.
#pragma once

template <class T>
class CXType {
 public:
  CXType() : m_value() {}
  CXType(const T& value) : m_value(value) {}

  CXType& operator=(const T& value) {
    m_value = value;
    return *this;
  }
  operator T() const { return m_value; }

  T& Get() { return m_value; }
  const T& Get() const { return m_value; }

 private:
  T m_value;
};
