/*
 * Helpers that turn script arguments into specifiers and answer questions about installed
 * applications and groups by asking the current connector. Undefined or null arguments count as
 * empty, and an empty filter matches everything. Specifiers are parsed with Specifier, rebuilt by
 * compose and normalized through Specifier again.
 */
#include "messaging/script/confluotargetqueries.h"

#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/script/scripttext.h"
#include "messaging/specifier.h"

#include <cmath>

namespace ScObjects::ConfluoTargetQueries {

using Confluo::Specifier;
using RaVuve::Variant;

namespace {

// Builds application, "_instance", "-version", "-locale" and "#suffix", skipping empty parts. For
// example application foo, instance 2, version 9.0 and suffix x give "foo_2-9.0#x" before
// normalizing.
SoString compose(const Specifier &parts, const SoString &version, const SoString &locale)
{
    SoString text = parts.application();
    if (!parts.instance().isEmpty())
        text += '_' + parts.instance();
    if (!version.isEmpty())
        text += '-' + version;
    if (!locale.isEmpty())
        text += '-' + locale;
    if (!parts.suffix().isEmpty())
        text += '#' + parts.suffix();
    return Specifier(text).toString();
}

bool matches(const SoString &wanted, const SoString &actual)
{
    // An empty wanted value matches anything. Otherwise the match ignores case, so "EN_us" matches
    // "en_US".
    return wanted.isEmpty() || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

SoString textOf(const Variant &value)
{
    return value.isUndefined() || value.type() == Variant::Type::Null ? SoString()
                                                                      : ScriptText::toMessage(value.toString());
}

// Returns the first group in list order that matches name and version, each ignored when empty,
// and that lists member exactly when one is given.
const CFConnectorGroup *findGroup(const QList<CFConnectorGroup> &groups, const SoString &name, const SoString &version,
                                  const SoString &member)
{
    for (const CFConnectorGroup &group : groups) {
        if (matches(name, group.name) && matches(version, group.version)
            && (member.isEmpty() || group.members.contains(member)))
            return &group;
    }
    return nullptr;
}

} // namespace

SoString ownSpecifier()
{
    const auto context = ConfluoContext::current();
    return context ? context->specifier() : SoString();
}

SoString resolvedTarget(const Variant &target)
{
    SoString text = textOf(target);
    if (text.isEmpty())
        text = ownSpecifier();
    // With neither a target nor an own context the result is empty, and the connector is not
    // asked.
    return text.isEmpty() ? text : ConfluoConnector::current()->resolve(text);
}

SoString versionText(const Variant &version)
{
    // Strings pass unchanged. A number 9 gives "9.0", 9.5 goes through toString, and 0, NaN,
    // infinities and unreadable values give empty.
    if (version.type() == Variant::Type::String)
        return ScriptText::toMessage(version.toString());
    double number = 0;
    if (!version.scanDouble(&number) || number == 0 || !std::isfinite(number))
        return {};
    qint64 whole = 0;
    // Only a double equal to its integer part gets the ".0" form.
    if (RaVuve::integerFromDouble(number, &whole) && double(whole) == number)
        return SoString::number(whole) + ".0";
    return ScriptText::toMessage(version.toString());
}

std::optional<SoString> specifierFor(const Variant &app, const Variant &version, const Variant &locale)
{
    const Specifier parts(textOf(app));
    if (!parts.isValid())
        return std::nullopt;
    const SoString wantedVersion = versionText(version);
    const SoString wantedLocale = textOf(locale);
    // A given version or locale replaces the one parsed from app. Otherwise the parsed one is
    // kept.
    const SoString composed = compose(parts, wantedVersion.isEmpty() ? parts.version() : wantedVersion,
                                      wantedLocale.isEmpty() ? parts.locale() : wantedLocale);
    const auto connector = ConfluoConnector::current();
    // Only a version that differs from app's own must be installed. So an app without a version or
    // with the same version resolves even when it is not installed.
    if (!wantedVersion.isEmpty() && wantedVersion != parts.version() && !connector->findAppInfo(composed))
        return std::nullopt;
    return connector->resolve(composed);
}

QStringList targets(const Variant &version, const Variant &locale)
{
    const SoString wantedVersion = versionText(version);
    const SoString wantedLocale = textOf(locale);
    QStringList found;
    // Results keep the connector's record order.
    for (const CFConnectorAppInfo &record : ConfluoConnector::current()->appInfos()) {
        const Specifier parts(record.specifier);
        if (matches(wantedVersion, parts.version()) && matches(wantedLocale, parts.locale()))
            found.append(ScriptText::fromMessage(record.specifier));
    }
    return found;
}

SoString groupForSpecifier(const SoString &sender, const SoString &groupVersion)
{
    const auto connector = ConfluoConnector::current();
    // An empty sender means the own application. It is resolved first because group members are
    // matched by exact text.
    const SoString member = connector->resolve(sender.isEmpty() ? ownSpecifier() : sender);
    const CFConnectorGroup *group = findGroup(connector->groups(), {}, groupVersion, member);
    return group ? group->name : SoString();
}

SoString specifierForGroup(const SoString &bareTarget, const SoString &groupName, const SoString &groupVersion)
{
    const Specifier wanted(bareTarget);
    if (!wanted.isValid() || groupName.isEmpty())
        return {};
    // The group is chosen by name and version. Only the application part of the target is
    // compared, so its version and locale do not matter.
    const CFConnectorGroup *group = findGroup(ConfluoConnector::current()->groups(), groupName, groupVersion, {});
    if (!group)
        return {};
    for (const SoString &member : group->members) {
        if (Specifier(member).application() == wanted.application())
            return member;
    }
    return {};
}

SoString preferredApp(const SoString &sender, const SoString &target, const SoString &groupName)
{
    const auto connector = ConfluoConnector::current();
    const SoString member = connector->resolve(sender.isEmpty() ? ownSpecifier() : sender);
    // An empty groupName lets any group that lists the sender match. When that group has no member
    // of the target's application, the installed target is tried instead.
    if (const CFConnectorGroup *group = findGroup(connector->groups(), groupName, {}, member)) {
        const SoString inGroup = specifierForGroup(target, group->name, group->version);
        if (!inGroup.isEmpty())
            return inGroup;
    }
    const SoString resolved = connector->resolve(target);
    return connector->isInstalled(resolved) ? resolved : SoString();
}

SoString ownAppInfo()
{
    const SoString own = ownSpecifier();
    // Without an own specifier or record, the result is an empty string.
    const auto record = own.isEmpty() ? std::nullopt : ConfluoConnector::current()->findAppInfo(own);
    SoString lines;
    if (!record)
        return lines;
    for (auto it = record->values.cbegin(); it != record->values.cend(); ++it)
        lines += it.key() + '=' + it.value() + '\n';
    return lines;
}

} // namespace ScObjects::ConfluoTargetQueries
