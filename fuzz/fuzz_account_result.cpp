// The result documents of account actions, as the Welcome movie passes
// them on: any text as it comes, and the input's text as a user name in a
// well-formed document, which must come back exactly.

#include "common/fuzzsupport.h"

#include "welcome/accountresult.h"

#include <algorithm>

namespace {

// Every value the launcher reads from a result.
constexpr const char *tags[]
    = {"signin",        "myAccount",  "user_name",        "first_name",       "user_id",          "ticket_vector",
       "download_pref", "session_id", "tibbo_server_url", "kelvo_server_url", "account_type_info"};

bool outsideXml(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        const char16_t unit = ch.unicode();
        return (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0xFFFE || unit == 0xFFFF;
    });
}

// The DOM reader drops text that is white space by Unicode's measure (a
// no-break space too), not only by XML's.
bool onlyWhiteSpace(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.isSpace(); });
}

QString escaped(const QString &text)
{
    QString out;
    for (const QChar ch : text) {
        if (ch == u'&')
            out += QLatin1String("&amp;");
        else if (ch == u'<')
            out += QLatin1String("&lt;");
        else if (ch == u'>')
            out += QLatin1String("&gt;");
        else if (ch == u'\r') // a reference keeps it from line-end normalisation
            out += QLatin1String("&#13;");
        else
            out += ch;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    const AccountResult any(text);
    // Without a "result" element there are no values.
    const bool mayHoldResult = text.contains(QLatin1String("result"));
    for (const char *tag : tags)
        FUZZ_CHECK(mayHoldResult || any.value(tag).isEmpty());

    // A document without white-space-only text, which the reader drops.
    if (outsideXml(text) || onlyWhiteSpace(text))
        return 0;
    const AccountResult signin(QLatin1String("<result><signin>success</signin><user_name>") + escaped(text)
                               + QLatin1String("</user_name><user_name>second</user_name></result>"));
    FUZZ_CHECK(signin.value("signin") == QLatin1String("success"));
    FUZZ_CHECK(signin.value("user_name") == text);
    return 0;
}
