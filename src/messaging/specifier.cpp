/*
 * Splits a participant name into its parts in one left-to-right scan for the separators _, - and
 * #, and toString() joins the parts that are not empty back together.
 */
#include "messaging/specifier.h"

namespace ScObjects::Confluo {

namespace {

// The text from pos up to the first of the stop characters; pos moves there.
SoString takeUntil(QByteArrayView text, qsizetype &pos, QByteArrayView stops)
{
    const qsizetype start = pos;
    while (pos < text.size() && !stops.contains(text[pos]))
        ++pos;
    return text.sliced(start, pos - start).toByteArray();
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

Specifier::Specifier(QByteArrayView text, Use use)
{
    // A text over 255 bytes leaves every part empty, so isValid() is false.
    if (text.size() > maxLength)
        return;
    const SoString folded = use == ForResolution ? text.toByteArray() : text.toByteArray().toLower();
    qsizetype pos = 0;
    // The application ends at the first -, # or _. A _ then starts the instance, which ends at -
    // or #.
    m_application = takeUntil(folded, pos, "-#_");
    if (pos < folded.size() && folded[pos] == '_') {
        ++pos;
        m_instance = takeUntil(folded, pos, "-#");
    }
    if (pos < folded.size() && folded[pos] == '-') {
        ++pos;
        // Only a part that starts with a digit is the version. For example, app-2.1-de#x gives
        // version 2.1, locale de and suffix x, while app-de gives locale de with no version.
        if (pos < folded.size() && isDigit(folded[pos])) {
            m_version = takeUntil(folded, pos, "-#");
            if (pos < folded.size() && folded[pos] == '-')
                ++pos;
        }
        // The locale stops only at #, so it may itself contain further - characters.
        m_locale = takeUntil(folded, pos, "#");
    }
    if (pos < folded.size() && folded[pos] == '#')
        m_suffix = folded.sliced(pos + 1);
}

// The result can differ from the parsed text: empty parts are dropped together with their
// separators, and a specifier built for naming comes back lower-cased.
SoString Specifier::toString() const
{
    SoString text = m_application;
    if (!m_instance.isEmpty())
        text.append('_').append(m_instance);
    if (!m_version.isEmpty())
        text.append('-').append(m_version);
    if (!m_locale.isEmpty())
        text.append('-').append(m_locale);
    if (!m_suffix.isEmpty())
        text.append('#').append(m_suffix);
    return text;
}

} // namespace ScObjects::Confluo
