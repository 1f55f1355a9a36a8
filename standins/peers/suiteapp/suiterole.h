#pragma once

#include <QString>

// Which application of the suite the stand-in plays, from its specifier.
struct SuiteRole
{
    enum Kind { Editor, Organizer, SyncAgent, VideoProduct, Other };

    static SuiteRole fromSpecifier(const QString &specifier);

    Kind kind = Other;
    QString displayName;
    // The word of its status notifications ("editor", "organizer"), empty
    // for roles that report none.
    QString statusWord;
};
