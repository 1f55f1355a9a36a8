#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdio>

// The two byte sources a dictionary is read from.
namespace tekvane {

template<typename Char> class basic_ifstream;
template<typename Char> class basic_irstream;

// An input stream over a C file that the caller opened and closes.
template<> class basic_ifstream<char>
{
public:
    explicit basic_ifstream(FILE *file)
        : m_file(file)
    { }

    // Reads from the current position to the end, at most limit bytes.
    // False on a read error; *truncated tells whether the limit cut it.
    bool readAll(qint64 limit, QByteArray *bytes, bool *truncated);

private:
    FILE *m_file;
};

// An input stream over a memory range that the caller keeps alive.
template<> class basic_irstream<char>
{
public:
    basic_irstream(const char *data, qsizetype size)
        : m_data(data, size)
    { }

    QByteArrayView data() const { return m_data; }

private:
    QByteArrayView m_data;
};

} // namespace tekvane
