/*
 * Turns an invoke request from a movie into a function name and typed arguments for
 * QMetaObject::invokeMethod. parse() drives a QXmlStreamReader and forwards start tags, end tags
 * and text to the callbacks. These share a stack of element codes, the last text seen and the
 * argument slots. Each closing value element converts `text` into its slot and appends a
 * QGenericArgument pointing at that slot. A mismatched end tag invalidates the call and stops
 * parsing; other malformed XML stops the reader but keeps what was gathered.
 */
#include "player/qtkinemoparser.h"

#include <QXmlStreamReader>

namespace {

enum ElementCode {
    Unknown = 0,
    Invoke = 1,
    Arguments = 2,
    Number = 3,
    String = 4,
    False = 5,
    True = 12,
};

} // namespace

QtKinemoParser::QtKinemoParser()
{
    // The Unknown entry at the bottom stands for the document itself. It keeps top() usable for a
    // stray end tag and lets parse() tell text inside an element from text outside one.
    elementCodes.push(Unknown);
}

int QtKinemoParser::elementCode(const QString &qualifiedName)
{
    static const QHash<QString, int> codes{
        {QStringLiteral("invoke"), Invoke}, {QStringLiteral("arguments"), Arguments},
        {QStringLiteral("number"), Number}, {QStringLiteral("string"), String},
        {QStringLiteral("false"), False},   {QStringLiteral("true"), True},
    };
    // Names match exactly and case-sensitively; any other name maps to Unknown.
    return codes.value(qualifiedName, Unknown);
}

bool QtKinemoParser::parse(const QByteArray &requestUtf8)
{
    const QString document = QString::fromUtf8(requestUtf8);
    QXmlStreamReader reader(document);
    // Prefixes stay part of the name, so a prefixed tag never matches the table.
    reader.setNamespaceProcessing(false);
    // Resets validity, name and arguments; the element stack and `text` are not reset.
    startDocument();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            startElement(reader.qualifiedName().toString(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            if (!endElement(reader.qualifiedName().toString()))
                return valid;
            break;
        case QXmlStreamReader::Characters:
            // Only character data inside an element is content.
            if (elementCodes.size() > 1)
                characters(reader.text().toString());
            break;
        default:
            break;
        }
    }
    // The reader stopped at an error. A mismatched end tag is judged below so that it can still
    // invalidate the call.
    if (reader.hasError())
        noteMismatchedEndTag(document, reader.characterOffset());
    return valid;
}

// The stream reader refuses a mismatched end tag itself instead of
// reporting it, so the tag is read back from the text just before the
// error and judged by its element code.
void QtKinemoParser::noteMismatchedEndTag(const QString &document, qint64 errorOffset)
{
    const QString before = document.left(errorOffset);
    if (!before.endsWith(QLatin1Char('>')))
        return;
    const qsizetype start = before.lastIndexOf(QLatin1String("</"));
    if (start < 0)
        return;
    // For text ending in "</number >" this takes "number " between the "</" and the final '>' and
    // trims it to "number".
    const QString tagName = before.mid(start + 2, before.size() - start - 3).trimmed();
    if (tagName.isEmpty() || tagName.contains(QLatin1Char('<')) || tagName.contains(QLatin1Char('>')))
        return;
    // A mismatch sets `valid` to false; a match stores an argument just as a normal end tag would.
    endElement(tagName);
}

bool QtKinemoParser::startDocument()
{
    valid = true;
    functionName.clear();
    arguments.clear();
    argCount = 0;
    return true;
}

bool QtKinemoParser::startElement(const QString &qualifiedName, const QXmlStreamAttributes &attributes)
{
    const int code = elementCode(qualifiedName);
    elementCodes.push(code);
    if (code == Invoke)
        functionName = attributes.value(QLatin1String("name")).toString();
    return true;
}

bool QtKinemoParser::characters(const QString &chunk)
{
    text = chunk;
    return true;
}

bool QtKinemoParser::endElement(const QString &qualifiedName)
{
    const int code = elementCode(qualifiedName);
    // For <number>1</string> the top is Number but the code is String, so the call is invalid.
    if (code != elementCodes.top()) {
        valid = false;
        return false;
    }
    // Every matched end tag reaches storeArgument, which ignores codes that are not values. Once
    // nine arguments are stored, later ones are dropped.
    if (argCount < maxArguments)
        storeArgument(code);
    // The bottom entry is never popped, so a stray end tag meets it again.
    if (elementCodes.size() > 1)
        elementCodes.pop();
    return true;
}

void QtKinemoParser::storeArgument(int code)
{
    // argCount is below maxArguments here and slots has maxArguments + 1 entries, so the index is
    // in range.
    ArgumentSlot &slot = slots[argCount];
    const char *typeName = nullptr;
    const void *data = nullptr;
    bool converted = false;
    switch (code) {
    case Number:
        // "42" becomes int 42. "4.5" fails as an int and becomes qreal 4.5. "abc" fails both and
        // adds no argument.
        slot.integer = text.toInt(&converted, 10);
        if (converted) {
            typeName = "int";
            data = &slot.integer;
            break;
        }
        slot.real = text.toDouble(&converted);
        if (converted) {
            typeName = "qreal";
            data = &slot.real;
        }
        break;
    case String:
        slot.string = text;
        typeName = "QString";
        data = &slot.string;
        break;
    case False:
    case True:
        // Both tags share this branch: <true> gives true and <false> gives false, whatever text
        // they hold.
        slot.boolean = code == True;
        typeName = "bool";
        data = &slot.boolean;
        break;
    default:
        break;
    }
    if (!typeName)
        return;
    // The argument points into `slot`, so it is valid only while this parser lives.
    arguments.append(QGenericArgument(typeName, data));
    ++argCount;
}

QVariantList QtKinemoParser::argumentValues() const
{
    QVariantList values;
    for (const QGenericArgument &argument : arguments) {
        // The branches mirror the type names storeArgument writes; bool is the only name left for
        // the final branch.
        const QByteArray type = argument.name();
        if (type == "int")
            values.append(*static_cast<const int *>(argument.data()));
        else if (type == "qreal")
            values.append(*static_cast<const double *>(argument.data()));
        else if (type == "QString")
            values.append(*static_cast<const QString *>(argument.data()));
        else
            values.append(*static_cast<const bool *>(argument.data()));
    }
    return values;
}
