#pragma once

#include <QHash>
#include <QString>

// What the Welcome movie reports after an account action: an XML document
// whose top element "result" has one child element per value, such as
// <result><signin>success</signin><user_name>…</user_name></result>.
class AccountResult
{
public:
    // A document that does not parse, or whose top element is not
    // "result", has no values.
    explicit AccountResult(const QString &document);

    // The text of the first child element named tag; empty when missing.
    QString value(const char *tag) const;

private:
    QHash<QString, QString> m_values;
};
