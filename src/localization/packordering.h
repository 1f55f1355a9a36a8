#pragma once

#include <QByteArray>
#include <QStringList>

namespace LocaleUtil {

// Orders the packs' preference strings by the user's preferred languages
// (tags separated by ";"). Each tag, in order, takes the first unplaced
// string that matches it, trying in decreasing detail: language, script and
// region; language and script; language alone. The string taken moves to
// the front of the unplaced ones; the others keep their order.
//
// Tags and preference strings match ignoring case, with "-" and "_" alike,
// and with the script inferred for languages written in several scripts.
QStringList OrderPacks(const QStringList &prefStrings, const QByteArray &preferredLanguages);

} // namespace LocaleUtil
