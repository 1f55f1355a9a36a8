#pragma once

#include "localization/dictionarychains.h"
#include "localization/dictionaryerror.h"
#include "localization/fastarray.h"

#include <QList>

#include <optional>

namespace tekvane_private {

class ZStringDictionaryPrivate
{
public:
    // Issues kept for reporting; later ones are counted but not kept.
    static constexpr qsizetype MaxIssues = 100;

    bool valid = true;
    uint8_t major = 0;
    uint8_t minor = 0;
    std::optional<QByteArray> localeName;
    uint32_t lastError = NoDictionaryError;
    QList<DictionaryIssue> issues;
    DictionaryChains chains;
    FastArray fastArray;

    bool usesFastArray() const { return major >= 2; }
    // Marks the dictionary invalid and records why.
    void addIssue(DictionaryIssue issue);
    void textIssue(qint64 line, const QString &message, uint32_t code = NoDictionaryError);
    void binaryIssue(qint64 offset, const QString &message);

    bool store(QByteArrayView key, QStringView value);
    // Version 2 content arrives: entries read so far move into the FastArray.
    void switchToFastArray();
};

} // namespace tekvane_private
