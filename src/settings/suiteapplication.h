#pragma once

// The suite's applications that the launcher starts, raises or notifies.
// Only the Editor and the Organizer are started from the Welcome Screen;
// the Kinetra Dravia application and the sync agent hear of membership
// events.
enum class SuiteApplication { Editor, Organizer, Kinetra, SyncAgent };

inline constexpr SuiteApplication AllSuiteApplications[]
    = {SuiteApplication::Organizer, SuiteApplication::Editor, SuiteApplication::Kinetra, SuiteApplication::SyncAgent};

class QByteArray;

// The application's messaging specifier as the suite registers it, before
// the installed locale is filled in: "zaveditor-9.0".
QByteArray ApplicationSpecifier(SuiteApplication application);
