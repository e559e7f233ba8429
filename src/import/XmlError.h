#pragma once

#include "model/Failure.h"

// An XML document that is not well formed, or whose encoding cannot be read: what is wrong and the line where
// reading stopped, counted from 1.
class XmlError : public Failure {
public:
    XmlError(int line, const QString& what)
        : Failure(what)
        , m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line;
};
