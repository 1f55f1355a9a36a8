#pragma once

#include <QGenericArgument>
#include <QList>
#include <QStack>
#include <QString>
#include <QVariant>

class QXmlStreamAttributes;

// Reads an invoke document from a movie: the function name and up to nine
// arguments, typed for QMetaObject::invokeMethod ("int", "qreal",
// "QString", "bool"). The content callbacks keep the reader's long-standing
// rules, which movies rely on:
// - character data replaces `text`, it is not appended, so an empty
//   <string/> takes the text of the element before it;
// - elements other than the value elements add no argument;
// - an end tag whose element code differs from the innermost open one
//   invalidates the whole call;
// - on any other malformed XML, what was collected so far still counts.
// The arguments point into the parser, which is therefore not copyable.
class QtKinemoParser
{
public:
    static constexpr int maxArguments = 9;

    QtKinemoParser();
    QtKinemoParser(const QtKinemoParser &) = delete;
    QtKinemoParser &operator=(const QtKinemoParser &) = delete;

    // Parses a whole request (UTF-8); returns isValid().
    bool parse(const QByteArray &requestUtf8);

    bool startDocument();
    bool startElement(const QString &qualifiedName, const QXmlStreamAttributes &attributes);
    bool endElement(const QString &qualifiedName);
    bool characters(const QString &chunk);

    bool isValid() const { return valid; }
    QString name() const { return functionName; }
    QList<QGenericArgument> argumentList() const { return arguments; }
    // The arguments as values, for readers other than invokeMethod.
    QVariantList argumentValues() const;

    static int elementCode(const QString &qualifiedName);

private:
    struct ArgumentSlot
    {
        QString string;
        bool boolean = false;
        int integer = 0;
        double real = 0;
    };

    void storeArgument(int code);
    void noteMismatchedEndTag(const QString &document, qint64 errorOffset);

    QStack<int> elementCodes;
    QString text;
    QString functionName;
    bool valid = false;
    ArgumentSlot slots[maxArguments + 1];
    int argCount = 0;
    QList<QGenericArgument> arguments;
};
