#pragma once

#include "messaging/sostring.h"

#include "scriptcore/ravuve/variant.h"

#include <QStringList>

#include <optional>

namespace ScObjects::ConfluoTargetQueries {

// The specifier of the own application (the current context), or empty.
SoString ownSpecifier();
// A target argument: its text, or the own specifier when it is missing or
// empty; resolved against the installed records.
SoString resolvedTarget(const RaVuve::Variant &target);
// A version argument as a specifier writes it ("9.0" for 9); empty when it
// is missing or zero.
SoString versionText(const RaVuve::Variant &version);

// The application named by app with the version and locale replaced when
// given; none when another version was asked for and is not installed.
std::optional<SoString> specifierFor(const RaVuve::Variant &app, const RaVuve::Variant &version,
                                     const RaVuve::Variant &locale);
// The installed specifiers, only of that version and locale when given.
QStringList targets(const RaVuve::Variant &version, const RaVuve::Variant &locale);

// The name of the group (of that version, when given) that lists the sender.
SoString groupForSpecifier(const SoString &sender, const SoString &groupVersion);
// The member of the group that is an application of the bare target's name.
SoString specifierForGroup(const SoString &bareTarget, const SoString &groupName, const SoString &groupVersion);
// The application of the target's name in the sender's group of that name,
// else the target itself when it is installed; empty otherwise.
SoString preferredApp(const SoString &sender, const SoString &target, const SoString &groupName);

// The own record's values as "key=value" lines.
SoString ownAppInfo();

} // namespace ScObjects::ConfluoTargetQueries
