#pragma once

#include "localization/zstringdictionary.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// Reads bytes into a fresh dictionary, as the memory-range reader does.
inline void readBytes(tekvane_private::ZStringDictionary &dictionary, const QByteArray &bytes)
{
    dictionary.read(tekvane::basic_irstream<char>(bytes.constData(), bytes.size()));
}

// The live entries of a dictionary, for whole-content comparisons.
inline QMap<QByteArray, QString> entriesOf(const tekvane_private::ZStringDictionary &dictionary)
{
    QMap<QByteArray, QString> entries;
    dictionary.forEachEntry([&entries](QByteArrayView key, QStringView value, QStringView) {
        entries.insert(key.toByteArray(), value.toString());
    });
    return entries;
}

using Entries = QMap<QByteArray, QString>;
