/*
 * Parses the movie's result document once into a map from child tag to text, so value() is only a
 * lookup afterwards.
 */
#include "welcome/accountresult.h"

#include <QDomDocument>

AccountResult::AccountResult(const QString &document)
{
    QDomDocument parsed;
    if (!parsed.setContent(document))
        return;
    const QDomElement result = parsed.documentElement();
    if (result.tagName() != QLatin1String("result"))
        return;
    for (QDomElement child = result.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Only the first element of a name counts: a second <signin> is skipped.
        if (!m_values.contains(child.tagName()))
            m_values.insert(child.tagName(), child.text());
    }
}

QString AccountResult::value(const char *tag) const
{
    return m_values.value(QLatin1String(tag));
}
