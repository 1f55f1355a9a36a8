#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>

// Builds dictionary files byte by byte, in either byte order, so that tests
// can write the exact layouts (and the exact damage) they need.
class DictionaryBytes
{
public:
    explicit DictionaryBytes(bool bigEndian = false)
        : m_bigEndian(bigEndian)
    { }

    DictionaryBytes &u8(uint8_t value)
    {
        m_bytes.append(char(value));
        return *this;
    }
    DictionaryBytes &u16(uint16_t value) { return number(value); }
    DictionaryBytes &u32(uint32_t value) { return number(value); }
    DictionaryBytes &bytes(const QByteArray &data)
    {
        m_bytes.append(data);
        return *this;
    }
    DictionaryBytes &units(const QString &text)
    {
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }
    // "ZString Binary Format" and the version bytes.
    DictionaryBytes &header(uint8_t major, uint8_t minor, uint8_t encoding)
    {
        return bytes("ZString Binary Format").u8(major).u8(minor).u8(encoding);
    }

    QByteArray result() const { return m_bytes; }

private:
    template<typename T> DictionaryBytes &number(T value)
    {
        const T stored = m_bigEndian ? qToBigEndian(value) : qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char *>(&stored), sizeof stored);
        return *this;
    }

    bool m_bigEndian;
    QByteArray m_bytes;
};

#include "localization/dictionaryhash.h"

#include <QList>

// One entry of a hand-built file.
struct HandEntry
{
    QByteArray key;
    QString value;
};

// The layout choices of a hand-built version 2 file.
struct Version2Layout
{
    bool bigEndian = false;
    uint8_t minor = 7;
    uint32_t baseIndex = 0;
    QByteArray localeName = "de_DE";
};

// A version 2 file with one keyed segment, written independently of the
// library's writer: one bucket record per entry, in entry order.
inline QByteArray buildVersion2(const QList<HandEntry> &entries, const Version2Layout &layout = {})
{
    DictionaryBytes file(layout.bigEndian);
    file.header(2, layout.minor, 0);
    if (layout.minor >= 1)
        file.u8(layout.bigEndian != (QSysInfo::ByteOrder == QSysInfo::BigEndian) ? 1 : 0);
    file.u32(uint32_t(layout.localeName.size())).bytes(layout.localeName);
    QByteArray keys;
    QString values;
    for (const HandEntry &entry : entries) {
        keys += entry.key;
        values += entry.value;
    }
    const auto count = uint32_t(entries.size());
    file.u32(layout.baseIndex).u8('Y').u32(count).u32(count).u32(count);
    file.u32(uint32_t(keys.size())).u32(uint32_t(values.size() * 2));
    uint32_t offset = 0;
    for (const HandEntry &entry : entries) {
        file.u32(offset);
        offset += uint32_t(entry.key.size());
    }
    for (const HandEntry &entry : entries)
        file.u16(uint16_t(entry.key.size()));
    offset = 0;
    for (const HandEntry &entry : entries) {
        file.u32(offset);
        offset += uint32_t(entry.value.size() * 2);
    }
    for (const HandEntry &entry : entries)
        file.u16(uint16_t(entry.value.size() * 2));
    file.bytes(keys).units(values);
    for (const HandEntry &entry : entries)
        file.u16(uint16_t(tekvane_private::DictionaryHash(entry.key)));
    for (qsizetype i = 0; i < entries.size(); ++i)
        file.u32(1);
    for (uint32_t i = 0; i < count; ++i)
        file.u32(i);
    file.u32(0); // no extra data
    return file.result();
}
