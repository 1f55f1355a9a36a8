#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The fields of an application/x-www-form-urlencoded body, read strictly:
// a broken %-escape, bytes that are not UTF-8, control characters other
// than line breaks and tabs, a name given twice or more than MaxFields
// fields make the whole body invalid. False with the reason in *error then.
namespace FormBody {

constexpr int MaxFields = 32;

bool parse(QByteArrayView body, QHash<QString, QString> *fields, QByteArray *error);

} // namespace FormBody
