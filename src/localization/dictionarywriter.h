#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tekvane_private {

class ZStringDictionary;

struct DictionaryWriteOptions
{
    bool bigEndian = false;
    QByteArray localeName = QByteArrayLiteral("en_US");
};

// Writes the dictionary's live entries, sorted by key, as a binary version
// 2.7 file with one segment. False with *error when an entry does not fit
// the format (keys up to 65535 bytes, values up to 32767 units) or the
// device refuses the bytes; nothing is written then.
bool WriteZStringDictionary(const ZStringDictionary &dictionary, QIODevice *device,
                            const DictionaryWriteOptions &options, QString *error);

} // namespace tekvane_private
