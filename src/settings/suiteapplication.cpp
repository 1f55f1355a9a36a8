#include "settings/suiteapplication.h"

#include "settings/productinfo.h"

#include <QByteArray>

QByteArray ApplicationSpecifier(SuiteApplication application)
{
    const QByteArray version(ProductInfo::FixedVersion);
    switch (application) {
    case SuiteApplication::Editor:
        return "zaveditor-" + version;
    case SuiteApplication::Organizer:
        return "zavorganizer-" + version;
    case SuiteApplication::Kinetra:
        return "kinetradravia-" + version;
    case SuiteApplication::SyncAgent:
        break;
    }
    // The sync agent has a version and a locale of its own.
    return "draviasyncagent-3.0-en_us";
}
